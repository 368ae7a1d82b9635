#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/environment_win32.h"

namespace quenzart {
namespace {

TEST(Win32EnvironmentTest, LocalAddressIsADottedIPv4Address) {
  const std::u16string address = Win32Environment().LocalIP();
  const std::string text(address.begin(), address.end());
  in_addr parsed{};
  EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &parsed), 1) << text;
}

}  // namespace
}  // namespace quenzart
