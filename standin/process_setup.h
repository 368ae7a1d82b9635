#pragma once

namespace quenzart::standin {

// What the stand-in sets about its own process before anything else runs.
// Windows: its search for DLLs leaves out the current folder, which others
// may write to, as the panel's does. POSIX: nothing.
void SetUpProcess();

}  // namespace quenzart::standin
