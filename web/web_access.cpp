#include "web/web_access.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace funnex {
namespace {

bool IsHostNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

// Blanks and control characters could end the request line or start a header.
bool IsPathChar(unsigned char c) { return c > 0x20 && c != 0x7F; }

// Closes the download file when the fetch ends, however it ends.
class FileCloser {
 public:
  explicit FileCloser(std::FILE* file) : file_(file) {}
  ~FileCloser() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

  // Closes now; false when the last bytes could not be written.
  bool Close() { return std::fclose(std::exchange(file_, nullptr)) == 0; }

 private:
  std::FILE* file_;
};

}  // namespace

CWebAccess::CWebAccess(std::unique_ptr<HttpClient> client, int port)
    : client_(std::move(client)), port_(port) {}

HttpRequest CWebAccess::Request(const std::string& host, const std::string& path) const {
  HttpRequest request;
  request.host = host;
  request.port = port_;
  request.path = path;
  return request;
}

FetchOutcome CWebAccess::FetchToString(const std::string& host, const std::string& path,
                                       std::string& text, size_t maxBytes) {
  return Send(Request(host, path), nullptr, text, maxBytes);
}

FileFetchOutcome CWebAccess::FetchToFile(const std::string& host, const std::string& path,
                                         const std::string& fileName) {
  FileFetchOutcome outcome;
  std::FILE* file = std::fopen(fileName.c_str(), "w+b");
  if (file == nullptr) return outcome;
  outcome.created = true;
  FileCloser closer(file);
  std::string unused;
  outcome.fetch = Send(Request(host, path), file, unused, SIZE_MAX);
  // A file that can't be closed cleanly does not hold the whole body.
  if (!closer.Close()) outcome.fetch.finished = false;
  return outcome;
}

FetchOutcome CWebAccess::FetchRequest(const HttpRequest& request, std::string& text,
                                      size_t maxBytes) {
  return Send(request, nullptr, text, maxBytes);
}

FetchOutcome CWebAccess::Send(const HttpRequest& request, std::FILE* file, std::string& text,
                              size_t maxBytes) {
  // An address that is not safe fails like a host that can't be reached.
  if (client_ == nullptr || !IsSafeAddress(request.host, request.path)) return {};

  const size_t start = text.size();
  BodySink sink = [&](const char* data, size_t size) {
    if (file != nullptr) return std::fwrite(data, 1, size, file) == size;
    if (size > maxBytes - (text.size() - start)) return false;
    text.append(data, size);
    return true;
  };
  return client_->Fetch(request, sink);
}

bool CWebAccess::IsSafeAddress(const std::string& host, const std::string& path) {
  return !host.empty() && std::all_of(host.begin(), host.end(), IsHostNameChar) && !path.empty() &&
         path.front() == '/' && std::all_of(path.begin(), path.end(), IsPathChar);
}

}  // namespace funnex
