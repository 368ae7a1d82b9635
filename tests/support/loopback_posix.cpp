#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "tests/support/loopback.h"
#include "tests/support/loopback_address.h"

namespace quenzart::testing {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A non-blocking socket connected to 127.0.0.1:port, or -1.
int ConnectLoopback(std::uint16_t port, std::chrono::milliseconds limit) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = LoopbackAddress(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd entry{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (poll(&entry, 1, static_cast<int>(limit.count())) == 1 &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
      return fd;
    }
  }
  close(fd);
  return -1;
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  const bool bound = fd >= 0 &&
                     bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (fd >= 0) close(fd);
  if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
  return ntohs(address.sin_port);
}

HttpReply Exchange(std::uint16_t port, std::string_view request, const ClientBehaviour& behaviour) {
  const auto deadline = Clock::now() + behaviour.limit;
  const int fd = ConnectLoopback(port, behaviour.limit);
  if (fd < 0) return {};
  std::string received;
  bool closedByServer = false;
  bool sending = true;
  for (int round = 0; round < 100000 && MillisecondsLeft(deadline) > 0; ++round) {
    if (sending && request.empty()) {
      sending = false;
      if (behaviour.closeAfterSending) shutdown(fd, SHUT_WR);
    }
    // Reads while it sends: a server may answer before it has taken the
    // whole request.
    pollfd entry{fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
    if (poll(&entry, 1, MillisecondsLeft(deadline)) <= 0) continue;
    if (sending && (entry.revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      if (sent > 0) {
        request.remove_prefix(static_cast<std::size_t>(sent));
      } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
        sending = false;
      }
    }
    if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
      char chunk[8192];
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got > 0) {
        received.append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        closedByServer = true;
        break;
      }
    }
  }
  close(fd);
  return ParseReply(std::move(received), closedByServer);
}

LoopbackConnection::LoopbackConnection(std::uint16_t port)
    : socket_(ConnectLoopback(port, std::chrono::seconds(5))) {}

LoopbackConnection::~LoopbackConnection() {
  if (socket_ >= 0) close(static_cast<int>(socket_));
}

LoopbackConnection::LoopbackConnection(LoopbackConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)) {}

bool LoopbackConnection::Send(std::string_view bytes) {
  return socket_ >= 0 && send(static_cast<int>(socket_), bytes.data(), bytes.size(),
                              MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool LoopbackConnection::ClosedByServerWithin(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  const int fd = static_cast<int>(socket_);
  for (int round = 0; round < 100000 && fd >= 0; ++round) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t got = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
  return false;
}

PortHolder::PortHolder(std::uint16_t port)
    : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const sockaddr_in address = LoopbackAddress(port);
  const int fd = static_cast<int>(socket_);
  holding_ = fd >= 0 &&
             bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             listen(fd, 1) == 0;
}

PortHolder::~PortHolder() {
  if (socket_ >= 0) close(static_cast<int>(socket_));
}

}  // namespace quenzart::testing
