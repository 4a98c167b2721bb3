// winsock2.h must come before windows.h.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on
#include <stdlib.h>
#include <time.h>

#include "tests/test_platform.h"

namespace comics::testing {

// The C run-time reads a zone as its name, its offset west of UTC in hours
// and its daylight name, with the United States' rules for the change.
const char kEasternTimeZone[] = "EST5EDT";

void SetTimeZoneVariable(const char* zone) {
  _putenv_s("TZ", zone != nullptr ? zone : "");
  _tzset();
}

ClosedPort::ClosedPort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  socket_ = static_cast<long long>(s);
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  closesocket(static_cast<SOCKET>(socket_));
  WSACleanup();
}

// Windows starts a file by its name alone; there is no mark to look at.
bool IsExecutableFile(const std::string& name) {
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace comics::testing
