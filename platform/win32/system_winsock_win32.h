#pragma once

// winsock2.h before windows.h, as Winsock asks.
#include <winsock2.h>
#include <ws2tcpip.h>

namespace quenzart {

// The functions of Windows' sockets DLL that the programs use, taken from
// ws2_32.dll in the system folder (see LoadSystemLibrary). A program file
// that imported them would have Windows load ws2_32.dll before its first
// line runs, searching the program's own folder first on Windows XP, where
// ws2_32 is not one of the DLLs that Windows always takes from the system
// folder.
struct SystemWinsock {
  decltype(&::WSAStartup) WSAStartup;
  decltype(&::WSACleanup) WSACleanup;
  decltype(&::WSAGetLastError) WSAGetLastError;
  decltype(&::gethostname) gethostname;
  decltype(&::getaddrinfo) getaddrinfo;
  decltype(&::freeaddrinfo) freeaddrinfo;
  decltype(&::inet_ntoa) inet_ntoa;
  decltype(&::socket) socket;
  decltype(&::bind) bind;
  decltype(&::listen) listen;
  decltype(&::accept) accept;
  decltype(&::recv) recv;
  decltype(&::send) send;
  decltype(&::select) select;
  decltype(&::shutdown) shutdown;
  decltype(&::closesocket) closesocket;
  decltype(&::getsockopt) getsockopt;
  decltype(&::setsockopt) setsockopt;
  decltype(&::ioctlsocket) ioctlsocket;
  decltype(&::htons) htons;
  decltype(&::htonl) htonl;
};

// The functions, loaded once; null when the DLL or any of them is missing
// (Windows from XP on has them all).
const SystemWinsock* LoadSystemWinsock();

}  // namespace quenzart
