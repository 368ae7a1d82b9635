#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "standin/fatal_error.h"

// The few socket operations the stand-in needs, the same on every system:
// socket_io_posix.cpp and socket_io_win32.cpp carry them out.
namespace quenzart::standin {

// A socket, or on POSIX any descriptor that can be waited on. Windows'
// SOCKET fits in it, and its INVALID_SOCKET is kNoSocket.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Owns one socket and closes it when it goes.
class UniqueSocket {
 public:
  UniqueSocket() = default;
  explicit UniqueSocket(SocketHandle handle) : handle_(handle) {}
  ~UniqueSocket() { Reset(); }
  UniqueSocket(UniqueSocket&& other) noexcept : handle_(std::exchange(other.handle_, kNoSocket)) {}
  UniqueSocket& operator=(UniqueSocket&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, kNoSocket);
    }
    return *this;
  }
  UniqueSocket(const UniqueSocket&) = delete;
  UniqueSocket& operator=(const UniqueSocket&) = delete;

  SocketHandle get() const { return handle_; }
  bool valid() const { return handle_ != kNoSocket; }
  void Reset();

 private:
  SocketHandle handle_ = kNoSocket;
};

// Readiness flags of a wait, the same values on every system.
enum WaitFlag : short {
  kReadable = 1,
  kWritable = 2,
  kFailed = 4,   // an error or hang-up on the socket
  kInvalid = 8,  // not an open socket
};

struct WaitEntry {
  SocketHandle handle = kNoSocket;
  short wanted = 0;  // kReadable and/or kWritable
  short seen = 0;    // set by WaitForSockets
};

// Sets up the system's socket library for as long as it lives.
class SocketLibrary {
 public:
  SocketLibrary();  // throws FatalError
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;
};

// Waits until an entry is ready or timeoutMilliseconds pass (-1: no limit).
// An interrupted wait returns with nothing seen. Throws FatalError.
void WaitForSockets(std::span<WaitEntry> entries, int timeoutMilliseconds);

// A non-blocking TCP socket listening on every interface at port; throws
// FatalError when the port cannot be had.
UniqueSocket ListenOnAllInterfaces(std::uint16_t port, int backlog);

enum class IoStatus {
  kDone,        // count bytes were moved, or a connection was taken
  kWouldBlock,  // nothing now; wait for readiness
  kRetry,       // interrupted or aborted by the peer; try again at once
  kClosed,      // the peer closed, or the socket failed
};

struct IoResult {
  IoStatus status = IoStatus::kClosed;
  std::size_t count = 0;
};

// A pending connection as a non-blocking socket; invalid unless kDone.
std::pair<IoStatus, UniqueSocket> AcceptConnection(SocketHandle listener);
IoResult ReceiveSome(SocketHandle socket, char* buffer, std::size_t size);
// Never raises a signal when the peer has gone.
IoResult SendSome(SocketHandle socket, const char* bytes, std::size_t size);
void ShutdownSending(SocketHandle socket);

}  // namespace quenzart::standin
