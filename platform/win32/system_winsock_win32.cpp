#include "platform/win32/system_winsock_win32.h"

#include "platform/win32/system_library_win32.h"

namespace quenzart {
namespace {

template <typename Function>
bool Take(HMODULE library, const char* name, Function& function) {
  function = FunctionOf<Function>(library, name);
  return function != nullptr;
}

bool LoadInto(SystemWinsock& w) {
  const HMODULE library = LoadSystemLibrary(L"ws2_32.dll");
  if (library == nullptr) return false;
  return Take(library, "WSAStartup", w.WSAStartup) && Take(library, "WSACleanup", w.WSACleanup) &&
         Take(library, "WSAGetLastError", w.WSAGetLastError) &&
         Take(library, "gethostname", w.gethostname) &&
         Take(library, "getaddrinfo", w.getaddrinfo) &&
         Take(library, "freeaddrinfo", w.freeaddrinfo) && Take(library, "inet_ntoa", w.inet_ntoa) &&
         Take(library, "socket", w.socket) && Take(library, "bind", w.bind) &&
         Take(library, "listen", w.listen) && Take(library, "accept", w.accept) &&
         Take(library, "recv", w.recv) && Take(library, "send", w.send) &&
         Take(library, "select", w.select) && Take(library, "shutdown", w.shutdown) &&
         Take(library, "closesocket", w.closesocket) && Take(library, "getsockopt", w.getsockopt) &&
         Take(library, "setsockopt", w.setsockopt) && Take(library, "ioctlsocket", w.ioctlsocket) &&
         Take(library, "htons", w.htons) && Take(library, "htonl", w.htonl);
}

}  // namespace

const SystemWinsock* LoadSystemWinsock() {
  static const SystemWinsock* const loaded = [] {
    static SystemWinsock winsock{};
    return LoadInto(winsock) ? &winsock : nullptr;
  }();
  return loaded;
}

}  // namespace quenzart
