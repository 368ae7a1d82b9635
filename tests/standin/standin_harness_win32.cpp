// winsock2.h before windows.h, as Winsock asks; tlhelp32.h after windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cwctype>
#include <stdexcept>
#include <thread>

#include "tests/standin/standin_harness.h"

namespace quenzart::standin_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kStopLimit = 5s;

// Winsock for the whole test program.
class WinsockStartup {
 public:
  WinsockStartup() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  }
  ~WinsockStartup() { WSACleanup(); }
};
const WinsockStartup winsock;

SOCKET Native(std::intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool MakeNonBlocking(SOCKET socket) {
  u_long on = 1;
  return ioctlsocket(socket, FIONBIO, &on) == 0;
}

// A non-blocking socket connected to 127.0.0.1:port, or INVALID_SOCKET.
SOCKET ConnectLoopback(std::uint16_t port, std::chrono::milliseconds limit) {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  const sockaddr_in address = LoopbackAddress(port);
  if (MakeNonBlocking(socket)) {
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return socket;
    }
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
      WSAPOLLFD entry{socket, POLLWRNORM, 0};
      int error = 0;
      int length = sizeof error;
      if (WSAPoll(&entry, 1, static_cast<int>(limit.count())) == 1 &&
          (entry.revents & POLLWRNORM) &&
          getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
          error == 0) {
        return socket;
      }
    }
  }
  closesocket(socket);
  return INVALID_SOCKET;
}

bool Retryable(int error) {
  return error == WSAEWOULDBLOCK || error == WSAEINTR;
}

bool SameNameIgnoringCase(const wchar_t* a, const wchar_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
  }
  return *a == *b;
}

