#pragma once

#include <cstdint>

// The one address the tests' clients use, for loopback_posix.cpp and
// loopback_win32.cpp alike: each includes it after its system's socket
// headers (netinet/in.h and arpa/inet.h, or winsock2.h), which declare the
// same sockaddr_in and byte-order functions.
namespace quenzart::testing {

inline sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace quenzart::testing
