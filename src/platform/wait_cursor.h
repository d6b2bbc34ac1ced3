#pragma once
// The wait cursor of long synchronous work. Showing it keeps the cursor shown before, and
// restoring brings that one back, so nested waits end with the cursor their caller had.
namespace pavex::platform {

void PushWaitCursor();
void PopWaitCursor();  // does nothing when no wait cursor is shown
bool WaitCursorShown();

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { PushWaitCursor(); }
    ~WaitCursor() { PopWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace pavex::platform