// Windows joins the words into one command line; the program parses it back.
std::wstring QuoteArgument(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  for (const wchar_t c : word) {
    if (c == L'"') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

HANDLE Process(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = LoopbackAddress(0);
  int length = sizeof address;
  const bool bound =
      socket != INVALID_SOCKET &&
      bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (socket != INVALID_SOCKET) closesocket(socket);
  if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
  return ntohs(address.sin_port);
}

std::optional<ProcessId> FindRunningStandin() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<ProcessId> found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry)) {
    if (SameNameIgnoringCase(entry.szExeFile, L"quenzartsrv.exe")) {
      found = static_cast<ProcessId>(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return found;
}

StandinProcess::StandinProcess(const std::filesystem::path& program,
                               const std::filesystem::path& directory,
                               const std::vector<std::string>& arguments)
    : directory_(directory) {
  SECURITY_ATTRIBUTES inherited{};
  inherited.nLength = sizeof inherited;
  inherited.bInheritHandle = TRUE;
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE log =
      CreateFileW((directory / "standin.log").wstring().c_str(), GENERIC_WRITE, shareAll,
                  &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE input =
      CreateFileW(L"NUL", GENERIC_READ, shareAll, &inherited, OPEN_EXISTING, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    throw std::runtime_error("cannot open the stand-in's log or input");
  }

  std::wstring commandLine = QuoteArgument(program.wstring());
  for (const std::string& argument : arguments) {
    commandLine += L" " + QuoteArgument(std::filesystem::path(argument).wstring());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = log;
  startup.hStdError = log;
  PROCESS_INFORMATION started{};
  // A process group of its own, so that a test can send it Ctrl+Break alone.
  const BOOL created = CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr,
                                      nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                                      directory.wstring().c_str(), &startup, &started);
  const DWORD error = GetLastError();
  CloseHandle(log);
  CloseHandle(input);
  if (!created) {
    throw std::runtime_error("cannot start " + program.string() + ": error " +
                             std::to_string(error));
  }
  CloseHandle(started.hThread);
  handle_ = reinterpret_cast<std::intptr_t>(started.hProcess);
  pid_ = static_cast<ProcessId>(started.dwProcessId);
}

StandinProcess::~StandinProcess() {
  if (!exit_) Stop();
  CloseHandle(Process(handle_));
}

bool StandinProcess::Running() {
  if (exit_) return false;
  if (WaitForSingleObject(Process(handle_), 0) != WAIT_OBJECT_0) return true;
  DWORD code = 0;
  GetExitCodeProcess(Process(handle_), &code);
  exit_ = ExitStatus{.exited = true, .code = static_cast<int>(code)};
  return false;
}

ExitStatus StandinProcess::Stop() {
  if (Running()) {
    TerminateProcess(Process(handle_), 1);
    WaitForSingleObject(Process(handle_),
                        static_cast<DWORD>(std::chrono::milliseconds(kStopLimit).count()));
  }
  if (Running()) throw std::runtime_error("the stand-in does not end");
  return *exit_;
}

std::optional<int> StandinProcess::OpenSocketCount() const {
  return std::nullopt;
}

HttpReply Exchange(std::uint16_t port, std::string_view request, const ClientBehaviour& behaviour) {
  const auto deadline = Clock::now() + behaviour.limit;
  const SOCKET socket = ConnectLoopback(port, behaviour.limit);
  if (socket == INVALID_SOCKET) return {};
  std::string received;
  bool closedByServer = false;
  bool sending = true;
  for (int round = 0; round < 100000 && MillisecondsLeft(deadline) > 0; ++round) {
    if (sending && request.empty()) {
      sending = false;
      if (behaviour.closeAfterSending) shutdown(socket, SD_SEND);
    }
    // Reads while it sends: a server may answer before it has taken the
    // whole request.
    WSAPOLLFD entry{socket, static_cast<short>(POLLRDNORM | (sending ? POLLWRNORM : 0)), 0};
    if (WSAPoll(&entry, 1, MillisecondsLeft(deadline)) <= 0) continue;
    if (sending && (entry.revents & (POLLWRNORM | POLLERR | POLLHUP))) {
      const int sent = send(socket, request.data(), static_cast<int>(request.size()), 0);
      if (sent > 0) {
        request.remove_prefix(static_cast<std::size_t>(sent));
      } else if (sent < 0 && !Retryable(WSAGetLastError())) {
        sending = false;
      }
    }
    if (entry.revents & (POLLRDNORM | POLLHUP | POLLERR)) {
      char chunk[8192];
      const int got = recv(socket, chunk, sizeof chunk, 0);
      if (got > 0) {
        received.append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || !Retryable(WSAGetLastError())) {
        closedByServer = true;
        break;
      }
    }
  }
  closesocket(socket);
  return ParseReply(std::move(received), closedByServer);
}

LoopbackConnection::LoopbackConnection(std::uint16_t port) {
  const SOCKET socket = ConnectLoopback(port, 5s);
  if (socket != INVALID_SOCKET) socket_ = static_cast<std::intptr_t>(socket);
}

LoopbackConnection::~LoopbackConnection() {
  if (connected()) closesocket(Native(socket_));
}

LoopbackConnection::LoopbackConnection(LoopbackConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)) {}

bool LoopbackConnection::Send(std::string_view bytes) {
  return connected() && send(Native(socket_), bytes.data(), static_cast<int>(bytes.size()), 0) ==
                            static_cast<int>(bytes.size());
}

bool LoopbackConnection::ClosedByServerWithin(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (int round = 0; round < 100000 && connected(); ++round) {
    WSAPOLLFD entry{Native(socket_), POLLRDNORM, 0};
    const int ready = WSAPoll(&entry, 1, MillisecondsLeft(deadline));
    if (ready <= 0) return false;
    char chunk[4096];
    const int got = recv(Native(socket_), chunk, sizeof chunk, 0);
    if (got == 0 || (got < 0 && !Retryable(WSAGetLastError()))) return true;
  }
  return false;
}

PortHolder::PortHolder(std::uint16_t port) {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return;
  socket_ = static_cast<std::intptr_t>(socket);
  const sockaddr_in address = LoopbackAddress(port);
  holding_ = bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             listen(socket, 1) == 0;
}

PortHolder::~PortHolder() {
  if (socket_ != -1) closesocket(Native(socket_));
}

}  // namespace quenzart::standin_test
