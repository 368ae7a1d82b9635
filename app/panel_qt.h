#pragma once

namespace quenzart {

// The program on Linux: the Qt windows over the POSIX platform, in Chinese,
// ended by SIGTERM, SIGHUP or SIGINT as by the end of a session. Runs the
// panel until it ends; returns the exit code.
int RunPanel(int argc, char** argv);

}  // namespace quenzart
