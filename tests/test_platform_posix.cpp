/*
 * POSIX versions of the test platform calls. The TZ variable is set or unset and tzset makes the C
 * library read it again. A loopback TCP socket is bound to port 0, so the kernel picks a free
 * port, which getsockname reads back. Executability is judged by the owner's execute bit.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "tests/test_platform.h"

namespace comics::testing {

const char kEasternTimeZone[] = "America/New_York";

void SetTimeZoneVariable(const char* zone) {
  if (zone != nullptr) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

ClosedPort::ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  socket_ = fd;
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() { close(static_cast<int>(socket_)); }

bool IsExecutableFile(const std::string& name) {
  struct stat st;
  // Only the owner's execute bit is read; the group and other bits are ignored.
  return ::stat(name.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

}  // namespace comics::testing
