// winsock2.h before windows.h, as Winsock asks.
#include <winsock2.h>

#include <gtest/gtest.h>

#include "platform/win32/environment_win32.h"

namespace quenzart {
namespace {

// The lookup itself, not the fallback: a Winsock that cannot start or a host
// name that cannot be looked up fails here.
TEST(Win32EnvironmentTest, LocalAddressIsTheHostNamesDottedIPv4Address) {
  const std::optional<std::u16string> address = LookUpLocalIP();
  ASSERT_TRUE(address.has_value());
  const std::string text(address->begin(), address->end());
  const unsigned long parsed = inet_addr(text.c_str());
  EXPECT_NE(parsed, INADDR_NONE) << text;
  in_addr back{};
  back.s_addr = parsed;
  EXPECT_EQ(inet_ntoa(back), text);
  EXPECT_EQ(Win32Environment().LocalIP(), *address);
}

}  // namespace
}  // namespace quenzart
