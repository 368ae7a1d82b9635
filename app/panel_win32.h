#pragma once

namespace quenzart {

// The program on Windows: the Win32 windows over the Windows platform. Runs
// the panel until it ends; returns the exit code. A failure to build the
// windows is shown in a message box.
int RunPanel();

}  // namespace quenzart
