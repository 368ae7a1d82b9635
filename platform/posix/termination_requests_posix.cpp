#include "platform/posix/termination_requests_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace quenzart {
namespace {

int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!write(terminationPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int TerminationRequestDescriptor() {
  if (terminationPipe[0] >= 0) return terminationPipe[0];
  if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  return terminationPipe[0];
}

bool TakeTerminationRequests() {
  if (terminationPipe[0] < 0) return false;
  bool taken = false;
  char drained[64];
  while (read(terminationPipe[0], drained, sizeof drained) > 0) taken = true;
  return taken;
}

}  // namespace quenzart
