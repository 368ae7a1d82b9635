#include "standin/web_server.h"

// select() takes sets of this many sockets: the server's connections and its
// listener. Set before winsock2.h, which sizes fd_set by it.
#define FD_SETSIZE (quenzart::standin::kMaxConnections + 1)
#include "platform/win32/system_winsock_win32.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "standin/socket_io.h"
#include "standin/windows_error.h"

namespace quenzart::standin {
namespace {

SOCKET Native(SocketHandle handle) {
  return static_cast<SOCKET>(handle);
}

// Windows' sockets, taken from the system folder; SocketLibrary, which every
// use of a socket follows, has made sure that they are there.
const SystemWinsock& Winsock() {
  return *LoadSystemWinsock();
}

// FD_ISSET without the call into the DLL that the macro makes.
bool IsInSet(SOCKET socket, const fd_set& set) {
  for (u_int index = 0; index < set.fd_count; ++index) {
    if (set.fd_array[index] == socket) return true;
  }
  return false;
}

FatalError SocketError(const std::string& what) {
  return WindowsError(what, static_cast<unsigned long>(Winsock().WSAGetLastError()));
}

IoResult FromTransfer(int moved) {
  if (moved > 0) return {IoStatus::kDone, static_cast<std::size_t>(moved)};
  if (moved == 0) return {IoStatus::kClosed, 0};
  const int error = Winsock().WSAGetLastError();
  if (error == WSAEINTR) return {IoStatus::kRetry, 0};
  if (error == WSAEWOULDBLOCK) return {IoStatus::kWouldBlock, 0};
  return {IoStatus::kClosed, 0};
}

int ClampedLength(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
}

bool MakeNonBlocking(SOCKET socket) {
  u_long on = 1;
  return Winsock().ioctlsocket(socket, FIONBIO, &on) == 0;
}

}  // namespace

void UniqueSocket::Reset() {
  if (handle_ != kNoSocket) Winsock().closesocket(Native(handle_));
  handle_ = kNoSocket;
}

SocketLibrary::SocketLibrary() {
  WSADATA data{};
  if (const int error = Winsock().WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
    throw WindowsError("cannot start Winsock", static_cast<unsigned long>(error));
  }
}

SocketLibrary::~SocketLibrary() {
  Winsock().WSACleanup();
}

void WaitForSockets(std::span<WaitEntry> entries, int timeoutMilliseconds) {
  // select() takes no empty set: with nothing to watch, only the time passes.
  if (entries.empty()) {
    Sleep(timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds));
    return;
  }
  if (entries.size() > FD_SETSIZE) throw FatalError("too many sockets to wait for");
  // select(), which every Windows version has: a socket that the peer closed
  // or reset reads as readable, its receive then tells which.
  fd_set readable;
  fd_set writable;
  fd_set failed;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  for (const WaitEntry& entry : entries) {
    if (entry.wanted & kReadable) FD_SET(Native(entry.handle), &readable);
    if (entry.wanted & kWritable) FD_SET(Native(entry.handle), &writable);
    FD_SET(Native(entry.handle), &failed);
  }
  timeval limit{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000};
  if (Winsock().select(0, &readable, &writable, &failed,
                       timeoutMilliseconds < 0 ? nullptr : &limit) == SOCKET_ERROR) {
    const int error = Winsock().WSAGetLastError();
    if (error == WSAEINTR) return;
    if (error != WSAENOTSOCK) throw SocketError("select failed");
    // One of them is no socket: say which, and nothing else this time.
    for (WaitEntry& entry : entries) {
      int type = 0;
      int length = sizeof type;
      const bool socket = Winsock().getsockopt(Native(entry.handle), SOL_SOCKET, SO_TYPE,
                                               reinterpret_cast<char*>(&type), &length) == 0;
      entry.seen = socket ? 0 : kInvalid;
    }
    return;
  }
  for (WaitEntry& entry : entries) {
    short seen = 0;
    if (IsInSet(Native(entry.handle), readable)) seen |= kReadable;
    if (IsInSet(Native(entry.handle), writable)) seen |= kWritable;
    if (IsInSet(Native(entry.handle), failed)) seen |= kFailed;
    entry.seen = seen;
  }
}

UniqueSocket ListenOnAllInterfaces(std::uint16_t port, int backlog) {
  const std::string what = "cannot listen on port " + std::to_string(port);
  UniqueSocket listener(
      static_cast<SocketHandle>(Winsock().socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
  if (!listener.valid()) throw SocketError(what);
  // Windows' SO_REUSEADDR would let another program take the port from under
  // the server; exclusive use is what a server wants there.
  const BOOL on = TRUE;
  if (Winsock().setsockopt(Native(listener.get()), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                           reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
      !MakeNonBlocking(Native(listener.get()))) {
    throw SocketError(what);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = Winsock().htons(port);
  address.sin_addr.s_addr = Winsock().htonl(INADDR_ANY);
  if (Winsock().bind(Native(listener.get()), reinterpret_cast<const sockaddr*>(&address),
                     sizeof address) != 0 ||
      Winsock().listen(Native(listener.get()), backlog) != 0) {
    throw SocketError(what);
  }
  return listener;
}

std::pair<IoStatus, UniqueSocket> AcceptConnection(SocketHandle listener) {
  UniqueSocket socket(
      static_cast<SocketHandle>(Winsock().accept(Native(listener), nullptr, nullptr)));
  if (!socket.valid()) {
    const int error = Winsock().WSAGetLastError();
    if (error == WSAEINTR || error == WSAECONNRESET) return {IoStatus::kRetry, UniqueSocket()};
    return {IoStatus::kWouldBlock, UniqueSocket()};
  }
  // An accepted socket takes over the listener's non-blocking mode, but say
  // so anyway: a blocking one would stall the whole server.
  if (!MakeNonBlocking(Native(socket.get()))) return {IoStatus::kRetry, UniqueSocket()};
  return {IoStatus::kDone, std::move(socket)};
}

IoResult ReceiveSome(SocketHandle socket, char* buffer, std::size_t size) {
  return FromTransfer(Winsock().recv(Native(socket), buffer, ClampedLength(size), 0));
}

IoResult SendSome(SocketHandle socket, const char* bytes, std::size_t size) {
  return FromTransfer(Winsock().send(Native(socket), bytes, ClampedLength(size), 0));
}

void ShutdownSending(SocketHandle socket) {
  Winsock().shutdown(Native(socket), SD_SEND);
}

}  // namespace quenzart::standin
