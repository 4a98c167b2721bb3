/*
 * Parses, prints and resolves absolute http and https addresses. Split cuts text into scheme,
 * authority, path and query as views into that text, so the text must outlive the parts it
 * returns. ParseHttpUrl fills a scratch HttpRequest and copies it into the caller's only once
 * every check has passed. ResolveHttpUrl first normalizes the base through ParseHttpUrl and
 * FormatHttpUrl, then merges the parts by RFC 3986, then parses the merged text again, so its
 * result meets the same rules as any parsed address.
 */
#include "web/web_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "common/text_util.h"

namespace funnex {
namespace {

// Blanks and control characters could end a request line or start a header.
bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

// Brackets are not host characters, so a bracketed address literal fails ReadAuthority.
bool IsHostChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; }

// Any scheme but "https" gets 80; only http and https ever pass ParseHttpUrl.
int DefaultPort(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

using comics::Lower;

// The five parts of an address or a reference, as RFC 3986 splits them.
// A part that is absent is distinct from one that is empty.
struct UrlParts {
  std::optional<std::string_view> scheme;
  std::optional<std::string_view> authority;
  std::string_view path;
  std::optional<std::string_view> query;
};

// A scheme: a letter, then letters, digits, "+", "-" or ".", ended by ":".
std::optional<std::string_view> ReadScheme(std::string_view text) {
  // The first colon decides: in "a/b:c" the candidate "a/b" holds a "/", so there is no scheme and
  // the text is read as a relative path.
  const size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos ||
      !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  const std::string_view scheme = text.substr(0, colon);
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
  return valid ? std::optional(scheme) : std::nullopt;
}

// Splits |text|, its fragment dropped.
UrlParts Split(std::string_view text) {
  // The fragment is cut first, so a "?" or "/" inside it is never taken for a query or a path.
  text = text.substr(0, text.find('#'));
  UrlParts parts;
  if ((parts.scheme = ReadScheme(text))) text.remove_prefix(parts.scheme->size() + 1);
  if (text.substr(0, 2) == "//") {
    text.remove_prefix(2);
    // With neither "/" nor "?" the minimum is npos and the whole rest is the authority; "//host?q"
    // gives "host".
    const size_t end = std::min(text.find('/'), text.find('?'));
    parts.authority = text.substr(0, end);
    text.remove_prefix(parts.authority->size());
  }
  const size_t question = text.find('?');
  parts.path = text.substr(0, question);
  if (question != std::string_view::npos) parts.query = text.substr(question + 1);
  return parts;
}

// Reads "host" or "host:port" into |request|; a port equal to the scheme's
// own is kept as 0.
bool ReadAuthority(std::string_view authority, HttpRequest* request) {
  if (authority.find('@') != std::string_view::npos) return false;
  const size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.find("..") != std::string_view::npos ||
      !std::all_of(host.begin(), host.end(), IsHostChar)) {
    return false;
  }
  // A port of 0 means none was written; "host:" with no digits keeps it.
  int port = 0;
  if (colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    if (!digits.empty()) {
      const char* end = digits.data() + digits.size();
      const auto [stop, error] = std::from_chars(digits.data(), end, port);
      // A trailing non-digit leaves stop short of end, so "80x" fails; a sign would give a port
      // below 1, which is rejected as well.
      if (error != std::errc() || stop != end || port < 1 || port > 65535) return false;
    }
  }
  request->host = Lower(host);
  request->port = port == DefaultPort(request->scheme) ? 0 : port;
  return true;
}

// Drops the "." and ".." segments of |path| as RFC 3986 (5.2.4) does.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.substr(0, 3) == "../") {
      input.remove_prefix(3);
    } else if (input.substr(0, 2) == "./") {
      input.remove_prefix(2);
    } else if (input.substr(0, 3) == "/./") {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.substr(0, 4) == "/../" || input == "/..") {
      // "/.." becomes "/", "/../rest" becomes "/rest"; either way the last
      // output segment goes.
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      // With no "/" left, the whole output goes; "/a/b/../c" yields "/a/b", then "/a", then
      // "/a/c".
      const size_t slash = output.rfind('/');
      output.erase(slash == std::string::npos ? 0 : slash);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // The search starts at 1, so a segment keeps its leading slash: "/a/b" appends "/a", then
      // "/b".
      const size_t next = input.find('/', 1);
      output.append(input.substr(0, next));
      input.remove_prefix(std::min(next, input.size()));
    }
  }
  return output;
}

