#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "reader/core/http_client.h"
#include "reader/core/run_host.h"

namespace funnex {

// The reader's one door to the web. Every fetch of a run is a call on the one
// instance that the run context holds.
class CWebAccess {
 public:
  static constexpr int kDefaultPort = 80;

  // Takes over |client|, whose life frames the network library's.
  CWebAccess(std::unique_ptr<HttpClient> client, RunHost& host, int port = kDefaultPort);

  CWebAccess(const CWebAccess&) = delete;
  CWebAccess& operator=(const CWebAccess&) = delete;

  // Appends the response body to |text|; what |text| held stays in front.
  // A body longer than |maxBytes| ends the fetch like a broken connection,
  // with only the pieces that fitted appended. Safe to call from several
  // threads at once.
  FetchOutcome FetchToString(const std::string& host, const std::string& path, std::string& text,
                             size_t maxBytes = SIZE_MAX);

  // Creates or truncates |fileName| and writes the response body into it.
  FetchOutcome FetchToFile(const std::string& host, const std::string& path,
                           const std::string& fileName);

  // The routine behind both: with |toFile| the body goes to |fileName| and
  // |text| is never touched. The body of every response is delivered, error
  // pages included. When the file can't be created, shows the box "Can't
  // create file to hold downloads." and sends no request; every other failure
  // is silent and keeps what was delivered before it. An address that is not
  // safe is never requested: nothing arrives, as from a host out of reach.
  // Fetches to a string may run on several threads at once; a fetch to a
  // file, which may show a box, runs on the worker thread only.
  FetchOutcome Fetch(const std::string& host, const std::string& path, const std::string& fileName,
                     std::string& text, bool toFile, size_t maxBytes = SIZE_MAX);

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

  std::unique_ptr<HttpClient> client_;
  RunHost& host_;
  int port_;
};

}  // namespace funnex
