#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "standin/socket_io.h"

namespace quenzart::standin {
namespace {

bool WouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

IoResult FromTransfer(ssize_t moved) {
  if (moved > 0) return {IoStatus::kDone, static_cast<std::size_t>(moved)};
  if (moved < 0 && errno == EINTR) return {IoStatus::kRetry, 0};
  if (moved < 0 && WouldBlock(errno)) return {IoStatus::kWouldBlock, 0};
  return {IoStatus::kClosed, 0};
}

}  // namespace

void UniqueSocket::Reset() {
  if (handle_ != kNoSocket) close(static_cast<int>(handle_));
  handle_ = kNoSocket;
}

SocketLibrary::SocketLibrary() = default;
SocketLibrary::~SocketLibrary() = default;

void WaitForSockets(std::span<WaitEntry> entries, int timeoutMilliseconds) {
  std::vector<pollfd> polled;
  polled.reserve(entries.size());
  for (const WaitEntry& entry : entries) {
    short events = 0;
    if (entry.wanted & kReadable) events |= POLLIN;
    if (entry.wanted & kWritable) events |= POLLOUT;
    polled.push_back({static_cast<int>(entry.handle), events, 0});
  }
  if (poll(polled.data(), polled.size(), timeoutMilliseconds) < 0) {
    if (errno == EINTR) return;
    throw SystemError("poll failed");
  }
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const short revents = polled[index].revents;
    short seen = 0;
    if (revents & POLLIN) seen |= kReadable;
    if (revents & POLLOUT) seen |= kWritable;
    if (revents & (POLLERR | POLLHUP)) seen |= kFailed;
    if (revents & POLLNVAL) seen |= kInvalid;
    entries[index].seen = seen;
  }
}

UniqueSocket ListenOnAllInterfaces(std::uint16_t port, int backlog) {
  const std::string what = "cannot listen on port " + std::to_string(port);
  UniqueSocket listener(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.valid()) throw SystemError(what);
  const int on = 1;
  if (setsockopt(static_cast<int>(listener.get()), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    throw SystemError(what);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const int fd = static_cast<int>(listener.get());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, backlog) != 0) {
    throw SystemError(what);
  }
  return listener;
}

std::pair<IoStatus, UniqueSocket> AcceptConnection(SocketHandle listener) {
  UniqueSocket socket(
      accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (socket.valid()) return {IoStatus::kDone, std::move(socket)};
  if (errno == EINTR || errno == ECONNABORTED) return {IoStatus::kRetry, UniqueSocket()};
  // Nothing more waits, or the process is out of descriptors for now.
  return {IoStatus::kWouldBlock, UniqueSocket()};
}

IoResult ReceiveSome(SocketHandle socket, char* buffer, std::size_t size) {
  return FromTransfer(recv(static_cast<int>(socket), buffer, size, 0));
}

IoResult SendSome(SocketHandle socket, const char* bytes, std::size_t size) {
  return FromTransfer(send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL));
}

void ShutdownSending(SocketHandle socket) {
  shutdown(static_cast<int>(socket), SHUT_WR);
}

}  // namespace quenzart::standin
