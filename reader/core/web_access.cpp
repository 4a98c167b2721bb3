/*
 * Wraps an owned HttpClient, the run's host and a port. FetchToString and FetchToFile both pass to
 * Fetch, differing only in the file name and the toFile flag.
 */
#include "reader/core/web_access.h"

namespace funnex {

CWebAccess::CWebAccess(std::unique_ptr<HttpClient> client, RunHost& host, int port)
    : client_(std::move(client)), host_(host), port_(port) {}

FetchOutcome CWebAccess::FetchToString(const std::string& host, const std::string& path,
                                       std::string& text) {
  return Fetch(host, path, "", text, false);
}

FetchOutcome CWebAccess::FetchToFile(const std::string& host, const std::string& path,
                                     const std::string& fileName) {
  // Fetch takes a text reference even when writing to a file, so this local absorbs it.
  std::string unused;
  return Fetch(host, path, fileName, unused, true);
}

FetchOutcome CWebAccess::Fetch(const std::string&, const std::string&, const std::string&,
                               std::string&, bool) {
  return {};
}

bool CWebAccess::IsSafeAddress(const std::string&, const std::string&) { return false; }

}  // namespace funnex
