#include "platform/win32/environment_win32.h"

// winsock2.h must come before windows.h.
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/codec_win32.h"

namespace quenzart {
namespace {

std::wstring CurrentDirectoryText() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (length == 0) return L".";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

// "C:\dir\" becomes "C:\dir"; a drive's root "C:\" keeps its separator.
std::wstring WithoutTrailingSeparator(std::wstring path) {
  const bool driveRoot = path.size() == 3 && path[1] == L':';
  if (!driveRoot && path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) {
    path.pop_back();
  }
  return path;
}

}  // namespace

std::u16string Win32Environment::LocalIP() {
  std::u16string address = u"127.0.0.1";
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return address;
  char hostName[256] = {};
  if (gethostname(hostName, sizeof hostName) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &found) == 0) {
      for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr) {
          address.assign(text, text + std::char_traits<char>::length(text));
          break;
        }
      }
      freeaddrinfo(found);
    }
  }
  WSACleanup();
  return address;
}

std::u16string Win32Environment::CurrentDirectory() {
  return FromWide(WithoutTrailingSeparator(CurrentDirectoryText()));
}

std::u16string RunningProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return u".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return u".";
  return FromWide(WithoutTrailingSeparator(path.substr(0, separator + 1)));
}

}  // namespace quenzart
