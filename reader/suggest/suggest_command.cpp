/*
 * Runs the --suggest command. It takes the page from a saved file, whose address comes from
 * --base, or fetches it, and asks Suggest for proposals. For a fetched page it downloads the start
 * of each proposed image to confirm that it is a strip. Fetcher creates its HTTP client only on
 * first use, so a saved page is read without one. The command returns 2 for an address it can't
 * use, 1 when the page can't be had or nothing is found, and 0 after printing suggestions.
 */
#include "reader/suggest/suggest_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/core/image_size.h"
#include "reader/suggest/suggestion.h"
#include "web/http_client.h"
#include "web/web_access.h"
#include "web/web_address.h"

namespace funnex::suggest {
namespace {

// Empty means the answer is usable. Transport errors are reported first, then the status (0, 403
// or 429, anything outside 2xx), then a body that arrived only in part.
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
  // errno is kept before fclose, which may change it.
  const int cause = errno;
  std::fclose(file);
  if (failed) *error = "can't read " + name + ": " + std::strerror(cause);
  return !failed;
}

// A fetcher for the page and its images, made when first needed.
class Fetcher {
 public:
  bool Ready(std::string* error) {
    if (web_) return true;
    std::string failure;
    std::unique_ptr<HttpClient> client = NewHttpClient(HttpClientOptions{}, &failure);
    if (!client) {
      *error = failure + ": " + std::strerror(errno);
      return false;
    }
    web_ = std::make_unique<CWebAccess>(std::move(client));
    return true;
  }

  bool FetchPage(const HttpRequest& request, std::string* page, std::string* finalUrl,
                 std::string* error) {
    if (!Ready(error)) return false;
    const FetchOutcome outcome = web_->FetchRequest(request, *page);
    const std::string url = FormatHttpUrl(request);
    if (const std::string cause = Cause(outcome); !cause.empty()) {
      *error = url + ": " + cause;
      return false;
    }
    *finalUrl = outcome.finalUrl.empty() ? url : outcome.finalUrl;
    return true;
  }

  // Fetches the start of the image at |address| and says what it is, or
  // why it is no strip.
  void ProveImage(Suggestion& s) {
    HttpRequest request;
    std::string error;
    if (!ParseHttpUrl(s.candidate.address, &request) || !Ready(&error)) {
      s.failure = error.empty() ? "not an address that can be asked for" : error;
      return;
    }
    std::string bytes;
    // Only the first kImageSizeBytes are asked for, enough for ReadImageSize to read the kind and
    // size.
    const FetchOutcome outcome = web_->FetchRequest(request, bytes, kImageSizeBytes);
    if (outcome.status != 200) {
      FetchOutcome failed = outcome;
      // Asking for only the head makes a too-large outcome expected, so it is cleared and the
      // status explains the failure instead.
      if (failed.error == FetchError::kTooLarge) failed.error = FetchError::kNone;
      const std::string cause = Cause(failed);
      // A status Cause accepts, such as 204, still fails here because only 200 counts.
      s.failure = cause.empty() ? "the site answered " + std::to_string(outcome.status) : cause;
      return;
    }
    const std::optional<ImageSize> size = ReadImageSize(bytes);
    if (!size) {
      s.failure = "the address gives no PNG, GIF, JPEG or WebP image";
      return;
    }
    if (std::string cause = NotAStripCause(*size); !cause.empty()) {
      s.failure = std::move(cause);
      return;
    }
    s.image = "a " + std::string(size->kind) + " of " + std::to_string(size->width) + " by " +
              std::to_string(size->height) + " pixels";
  }

 private:
  std::unique_ptr<CWebAccess> web_;
};

// Candidates asked for when their images are proven: enough that a few
// that fail still leave kShown good ones.
constexpr size_t kShown = 3;
// Twice kShown, so up to three proposals can fail proof and three good ones still remain.
constexpr size_t kProven = 6;

}  // namespace

int RunSuggest(const FunnexOptions& options, std::FILE* out, std::FILE* err) {
  // With --base the page is a saved file: options.suggest names the file, and the base gives its
  // address.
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
  Fetcher fetcher;
  const bool had = saved ? ReadFile(options.suggest, &page, &error)
                         : fetcher.FetchPage(request, &page, &pageUrl, &error);
  if (!had) {
    std::fprintf(err, "funnex: %s\n", error.c_str());
    return 1;
  }
  // For a saved page, references resolve against the --base address, since no fetch reported one.
  if (saved) pageUrl = FormatHttpUrl(request);
  SuggestResult result =
      Suggest(page, FormatHttpUrl(request), pageUrl, std::time(nullptr), saved ? kShown : kProven);
  if (!saved) {
    // Each proposal's image, asked for as a run would: the good ones
    // first, at most kShown of them; those that fail are listed apart.
    std::vector<Suggestion> good, failed;
    for (Suggestion& s : result.suggestions) {
      // Proving stops once kShown images pass; proposals not yet reached are left out of the
      // output.
      if (good.size() >= kShown) break;
      fetcher.ProveImage(s);
      (s.failure.empty() ? good : failed).push_back(std::move(s));
    }
    // When every proven proposal failed, each failure is listed and nothing is printed to out.
    if (good.empty() && !failed.empty()) {
      std::fprintf(err, "funnex: no image proposed on %s is a strip:\n", pageUrl.c_str());
      for (const Suggestion& s : failed)
        std::fprintf(err, "  %s: %s\n", s.candidate.address.c_str(), s.failure.c_str());
      return 1;
    }
    result.suggestions = std::move(good);
    // Failed proposals follow the good ones, so the good ones come first in the printed list.
    for (Suggestion& s : failed) result.suggestions.push_back(std::move(s));
  }
  // Also reached when Suggest found nothing, for a saved page as well as a fetched one.
  if (result.suggestions.empty()) {
    std::fprintf(err, "funnex: found no comic image that a rule can reach on %s\n",
                 pageUrl.c_str());
    return 1;
  }
  std::fputs(FormatSuggestions(result).c_str(), out);
  return 0;
}

}  // namespace funnex::suggest
