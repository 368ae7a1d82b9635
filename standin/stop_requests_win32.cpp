#include <windows.h>

#include <algorithm>
#include <atomic>

#include "standin/stop_requests.h"
#include "standin/windows_error.h"

namespace quenzart::standin {
namespace {

constexpr int kStopCheckMilliseconds = 100;
// Windows ends a closing console's process some seconds after the event;
// the handler gives the loop at most this long to finish first.
constexpr DWORD kCloseWaitMilliseconds = 4000;

constexpr DWORD kNoEvent = ~DWORD{0};
std::atomic<DWORD> pendingEvent{kNoEvent};
HANDLE loopFinished = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  DWORD expected = kNoEvent;
  pendingEvent.compare_exchange_strong(expected, event);
  const bool endsProcess =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  if (endsProcess && loopFinished != nullptr) {
    WaitForSingleObject(loopFinished, kCloseWaitMilliseconds);
  }
  return TRUE;
}

const char* EventName(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "the console closing";
    case CTRL_LOGOFF_EVENT:
      return "log-off";
    case CTRL_SHUTDOWN_EVENT:
      return "shut-down";
    default:
      return "a console event";
  }
}

}  // namespace

struct StopRequests::State {};

StopRequests::StopRequests(bool) : state_(std::make_unique<State>()) {
  loopFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (loopFinished == nullptr) throw WindowsError("cannot create an event", GetLastError());
  if (!SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
    throw WindowsError("cannot handle console events", GetLastError());
  }
}

StopRequests::~StopRequests() {
  // Everything owned after this object, the pid file first, is gone by now.
  SetEvent(loopFinished);
}

void StopRequests::AddWaitEntries(std::vector<WaitEntry>&) const {}

int StopRequests::LimitWait(int timeoutMilliseconds) const {
  if (timeoutMilliseconds < 0) return kStopCheckMilliseconds;
  return std::min(timeoutMilliseconds, kStopCheckMilliseconds);
}

const char* StopRequests::TakePending() {
  const DWORD event = pendingEvent.exchange(kNoEvent);
  return event == kNoEvent ? nullptr : EventName(event);
}

}  // namespace quenzart::standin
