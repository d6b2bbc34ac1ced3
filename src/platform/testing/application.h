#pragma once
namespace pavex::platform::testing {

// Creates the process's QApplication on first use (tests have no main of their own). It lives
// until the process ends.
void EnsureApplication();

}  // namespace pavex::platform::testing
