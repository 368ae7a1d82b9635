#include <signal.h>
#include <sys/signalfd.h>

#include <cerrno>

#include "standin/fatal_error.h"
#include "standin/stop_requests.h"
#include "standin/unique_fd.h"

namespace quenzart::standin {
namespace {

void SetDisposition(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (sigaction(signal, &action, nullptr) != 0) throw SystemError("cannot set signal handling");
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace

struct StopRequests::State {
  UniqueFd signals;
};

StopRequests::StopRequests(bool ignoreTerm) : state_(std::make_unique<State>()) {
  SetDisposition(SIGPIPE, SIG_IGN);
  if (ignoreTerm) SetDisposition(SIGTERM, SIG_IGN);

  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGHUP);
  if (!ignoreTerm) sigaddset(&stops, SIGTERM);
  // Blocked before the pid file exists, so a signal sent as soon as it
  // appears waits for the loop instead of ending the process on the spot.
  if (sigprocmask(SIG_BLOCK, &stops, nullptr) != 0) throw SystemError("cannot block signals");
  state_->signals = UniqueFd(signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC));
  if (!state_->signals.valid()) throw SystemError("cannot open a signalfd");
}

StopRequests::~StopRequests() = default;

void StopRequests::AddWaitEntries(std::vector<WaitEntry>& entries) const {
  entries.push_back({state_->signals.get(), kReadable, 0});
}

int StopRequests::LimitWait(int timeoutMilliseconds) const {
  return timeoutMilliseconds;
}

const char* StopRequests::TakePending() {
  signalfd_siginfo info;
  for (;;) {
    const ssize_t got = read(state_->signals.get(), &info, sizeof info);
    if (got == static_cast<ssize_t>(sizeof info))
      return SignalName(static_cast<int>(info.ssi_signo));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return nullptr;
    throw SystemError("cannot read the signalfd");
  }
}

}  // namespace quenzart::standin
