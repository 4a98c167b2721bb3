#include "reader/core/strip_cause.h"

#include <chrono>

#include "reader/core/image_address.h"
#include "web/web_address.h"

namespace funnex {
namespace {

std::string Seconds(std::chrono::milliseconds bound) {
  const long long ms = bound.count();
  // Whole seconds read as seconds and anything else as milliseconds: 30000 gives "30 s", 1500
  // gives "1500 ms".
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

std::string DescribeStatus(long status) {
  const std::string code = "(HTTP " + std::to_string(status) + ")";
  if (status == 403 || status == 429) return "the site refuses automated requests " + code;
  if (status == 404 || status == 410) return "nothing is there " + code;
  if (status >= 500 && status <= 599) return "the site has a server error " + code;
  return "the site answered " + code;
}

std::string_view WithoutWww(std::string_view host) {
  if (host.size() > 4 && (host.substr(0, 4) == "www." || host.substr(0, 4) == "WWW.")) {
    host.remove_prefix(4);
  }
  return host;
}

bool SameHost(std::string_view a, std::string_view b) {
  a = WithoutWww(a);
  b = WithoutWww(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string DescribeAddressError(ImageAddressError error) {
  switch (error) {
    case ImageAddressError::kNone:
      break;
    case ImageAddressError::kNoMarker:
      return "the marker is not on the page";
    case ImageAddressError::kUnended:
      return "the cut does not end: the attribute value has no end on the page";
    case ImageAddressError::kEmpty:
      return "the cut is empty";
    case ImageAddressError::kTooLong:
      return "the cut is too long";
    case ImageAddressError::kMarkup:
      return "the cut holds markup";
    case ImageAddressError::kNotAddress:
      return "the cut is not an http or https address";
  }
  // Reached for kNone, which breaks out of the switch: with no address fault the caller falls back
  // to its own reason.
  return "";
}

}  // namespace

std::string DescribeFetchFailure(const FetchOutcome& outcome, const HttpClientOptions& bounds) {
  switch (outcome.error) {
    case FetchError::kNone:
      break;
    case FetchError::kResolve:
      return "the name did not resolve";
    case FetchError::kConnect:
      return "the connection was refused or reset";
    case FetchError::kTls:
      return "TLS failed";
    case FetchError::kConnectTimeout:
      return "timed out: no connection within " + Seconds(bounds.connectTimeout);
    case FetchError::kStallTimeout:
      return "timed out: nothing arrived for " + Seconds(bounds.stallTimeout);
    case FetchError::kOverallTimeout:
      return "timed out: not done within " + Seconds(bounds.overallTimeout);
    case FetchError::kTooLarge:
      return "the answer is larger than " + std::to_string(bounds.maxBodySize) + " bytes";
    case FetchError::kRedirect:
      return "too many redirects, or one to an address that is not followed";
    case FetchError::kCancelled:
      return "the check was cancelled";
    case FetchError::kOther:
      return "the request failed";
  }
  // Reached only when no transport error was set; a 2xx answer still counts as failed when it
  // broke off.
  if (!outcome.sent) return "no answer came";
  if (outcome.status < 200 || outcome.status > 299) return DescribeStatus(outcome.status);
  if (!outcome.complete()) return "the answer broke off";
  return "";
}

std::string MovedHost(std::string_view askedHost, std::string_view finalUrl) {
  HttpRequest reached;
  if (finalUrl.empty() || !ParseHttpUrl(finalUrl, &reached)) return "";
  return SameHost(askedHost, reached.host) ? "" : reached.host;
}

std::string DescribeCutFailure(const UrlRule& rule, const FetchOutcome& outcome,
                               std::string_view page, std::string_view pageUrl,
                               const HttpClientOptions& bounds) {
  const std::string fetchFailure = DescribeFetchFailure(outcome, bounds);
  if (!fetchFailure.empty()) return fetchFailure;
  const bool markerFound = page.find(rule.marker) != std::string_view::npos;
  const std::string moved = MovedHost(rule.host, outcome.finalUrl);
  // A changed host is reported only when the marker is also missing; a page that holds the marker
  // goes on to the cut checks however it was reached.
  if (!markerFound && !moved.empty()) return "the site may have moved to " + moved;
  if (!markerFound) return "the marker is not on the page";
  if (rule.form == UrlRuleForm::kAddress) {
    std::string address;
    ImageAddressError error = ImageAddressError::kNone;
    FindImageAddress(page, rule.marker, pageUrl, &address, &error);
    const std::string why = DescribeAddressError(error);
    if (!why.empty()) return why;
  }
  // Reached for identifier-form rules, and for address-form rules when FindImageAddress reports no
  // fault, so the result is never empty.
  return "no \".\" follows the marker";
}

std::string DescribeIdentifierFault(std::string_view identifier) {
  if (identifier.empty()) return "the cut is empty";
  if (identifier.size() > kMaxImageAddress) return "the cut is too long";
  for (char c : identifier) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned copy makes control bytes and DEL count as markup, while bytes from 0x80 up, as
    // in UTF-8 text, pass.
    if (c == '<' || c == '>' || c == '"' || byte < 0x20 || byte == 0x7F) {
      return "the cut holds markup";
    }
  }
  return "";
}

size_t CountMarker(std::string_view page, std::string_view marker) {
  if (marker.empty()) return 0;
  size_t count = 0;
  // Each search starts after the previous match, so "aaaa" holds "aa" twice, not three times;
  // without the empty-marker return above, an empty marker would match at the same place forever.
  for (size_t at = page.find(marker); at != std::string_view::npos;
       at = page.find(marker, at + marker.size())) {
    ++count;
  }
  return count;
}

std::string ImageKind(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "PNG";
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return "JPEG";
  if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return "GIF";
  // The size test is needed because substr throws std::out_of_range when its start lies past the
  // end; the shorter prefixes above only get a shorter view and fail to compare.
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") {
    return "WebP";
  }
  return "";
}

}  // namespace funnex
