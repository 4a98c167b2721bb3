#include "reader/suggest/suggestion.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "reader/core/apply_rules.h"
#include "reader/core/date_rule_text.h"
#include "reader/core/image_address.h"
#include "reader/core/rule_file.h"
#include "reader/fetch/strip_fetcher.h"
#include "reader/suggest/date_path.h"
#include "reader/suggest/html_scan.h"
#include "reader/suggest/rule_marker.h"
#include "web/web_address.h"

namespace funnex::suggest {
namespace {

// Markers tried for each place that names a candidate.
constexpr size_t kMarkersTried = 8;
// Places tried for each candidate, in the page's order, and candidates
// tried: each try runs a rule over the whole page, and a page may name one
// image thousands of times, or thousands of images.
constexpr size_t kPlacesTried = 4;
constexpr size_t kCandidatesTried = 12;
// The longest name offered for Pikora.ini.
constexpr size_t kMaxName = 60;

// A name that a line of Pikora.ini can hold: no "|", no control characters.
std::string CleanName(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.size() > kMaxName) out.resize(kMaxName);
  return out;
}

// A host as a name: without "www.".
std::string HostName(const std::string& host) {
  return host.rfind("www.", 0) == 0 ? host.substr(4) : host;
}

// Letters and digits of |text|, lower-cased: how names are compared.
std::string Letters(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// |part| of a title without what names the day's episode: "#812", "No. 5",
// "Episode 12", a number or date at its end.
std::string WithoutEpisode(std::string_view part) {
  std::string text(part);
  bool droppedNumber = false;
  const size_t hash = text.find('#');
  if (hash != std::string::npos && hash + 1 < text.size() &&
      std::isdigit(static_cast<unsigned char>(text[hash + 1]))) {
    text.resize(hash);
    droppedNumber = true;
  }
  for (;;) {
    while (!text.empty() && (text.back() == ' ' || text.back() == ',' || text.back() == '.' ||
                             text.back() == ':' || text.back() == '-' || text.back() == '/'))
      text.pop_back();
    const size_t word = text.find_last_of(' ');
    const std::string last = Letters(text.substr(word == std::string::npos ? 0 : word + 1));
    const bool number = !last.empty() && std::all_of(last.begin(), last.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
    const bool episodeWord = last == "no" || last == "episode" || last == "ep" || last == "issue" ||
                             last == "page" || last == "part" || last == "chapter" ||
                             last == "strip" || last == "comic";
    if (!number && !(episodeWord && droppedNumber)) break;
    droppedNumber = droppedNumber || number;
    if (word == std::string::npos) {
      text.clear();
      break;
    }
    text.resize(word);
  }
  return text;
}

// The site's name: og:site_name or application-name as the page gives it;
// else the part of the title that is the host's name ("Snowfall - Robot
// Brunch" on robotbrunch.com), or the title's first part ("xkcd: Snowed
// In", "Penny Arcade - Comic - Slush"), with the day's episode left out
// ("Robot Brunch #812"); else the host without "www.".
std::string StripName(const PageScan& scan, const HttpRequest& page) {
  for (const std::string* given : {&scan.siteName, &scan.applicationName}) {
    if (std::string name = CleanName(*given); !name.empty()) return name;
  }
  std::vector<std::string> parts{scan.title};
  for (std::string_view separator : {" - ", " | ", " – ", " — ", ": ", " :: ", " « ", " » "}) {
    std::vector<std::string> split;
    for (const std::string& part : parts) {
      size_t from = 0;
      for (size_t at; (at = part.find(separator, from)) != std::string::npos;
           from = at + separator.size())
        split.push_back(part.substr(from, at - from));
      split.push_back(part.substr(from));
    }
    parts = std::move(split);
  }
  const std::string host = Letters(HostName(page.host).substr(0, HostName(page.host).find('.')));
  for (const std::string& part : parts) {
    const std::string name = CleanName(WithoutEpisode(part));
    const std::string letters = Letters(name);
    if (letters.size() >= 3 && !host.empty() &&
        (host.find(letters) != std::string::npos || letters.find(host) != std::string::npos))
      return name;
  }
  for (const std::string& part : parts) {
    if (std::string name = CleanName(WithoutEpisode(part)); !Letters(name).empty()) return name;
  }
  return HostName(page.host);
}

// The rule's token: the name's letters and digits in capitals, and a word
// that says what the rule yields. It must not be taken for a date rule of
// another kind, nor hold the shipped page's own date token.
std::string Token(std::string_view name, std::string_view ending) {
  constexpr size_t kLongest = 16;
  std::string token;
  // Whole words while they fit; a host's name gives its first part
  // ("questionablecontent.net").
  std::string word;
  for (char c : std::string(name.substr(0, name.find('.'))) + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      continue;
    }
    if (word.empty()) continue;
    if (!token.empty() && token.size() + word.size() > kLongest) break;
    token += word.substr(0, kLongest + 8);
    word.clear();
  }
  if (token.empty()) token = "STRIP";
  if (token.rfind("SUNDAY", 0) == 0 || token.rfind("WEEKDAY", 0) == 0 ||
      token.find("DAYLONG") != std::string::npos)
    token = "THE" + token;
  return token + std::string(ending);
}

// |text| for a field of comics.ini or Pikora.ini: a "|" as "%7C", as in
// an address.
std::string EscapeField(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("%7C") : std::string(1, c);
  return out;
}

// The strip's line for Pikora.ini, in the shipped catalogue's style, with
// |image| (markup already escaped) as the image's address.
std::string CatalogueLine(const std::string& name, const std::string& pageUrl,
                          const std::string& image) {
  return name + "|<h3><a href=\"" + HtmlText(EscapeField(pageUrl)) + "\">" + HtmlText(name) +
         "</a></h3><p><img src=\"" + image + "\" alt=\"" + HtmlText(name) + " for DAYLONG\"></p>|Y";
}

// The HTML line of a catalogue line.
std::string HtmlOf(const std::string& catalogueLine) {
  const size_t first = catalogueLine.find('|');
  const size_t last = catalogueLine.rfind('|');
  return catalogueLine.substr(first + 1, last - first - 1);
}

// The address of the first image in |html|, as a browser reads it.
std::string ImageOf(const std::string& html) {
  for (const ImageRef& image : ScanPage(html).images) {
    if (image.source == ImageRef::Source::kImg) return image.value;
  }
  return "";
}

// The walk's steps for one rule whose page is already cut.
class OneCut final : public WalkSteps {
 public:
  explicit OneCut(std::string identifier) : identifier_(std::move(identifier)) {}
  StripCut Cut(size_t) override { return {true, identifier_, "", std::nullopt, ""}; }

 private:
  std::string identifier_;
};

// Runs the comics.ini line |ruleLine| on |page| as a run would, with the
// token it replaces put into |catalogueLine|'s HTML, and gives the address
// the day's page then shows; empty when the rule yields nothing.
std::string RunUrlRule(const std::string& ruleLine, const std::string& catalogueLine,
                       const std::string& page, const std::string& pageUrl) {
  std::vector<UrlRule> rules = ParseRules("URL|\n" + ruleLine + "\n").urlRules;
  if (rules.empty()) return "";
  rules.resize(1);
  std::string value;
  if (!CutPage(rules[0], page, pageUrl, &value)) return "";
  std::string html = HtmlOf(catalogueLine);
  OneCut steps(std::move(value));
  WalkTokens(html, rules, steps);
  return ImageOf(html);
}

std::string RunDateRule(const std::string& ruleLine, const std::string& catalogueLine,
                        std::time_t now) {
  std::vector<DateRule> rules = ParseRules(ruleLine + "\nURL|\n").dateRules;
  if (rules.empty()) return "";
  rules.resize(1);
  std::string html = HtmlOf(catalogueLine);
  ApplyDateRules(html, rules, BaseDate(now));
  return ImageOf(html);
}

// The longest run of letters and digits in |address|'s file name: text
// that every place naming it holds as written, escapes or not.
std::string FileNameKey(const std::string& address) {
  const size_t end = std::min(address.find_first_of("?#"), address.size());
  const size_t slash = address.rfind('/', end == 0 ? 0 : end - 1);
  std::string best, run;
  for (size_t i = slash == std::string::npos ? 0 : slash + 1; i <= end; ++i) {
    if (i < end && std::isalnum(static_cast<unsigned char>(address[i]))) {
      run += address[i];
      continue;
    }
    if (run.size() > best.size()) best = run;
    run.clear();
  }
  return best;
}

// The address the whole-address form cuts at each place a value begins,
// for the places whose text holds a key of |wanted| (see FileNameKey).
std::multimap<std::string, size_t> ValuesByAddress(const std::string& page, const PageScan& scan,
                                                   const std::string& pageUrl,
                                                   const std::vector<std::string>& wanted) {
  constexpr size_t kLongestValue = 2048;
  std::multimap<std::string, size_t> values;
  for (size_t start : scan.valueStarts) {
    if (start == 0) continue;
    const std::string_view text = std::string_view(page).substr(start, kLongestValue);
    const std::string_view value = text.substr(0, text.find_first_of("\"'<>\r\n"));
    if (std::none_of(wanted.begin(), wanted.end(), [&value](const std::string& key) {
          return value.find(key) != std::string_view::npos;
        }))
      continue;
    // The page from a little before the value on, with all of that as the
    // marker: found right at the value, with the attribute's name in front.
    const size_t from = start - std::min<size_t>(start, 64);
    const std::string_view rest = std::string_view(page).substr(from);
    std::string address;
    if (FindImageAddress(rest, rest.substr(0, start - from), pageUrl, &address))
      values.emplace(address, start);
  }
  return values;
}

struct Context {
  const std::string& page;
  const std::string& pageUrl;  // where the page came from in the end: what it resolves against
  std::time_t now;
  HttpRequest request;  // the address asked for: what the rule asks for
  std::string askedUrl;
  std::string name;
  PageScan scan;
  std::multimap<std::string, size_t> values;
};

// A comics.ini line of the whole-address form.
std::string WholeAddressRuleLine(const std::string& token, const std::string& host,
                                 const std::string& path, const std::string& marker) {
  return token + "|" + host + "|" + path + "|" + marker + std::string(kAddressFormSuffix);
}

// Where the value that begins at |start| ends: at its closing quote, or,
// unquoted, at a blank or ">".
size_t ValueEnd(std::string_view page, size_t start) {
  const char quote = start > 0 ? page[start - 1] : '\0';
  if (quote == '"' || quote == '\'') return page.find(quote, start);
  return page.find_first_of(" \t\r\n>", start);
}

// Markers for the whole-address cut of the value that begins at |start|,
// best first. A marker may end right before the value or inside it: behind
// a "/" of the address, or where its changing part begins (".../ggmain"
// before "20261214.jpg").
std::vector<Marker> MarkersInValue(const Context& c, size_t start) {
  std::vector<size_t> ends{start};
  const size_t end = ValueEnd(c.page, start);
  // Not inside "https://".
  const size_t scheme = c.page.substr(start, end - start).find("://");
  const size_t from = scheme == std::string::npos ? start : start + scheme + 3;
  for (size_t i = from; end != std::string_view::npos && i < end; ++i) {
    if (c.page[i] == '/' && i + 1 < end) ends.push_back(i + 1);
    if (c.scan.changing[i]) {
      ends.push_back(i);
      break;
    }
  }
  std::vector<Marker> markers;
  for (size_t at : ends) {
    for (Marker& marker : ChooseMarkers(c.page, c.scan.changing, at, kMarkersTried))
      markers.push_back(std::move(marker));
  }
  std::stable_sort(markers.begin(), markers.end(), Sturdier);
  return markers;
}

// The best whole-address rule for |candidate|: of the places that name it,
// the marker without changing text, then the shorter.
void AddUrlRule(const Context& c, Suggestion& s) {
  const std::string token = Token(c.name, "ID");
  const std::string catalogue = CatalogueLine(c.name, c.askedUrl, token);
  std::optional<Marker> best;
  std::string bestRule, bestResult;
  const auto [from, to] = c.values.equal_range(s.candidate.address);
  size_t places = 0;
  for (auto it = from; it != to && places < kPlacesTried; ++it, ++places) {
    for (const Marker& marker : MarkersInValue(c, it->second)) {
      const std::string rule =
          WholeAddressRuleLine(token, c.request.host, EscapeField(c.request.path), marker.text);
      const std::string result = RunUrlRule(rule, catalogue, c.page, c.pageUrl);
      if (result != s.candidate.address) continue;
      if (!best || Sturdier(marker, *best)) {
        best = marker;
        bestRule = rule;
        bestResult = result;
      }
      break;
    }
  }
  if (!best) return;
  s.urlRule = {bestRule, catalogue, bestResult};
  s.markerMayChange = best->holdsChangingText;
  s.markerOccurrences = best->occurrences;
}

// The best rule that cuts the file name's first part, up to its first ".",
// with the rest of the address in the catalogue line.
void AddIdRule(const Context& c, Suggestion& s) {
  const std::string token = Token(c.name, "ID");
  const std::string& address = s.candidate.address;
  std::optional<Marker> best;
  const auto [from, to] = c.values.equal_range(address);
  size_t places = 0;
  for (auto it = from; it != to && places < kPlacesTried; ++it, ++places) {
    const size_t start = it->second;
    const size_t end = ValueEnd(c.page, start);
    if (end == std::string_view::npos) continue;
    const std::string_view raw = std::string_view(c.page).substr(start, end - start);
    const size_t pathEnd = std::min(raw.find_first_of("?#"), raw.size());
    const size_t slash = raw.rfind('/', pathEnd == 0 ? 0 : pathEnd - 1);
    const size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = raw.find('.', cut);
    if (dot == std::string_view::npos || dot <= cut || dot >= pathEnd) continue;
    const std::string identifier(raw.substr(cut, dot - cut));
    const std::string suffix(raw.substr(dot));
    if (suffix.find('&') != std::string::npos || !address.ends_with(identifier + suffix)) continue;
    const std::string prefix =
        address.substr(0, address.size() - identifier.size() - suffix.size());
    const std::string catalogue = CatalogueLine(
        c.name, c.askedUrl, HtmlText(EscapeField(prefix)) + token + HtmlText(EscapeField(suffix)));
    for (const Marker& marker :
         ChooseMarkers(c.page, c.scan.changing, start + cut, kMarkersTried)) {
      const std::string rule =
          token + "|" + c.request.host + "|" + EscapeField(c.request.path) + "|" + marker.text;
      const std::string result = RunUrlRule(rule, catalogue, c.page, c.pageUrl);
      if (result != address) continue;
      if (!best || Sturdier(marker, *best)) {
        best = marker;
        s.idRule = {rule, catalogue, result};
      }
      break;
    }
  }
}

void AddDateRule(const Context& c, Suggestion& s) {
  const std::optional<DatePath> path = FindDatePath(s.candidate.address, BaseDate(c.now));
  if (!path) return;
  const std::string token = Token(c.name, "PATH");
  const std::string rule = token + "|" + std::to_string(path->dayOffset) + "|" + path->format;
  if (rule.find_first_of("\n\r") != std::string::npos ||
      path->format.find('|') != std::string::npos)
    return;
  const std::string catalogue = CatalogueLine(
      c.name, c.askedUrl,
      HtmlText(EscapeField(path->prefix)) + token + HtmlText(EscapeField(path->suffix)));
  const std::string result = RunDateRule(rule, catalogue, c.now);
  if (result == s.candidate.address) s.dateRule = {rule, catalogue, result};
}

}  // namespace

std::string HtmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

SuggestResult Suggest(const std::string& page, const std::string& askedUrl,
                      const std::string& pageUrl, std::time_t now, size_t count) {
  SuggestResult result;
  result.askedUrl = askedUrl;
  result.pageUrl = pageUrl;
  Context c{page, pageUrl, now, {}, {}, {}, ScanPage(page), {}};
  HttpRequest fetched;
  if (!ParseHttpUrl(askedUrl, &c.request) || !ParseHttpUrl(pageUrl, &fetched)) return result;
  c.askedUrl = FormatHttpUrl(c.request);
  c.name = StripName(c.scan, c.request);
  result.name = c.name;
  const std::vector<Candidate> candidates = RankCandidates(c.scan, pageUrl);
  std::vector<std::string> keys;
  for (size_t i = 0; i < candidates.size() && i < kCandidatesTried; ++i)
    keys.push_back(FileNameKey(candidates[i].address));
  c.values = ValuesByAddress(page, c.scan, pageUrl, keys);
  result.candidates = candidates.size();
  for (size_t tried = 0; tried < candidates.size() && tried < kCandidatesTried; ++tried) {
    const Candidate& candidate = candidates[tried];
    if (result.suggestions.size() >= count) break;
    Suggestion s;
    s.candidate = candidate;
    AddUrlRule(c, s);
    if (s.urlRule.rule.empty() || s.markerMayChange) AddIdRule(c, s);
    AddDateRule(c, s);
    if (!s.urlRule.rule.empty() || !s.idRule.rule.empty() || !s.dateRule.rule.empty())
      result.suggestions.push_back(std::move(s));
  }
  return result;
}

std::string FormatSuggestions(const SuggestResult& result) {
  std::string out = "Rules for " + result.name + " from " + result.askedUrl + "\n";
  if (result.pageUrl != result.askedUrl) out += "(the page came from " + result.pageUrl + ")\n";
  HttpRequest asked;
  if (ParseHttpUrl(result.askedUrl, &asked) && asked.port != 0 &&
      asked.port != (asked.scheme == "https" ? 443 : 80))
    out += "(a rule names no port: a run asks for the page on port 80)\n";
  int number = 0;
  std::string failed;
  for (const Suggestion& s : result.suggestions) {
    if (!s.failure.empty()) {
      failed += "   " + s.candidate.address + ": " + s.failure + "\n";
      continue;
    }
    out += "\n" + std::to_string(++number) + ". " + s.candidate.address + "\n";
    std::string reasons;
    for (const std::string& reason : s.candidate.reasons)
      reasons += (reasons.empty() ? "" : ", ") + reason;
    if (!reasons.empty()) out += "   found as:   " + reasons + "\n";
    if (!s.image.empty()) out += "   image:      " + s.image + "\n";
    if (!s.urlRule.rule.empty()) {
      out += "   comics.ini: " + s.urlRule.rule + "\n";
      out += "   Pikora.ini: " + s.urlRule.catalogue + "\n";
      out += "   check:      the rule gives " + s.urlRule.result + "\n";
      if (s.markerMayChange)
        out += "   note:       the marker holds text that may change from day to day\n";
      if (s.markerOccurrences > 1)
        out += "   note:       the marker occurs " + std::to_string(s.markerOccurrences) +
               " times on the page; a run takes the first, which is this image\n";
    }
    if (!s.idRule.rule.empty()) {
      out += std::string(s.urlRule.rule.empty() ? "   A rule" : "   Or a rule") +
             " that cuts only the identifier, up to the next \".\" (right while the\n"
             "   site keeps the address's other parts):\n";
      out += "   comics.ini: " + s.idRule.rule + "\n";
      out += "   Pikora.ini: " + s.idRule.catalogue + "\n";
      out += "   check:      the rule gives " + s.idRule.result + "\n";
    }
    if (!s.dateRule.rule.empty()) {
      out +=
          "   Or, without a fetch, a date rule (above the URL| line; right while the site\n"
          "   names each day's strip by its date):\n";
      out += "   comics.ini: " + s.dateRule.rule + "\n";
      out += "   Pikora.ini: " + s.dateRule.catalogue + "\n";
      out += "   check:      today the rule gives " + s.dateRule.result + "\n";
    }
  }
  if (!failed.empty()) out += "\nLeft out, as their image is no strip:\n" + failed;
  return out;
}

}  // namespace funnex::suggest
