#include "platform/win32/environment_win32.h"

#include <windows.h>

#include "platform/win32/system_winsock_win32.h"

namespace quenzart {

std::optional<std::u16string> LookUpLocalIP() {
  const SystemWinsock* const winsock = LoadSystemWinsock();
  if (winsock == nullptr) return std::nullopt;
  const SystemWinsock& w = *winsock;
  WSADATA data{};
  if (w.WSAStartup(MAKEWORD(2, 2), &data) != 0) return std::nullopt;
  std::optional<std::u16string> address;
  char hostName[256] = {};
  if (w.gethostname(hostName, sizeof hostName) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (w.getaddrinfo(hostName, nullptr, &hints, &found) == 0) {
      for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
        // The dotted form of the address; inet_ntoa is what Windows XP has.
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (const char* text = w.inet_ntoa(ipv4->sin_addr)) {
          address.emplace(text, text + std::char_traits<char>::length(text));
          break;
        }
      }
      w.freeaddrinfo(found);
    }
  }
  w.WSACleanup();
  return address;
}

std::u16string Win32Environment::LocalIP() {
  return LookUpLocalIP().value_or(u"127.0.0.1");
}

}  // namespace quenzart
