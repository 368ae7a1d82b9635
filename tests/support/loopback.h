#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A client on 127.0.0.1 for the tests of the stand-in server and of the
// panel that starts it: loopback_posix.cpp and loopback_win32.cpp carry out
// the same operations on each system. Nothing here talks to any other
// address.
namespace quenzart::testing {

// A TCP port on 127.0.0.1 that was free a moment ago.
std::uint16_t FreeLoopbackPort();

struct HttpReply {
  std::string raw;
  int status = 0;  // 0 when nothing like a status line came back
  std::string head;
  std::string body;
  bool closedByServer = false;

  // The value of a header, names compared without case; nothing when absent.
  std::optional<std::string> Header(std::string_view name) const;
};

// Splits what a server sent into status, head and body.
HttpReply ParseReply(std::string raw, bool closedByServer);

// How a test client talks to the server.
struct ClientBehaviour {
  // Shuts its sending side once the request is out, as some clients do.
  bool closeAfterSending = false;
  std::chrono::milliseconds limit{10000};
};

// Sends request to 127.0.0.1:port and reads until the server closes or the
// limit passes; an empty reply when nothing answers.
HttpReply Exchange(std::uint16_t port, std::string_view request,
                   const ClientBehaviour& behaviour = {});

inline constexpr std::string_view kPlainGet = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// The whole answer to a GET / on 127.0.0.1:port, or "" when nothing answers.
std::string HttpGetLoopback(std::uint16_t port);

// A connection to 127.0.0.1:port held open by the test.
class LoopbackConnection {
 public:
  explicit LoopbackConnection(std::uint16_t port);
  ~LoopbackConnection();
  LoopbackConnection(LoopbackConnection&& other) noexcept;
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(LoopbackConnection&&) = delete;

  bool connected() const { return socket_ != -1; }
  bool Send(std::string_view bytes);
  // Whether the server closes the connection within the limit; data it
  // sends meanwhile is read past.
  bool ClosedByServerWithin(std::chrono::milliseconds limit);

 private:
  std::intptr_t socket_ = -1;
};

// A socket listening on 127.0.0.1:port, so that a server cannot bind it.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool holding() const { return holding_; }

 private:
  std::intptr_t socket_ = -1;
  bool holding_ = false;
};

}  // namespace quenzart::testing
