// winsock2.h before windows.h, as Winsock asks.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>
#include <utility>

#include "tests/support/loopback.h"
#include "tests/support/loopback_address.h"

namespace quenzart::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Winsock for the whole test program: the one start-up of the tests.
class WinsockStartup {
 public:
  WinsockStartup() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  }
  ~WinsockStartup() { WSACleanup(); }
  WinsockStartup(const WinsockStartup&) = delete;
  WinsockStartup& operator=(const WinsockStartup&) = delete;
};
const WinsockStartup winsock;

SOCKET Native(std::intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

timeval TimeLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count();
  const long long micros = left > 0 ? left : 0;
  return timeval{static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
}

struct Readiness {
  bool readable = false;
  bool writable = false;
  bool failed = false;  // an error on the socket, or a failed connect
};

// Waits until the socket is readable, or writable when asked, or until the
// deadline; select is what every Windows version has.
Readiness WaitFor(SOCKET socket, bool wantWrite, Clock::time_point deadline) {
  fd_set readable;
  fd_set writable;
  fd_set failed;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &readable);
  if (wantWrite) FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  timeval limit = TimeLeft(deadline);
  Readiness seen;
  if (select(0, &readable, &writable, &failed, &limit) <= 0) return seen;
  seen.readable = FD_ISSET(socket, &readable) != 0;
  seen.writable = FD_ISSET(socket, &writable) != 0;
  seen.failed = FD_ISSET(socket, &failed) != 0;
  return seen;
}

bool Retryable(int error) {
  return error == WSAEWOULDBLOCK || error == WSAEINTR;
}

// A non-blocking socket connected to 127.0.0.1:port, or INVALID_SOCKET.
SOCKET ConnectLoopback(std::uint16_t port, std::chrono::milliseconds limit) {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  const sockaddr_in address = LoopbackAddress(port);
  u_long nonBlocking = 1;
  if (ioctlsocket(socket, FIONBIO, &nonBlocking) == 0) {
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return socket;
    }
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
      // A connect that fails shows in the failed set, one that succeeds as writable.
      const Readiness seen = WaitFor(socket, true, Clock::now() + limit);
      if (seen.writable && !seen.failed) return socket;
    }
  }
  closesocket(socket);
  return INVALID_SOCKET;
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

HttpReply Exchange(std::uint16_t port, std::string_view request, const ClientBehaviour& behaviour) {
  const auto deadline = Clock::now() + behaviour.limit;
  const SOCKET socket = ConnectLoopback(port, behaviour.limit);
  if (socket == INVALID_SOCKET) return {};
  std::string received;
  bool closedByServer = false;
  bool sending = true;
  for (int round = 0; round < 100000 && Clock::now() < deadline; ++round) {
    if (sending && request.empty()) {
      sending = false;
      if (behaviour.closeAfterSending) shutdown(socket, SD_SEND);
    }
    // Reads while it sends: a server may answer before it has taken the
    // whole request.
    const Readiness seen = WaitFor(socket, sending, deadline);
    if (sending && (seen.writable || seen.failed)) {
      const int sent = send(socket, request.data(), static_cast<int>(request.size()), 0);
      if (sent > 0) {
        request.remove_prefix(static_cast<std::size_t>(sent));
      } else if (sent < 0 && !Retryable(WSAGetLastError())) {
        sending = false;
      }
    }
    if (seen.readable || seen.failed) {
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
    const Readiness seen = WaitFor(Native(socket_), false, deadline);
    if (!seen.readable && !seen.failed) return false;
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

}  // namespace quenzart::testing
