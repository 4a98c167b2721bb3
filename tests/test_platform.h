#pragma once

// What the tests need of the operating system beyond the standard library.
// One definition per platform: test_platform_posix.cpp, test_platform_win32.cpp.

#include <string>

namespace comics::testing {

// Sets the TZ variable to |zone|, or removes it for null, and makes the C
// library read it again.
void SetTimeZoneVariable(const char* zone);

// A zone with United States daylight saving (Eastern time), spelled as the
// platform's C library reads it.
extern const char kEasternTimeZone[];

// A port on 127.0.0.1 that is bound but never listens, so a connection to it
// is refused for as long as the object lives.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return port_; }

 private:
  long long socket_ = -1;
  int port_ = 0;
};

// True when |name| exists and the system would start it as a program.
bool IsExecutableFile(const std::string& name);

}  // namespace comics::testing
