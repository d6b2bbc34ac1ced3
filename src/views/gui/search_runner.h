#pragma once
// Long work off the interface thread: the window keeps painting while it runs, no command can
// start meanwhile, and Escape or the OK key ask it to stop.
#include <atomic>
#include <functional>

namespace pavex {

// Runs `work` on another thread and returns when it has ended. Until then this thread keeps
// handling events other than the user's input, which is swallowed; Escape and the OK key
// (Return or Enter) set `stop`, which `work` is expected to heed.
void RunWhileWindowLives(const std::function<void()>& work, std::atomic<bool>& stop);

// Whether RunWhileWindowLives is running some work.
bool WorkRunning();

// Called on the worker thread before the work starts: tests hold the work back there to look at
// the window while it waits. None by default.
void SetWorkStartForTests(std::function<void()> start);

}  // namespace pavex
