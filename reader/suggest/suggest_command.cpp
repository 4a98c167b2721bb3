#include "reader/suggest/suggest_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "reader/core/http_client.h"
#include "reader/core/run_host.h"
#include "reader/core/web_access.h"
#include "reader/core/web_address.h"
#include "reader/suggest/suggestion.h"

namespace funnex::suggest {
namespace {

// Boxes a fetch may show go to standard error; nothing else is asked.
class ErrorHost final : public RunHost {
 public:
  explicit ErrorHost(std::FILE* err) : err_(err) {}
  void InsertLine(const std::string&) override {}
  void ShowMessage(const std::string& caption, const std::string& text) override {
    std::fprintf(err_, "%s: %s\n", caption.c_str(), text.c_str());
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void OpenDocument(const std::string&) override {}
  void StartProgram(const std::string&) override {}

 private:
  std::FILE* err_;
};

std::string Cause(const FetchOutcome& outcome) {
  switch (outcome.error) {
    case FetchError::kResolve:
      return "the name did not resolve";
    case FetchError::kConnect:
      return "the connection was refused or reset";
    case FetchError::kTls:
      return "the TLS handshake or the certificate check failed";
    case FetchError::kConnectTimeout:
      return "timed out while connecting";
    case FetchError::kStallTimeout:
      return "timed out: no data arrived for too long";
    case FetchError::kOverallTimeout:
      return "timed out: the page took too long as a whole";
    case FetchError::kTooLarge:
      return "the page is too large";
    case FetchError::kRedirect:
      return "too many redirects, or one to an address not followed";
    case FetchError::kCancelled:
      return "the fetch was cancelled";
    case FetchError::kOther:
      return "the fetch failed";
    case FetchError::kNone:
      break;
  }
  if (outcome.status == 0) return "no answer came";
  if (outcome.status == 403 || outcome.status == 429)
    return "the site refuses automated requests (" + std::to_string(outcome.status) + ")";
  if (outcome.status < 200 || outcome.status > 299)
    return "the site answered " + std::to_string(outcome.status);
  if (!outcome.complete()) return "the page arrived only in part";
  return "";
}

bool ReadFile(const std::string& name, std::string* text, std::string* error) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    *error = "can't read " + name + ": " + std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  const int cause = errno;
  std::fclose(file);
  if (failed) *error = "can't read " + name + ": " + std::strerror(cause);
  return !failed;
}

bool FetchPage(const HttpRequest& request, std::string* page, std::string* finalUrl,
               std::string* error, std::FILE* err) {
  std::string failure;
  std::unique_ptr<HttpClient> client = NewHttpClient(HttpClientOptions{}, &failure);
  if (!client) {
    *error = failure + ": " + std::strerror(errno);
    return false;
  }
  ErrorHost host(err);
  CWebAccess web(std::move(client), host);
  const FetchOutcome outcome = web.FetchRequest(request, *page);
  const std::string url = FormatHttpUrl(request);
  if (const std::string cause = Cause(outcome); !cause.empty()) {
    *error = url + ": " + cause;
    return false;
  }
  *finalUrl = outcome.finalUrl.empty() ? url : outcome.finalUrl;
  return true;
}

}  // namespace

int RunSuggest(const FunnexOptions& options, std::FILE* out, std::FILE* err) {
  const bool saved = !options.base.empty();
  const std::string& address = saved ? options.base : options.suggest;
  HttpRequest request;
  if (!ParseHttpUrl(address, &request)) {
    std::fprintf(err, "funnex: not an http or https address: %s\n", address.c_str());
    if (!saved)
      std::fprintf(
          err, "funnex: for a saved page, give its address too: --suggest FILE --base ADDRESS\n");
    return 2;
  }
  std::string page, pageUrl, error;
  const bool had = saved ? ReadFile(options.suggest, &page, &error)
                         : FetchPage(request, &page, &pageUrl, &error, err);
  if (!had) {
    std::fprintf(err, "funnex: %s\n", error.c_str());
    return 1;
  }
  if (saved) pageUrl = FormatHttpUrl(request);
  const SuggestResult result = Suggest(page, FormatHttpUrl(request), pageUrl, std::time(nullptr));
  if (result.suggestions.empty()) {
    std::fprintf(err, "funnex: found no comic image that a rule can reach on %s\n",
                 pageUrl.c_str());
    return 1;
  }
  std::fputs(FormatSuggestions(result).c_str(), out);
  return 0;
}

}  // namespace funnex::suggest
