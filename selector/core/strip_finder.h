#pragma once

// Reads a strip's page and proposes its rules, for "Add a strip...": the page
// is fetched, the page reader of funnex --suggest runs on it, and each
// proposal's picture is fetched to be shown. Built where the page reader is
// (not on Windows).

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "selector/core/strip_addition.h"
#include "web/http_client.h"
#include "web/web_access.h"

namespace pikora {

// One picture of the page that a rule can reach.
struct FoundPicture {
  StripProposal proposal;
  std::string imageUrl;
  std::string imageBytes;  // the picture's bytes when they came whole
  std::string imageCause;  // why they did not; empty when they did
};

struct FoundStrip {
  // Why nothing can be proposed, in a sentence that names the cause; empty
  // when |pictures| holds at least one, or when cancelled.
  std::string error;
  std::string pageUrl;  // where the page came from in the end
  std::string name;     // the strip's name the page gives
  // Set when the client's cancel flag stopped a fetch; |error| is then empty.
  bool cancelled = false;
  // Set when the address names a port of its own, which a rule can't: a run
  // asks for the page on the scheme's own port.
  bool portDropped = false;
  std::vector<FoundPicture> pictures;  // best first, at most kMostPictures
};

// Fetches through one HTTP client, whose bounds it names in its causes.
// Find() runs on any one thread at a time; the client's cancel flag, set from
// another thread, ends a Find() within about a second, cancelled.
class StripFinder {
 public:
  static constexpr size_t kMostPictures = 3;
  static constexpr size_t kMostPictureBytes = 8u << 20;

  StripFinder(std::unique_ptr<funnex::HttpClient> client, const funnex::HttpClientOptions& bounds);
  ~StripFinder();

  // True when |address| is an http or https address that Find() will ask.
  static bool IsWebAddress(const std::string& address);

  // Reads the page at |address| and proposes rules for its pictures. Date
  // rules count their days from the base date of |now|.
  FoundStrip Find(const std::string& address, std::time_t now);

 private:
  funnex::CWebAccess web_;
  funnex::HttpClientOptions bounds_;
};

}  // namespace pikora
