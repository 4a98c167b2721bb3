#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "web/http_client.h"

namespace funnex {

// What became of a fetch into a file.
struct FileFetchOutcome {
  // False when the file could not be created; no request was then sent.
  bool created = false;
  FetchOutcome fetch;
};

// The programs' one door to the web. Every fetch of a run is a call on the
// one instance that the run holds. It shows nothing itself: what fails is
// told in what the calls return, and the callers tell the user.
class CWebAccess {
 public:
  static constexpr int kDefaultPort = 80;

  // Takes over |client|, whose life frames the network library's.
  explicit CWebAccess(std::unique_ptr<HttpClient> client, int port = kDefaultPort);

  CWebAccess(const CWebAccess&) = delete;
  CWebAccess& operator=(const CWebAccess&) = delete;

  // Appends the response body to |text|; what |text| held stays in front.
  // A body longer than |maxBytes| ends the fetch like a broken connection,
  // with only the pieces that fitted appended. Safe to call from several
  // threads at once.
  FetchOutcome FetchToString(const std::string& host, const std::string& path, std::string& text,
                             size_t maxBytes = SIZE_MAX);

  // Creates or truncates |fileName| and writes the response body into it.
  // When the file can't be created, sends no request and says so in
  // |created|. A file that can't be closed cleanly counts as unfinished.
  //
  // Both fetches deliver the body of every response, error pages included;
  // a failure keeps what was delivered before it. An address that is not
  // safe is never requested: nothing arrives, as from a host out of reach.
  FileFetchOutcome FetchToFile(const std::string& host, const std::string& path,
                               const std::string& fileName);

  // Fetches |request| as it stands, its scheme and port included, and
  // appends the body to |text| as FetchToString does. An unsafe address is
  // never requested. Safe to call from several threads at once.
  FetchOutcome FetchRequest(const HttpRequest& request, std::string& text,
                            size_t maxBytes = SIZE_MAX);

  // True when |host| is a bare host name and |path| begins with "/" and
  // holds no blank or control character. Anything else is never requested.
  static bool IsSafeAddress(const std::string& host, const std::string& path);

 private:
  // Sends |request|; the body goes to |file| when given, else to |text|.
  FetchOutcome Send(const HttpRequest& request, std::FILE* file, std::string& text,
                    size_t maxBytes);

  // A GET of http://host:port_/path.
  HttpRequest Request(const std::string& host, const std::string& path) const;

  std::unique_ptr<HttpClient> client_;
  int port_;
};

}  // namespace funnex