// A reference as found in a page: leading and trailing blanks dropped, tabs
// and line breaks inside removed, other blanks written as %20.
std::string CleanReference(std::string_view reference) {
  while (!reference.empty() && IsBlankOrControl(reference.front())) reference.remove_prefix(1);
  while (!reference.empty() && IsBlankOrControl(reference.back())) reference.remove_suffix(1);
  std::string cleaned;
  for (char c : reference) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ' ') {
      cleaned += "%20";
    } else {
      cleaned += c;
    }
  }
  return cleaned;
}

}  // namespace

bool ParseHttpUrl(std::string_view url, HttpRequest* request) {
  // A space or control character anywhere rejects the whole address.
  if (std::any_of(url.begin(), url.end(), IsBlankOrControl)) return false;
  const UrlParts parts = Split(url);
  if (!parts.scheme || !parts.authority) return false;
  HttpRequest parsed;
  parsed.scheme = Lower(*parts.scheme);
  if (parsed.scheme != "http" && parsed.scheme != "https") return false;
  if (!ReadAuthority(*parts.authority, &parsed)) return false;
  parsed.path = parts.path.empty() ? "/" : std::string(parts.path);
  if (parts.query) parsed.path += "?" + std::string(*parts.query);
  // Fields are copied only after every check has passed, so a failure leaves |*request| as it was.
  request->scheme = std::move(parsed.scheme);
  request->host = std::move(parsed.host);
  request->port = parsed.port;
  request->path = std::move(parsed.path);
  return true;
}

std::string FormatHttpUrl(const HttpRequest& request) {
  std::string url = request.scheme + "://" + request.host;
  // A port of 0 and the scheme's own port are both left out.
  if (request.port != 0 && request.port != DefaultPort(request.scheme)) {
    url += ":" + std::to_string(request.port);
  }
  url += request.path.empty() ? "/" : request.path;
  return url;
}

bool ResolveHttpUrl(std::string_view base, std::string_view reference, std::string* absolute) {
  HttpRequest baseRequest;
  if (!ParseHttpUrl(base, &baseRequest)) return false;
  // The base is reformatted so its host is lower-cased, its path starts with "/", and its scheme
  // and authority are present, which the dereferences below rely on.
  const std::string baseUrl = FormatHttpUrl(baseRequest);
  const UrlParts from = Split(baseUrl);
  const std::string cleaned = CleanReference(reference);
  const UrlParts ref = Split(cleaned);

  // The target's parts, by the algorithm of RFC 3986 (5.2.2).
  std::string_view scheme = *from.scheme;
  std::string_view authority = *from.authority;
  std::string path;
  std::optional<std::string_view> query = ref.query;
  if (ref.scheme) {
    scheme = *ref.scheme;
    if (!ref.authority) return false;  // "http:page" names no host
    authority = *ref.authority;
    path = RemoveDotSegments(ref.path);
  } else if (ref.authority) {
    authority = *ref.authority;
    path = RemoveDotSegments(ref.path);
  } else if (ref.path.empty()) {
    path = from.path;
    // The base query carries over only when the reference has none: "" keeps it, "?x" replaces it.
    if (!ref.query) query = from.query;
  } else if (ref.path.front() == '/') {
    path = RemoveDotSegments(ref.path);
  } else {
    // The base path always holds a "/": for "/a/b" the directory is "/a/", so "c" becomes "/a/c".
    const std::string_view directory = from.path.substr(0, from.path.rfind('/') + 1);
    path = RemoveDotSegments(std::string(directory) + std::string(ref.path));
  }

  // Path can be empty, as for "//host"; the parse below then supplies "/".
  std::string target = std::string(scheme) + "://" + std::string(authority) + path;
  if (query) target += "?" + std::string(*query);
  HttpRequest resolved;
  // The second parse rejects another scheme, a bad host or port, and any control character left in
  // the reference.
  if (!ParseHttpUrl(target, &resolved)) return false;
  *absolute = FormatHttpUrl(resolved);
  return true;
}

}  // namespace funnex
