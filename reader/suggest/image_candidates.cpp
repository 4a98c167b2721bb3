#include "reader/suggest/image_candidates.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>

#include "common/text_util.h"
#include "reader/suggest/script_value.h"
#include "web/web_address.h"

namespace funnex::suggest {
namespace {

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

using comics::Lower;

bool HasWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> list) {
  for (const std::string& word : words) {
    if (std::find(list.begin(), list.end(), word) != list.end()) return true;
  }
  return false;
}

bool HasPart(std::string_view text, std::initializer_list<std::string_view> list) {
  for (std::string_view part : list) {
    if (text.find(part) != std::string_view::npos) return true;
  }
  return false;
}

// An address's path, lower-cased, without its query, and its last segment.
struct AddressPath {
  std::string path;
  std::string fileName;
};

AddressPath PathOf(const std::string& address) {
  AddressPath out;
  HttpRequest request;
  if (!ParseHttpUrl(address, &request)) return out;
  out.path = Lower(request.path.substr(0, request.path.find('?')));
  out.fileName = out.path.substr(out.path.rfind('/') + 1);
  return out;
}

bool IsPlausibleDate(std::string_view digits) {
  const int year = std::stoi(std::string(digits.substr(0, 4)));
  const int month = std::stoi(std::string(digits.substr(4, 2)));
  const int day = std::stoi(std::string(digits.substr(6, 2)));
  return year >= 1980 && year <= 2100 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The file name holds a date (20261214, 2026-12-14, 2026_12_14).
bool HasDate(std::string_view name) {
  std::string digits;
  for (size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '\0';
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      continue;
    }
    // Separators inside a date keep it going.
    if ((c == '-' || c == '_') && (digits.size() == 4 || digits.size() == 6)) continue;
    if (digits.size() == 8 && IsPlausibleDate(digits)) return true;
    digits.clear();
  }
  return false;
}

bool HasNumber(std::string_view name) {
  size_t run = 0;
  for (char c : name) {
    run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

// Why an address is no comic whatever names it; empty when it may be one.
bool IsDecoyAddress(const AddressPath& p, const std::set<std::string>& variants,
                    const std::string& address) {
  if (variants.count(address) != 0) return true;
  const std::vector<std::string> words = NameWords(p.fileName);
  if (HasWord(words, {"2x", "3x"})) return true;  // image@2x.png, image_2x.png
  if (p.fileName.ends_with(".ico") || p.fileName.ends_with(".svg")) return true;
  if (HasPart(p.path, {"logo", "icon", "thumb", "header", "banner", "sprite", "avatar", "pixel",
                       "spacer", "emoji"}))
    return true;
  return HasWord(NameWords(p.path),
                 {"og", "social", "share", "button", "buttons", "badge", "default", "placeholder",
                  "blank", "ad", "ads", "masthead", "tracking", "beacon", "1x1"});
}

bool IsNavigationWord(const std::vector<std::string>& words) {
  return HasWord(
      words, {"previous", "prev", "next", "first", "last", "random", "archive", "archives", "rss",
              "feed", "back", "forward", "oldest", "newest", "home", "arrow", "nav"});
}

// The class names of |value| that say what its element is. Publishing
// systems add classes that describe a post instead, from its tags and
// categories ("tag-ads", "category-news") and its properties
// ("has-post-thumbnail", "format-image"): they say nothing of the element.
std::string OwnClassNames(const std::string& value) {
  static constexpr std::string_view kDescriptive[] = {
      "tag-", "category-", "has-", "format-", "status-", "type-", "post_format-"};
  std::string own;
  size_t at = 0;
  while (at < value.size()) {
    const size_t end = std::min(value.find_first_of(" \t\n", at), value.size());
    const std::string_view name = std::string_view(value).substr(at, end - at);
    const bool descriptive = std::any_of(std::begin(kDescriptive), std::end(kDescriptive),
                                         [&](std::string_view p) { return name.starts_with(p); });
    if (!descriptive && !name.empty()) own.append(name).push_back(' ');
    at = end + 1;
  }
  return own;
}

bool IsDecoyContainer(const std::string& value) {
  return HasWord(
      NameWords(OwnClassNames(value)),
      {"nav",        "navigation", "navbar",     "menu",        "header",     "footer",
       "sidebar",    "masthead",   "topbar",     "banner",      "logo",       "social",
       "share",      "related",    "more",       "recent",      "thumbs",     "thumbnail",
       "thumbnails", "avatar",     "ad",         "ads",         "advert",     "sponsor",
       "promo",      "widget",     "breadcrumb", "breadcrumbs", "pagination", "pager",
       "comments",   "author",     "profile"});
}

bool IsComicName(const std::string& value) {
  return HasPart(Lower(value), {"comic", "strip", "cartoon"});
}

// What the page tells about its <img> elements as a whole.
struct PageImages {
  long largestArea = -1;    // the largest declared width times height
  bool mainJsonLd = false;  // some JSON-LD image belongs to the page's main item
};

long DeclaredArea(const ImageRef& image) {
  if (image.width < 0 || image.height < 0) return -1;
  return static_cast<long>(image.width) * image.height;
}

bool DeclaredLarge(const ImageRef& image) { return image.width >= 400 || image.height >= 300; }

// Whether an <img> inside a link is the link's label for another page: a
// small image, or one whose text, file name or link reads as navigation.
// A link around the page's largest image, or one declared large, is the
// strip turning the page (the Webcomic and ComicEasel plugins do this).
bool IsNavigation(const ImageRef& image, const AddressPath& p, const PageImages& page) {
  if (!image.inLink) return false;
  const long area = DeclaredArea(image);
  if (DeclaredLarge(image) || (area > 0 && area == page.largestArea)) return false;
  if (IsNavigationWord(NameWords(image.alt)) || IsNavigationWord(NameWords(p.fileName)))
    return true;
  // A link named "next" around an image in an element named for the comic.
  return IsNavigationWord(NameWords(image.link)) &&
         std::none_of(image.containers.begin(), image.containers.end(), IsComicName);
}

// Whether this one reference to an image is a decoy.
bool IsDecoyRef(const ImageRef& image, const AddressPath& p, const PageImages& page) {
  const bool tiny =
      (image.width >= 0 && image.width <= 2) || (image.height >= 0 && image.height <= 2);
  const bool small =
      (image.width >= 0 && image.width < 100 && image.height >= 0 && image.height < 100) ||
      (image.width >= 0 && image.width < 50) || (image.height >= 0 && image.height < 50);
  if (tiny || small) return true;
  if (image.source != ImageRef::Source::kImg) return false;
  if (image.inPageFrame) return true;
  for (const std::string& container : image.containers) {
    if (IsDecoyContainer(container)) return true;
  }
  const std::vector<std::string> altWords = NameWords(image.alt);
  if (HasWord(altWords, {"logo", "icon"})) return true;
  return IsNavigation(image, p, page);
}

enum Feature {
  kMeta,         // og:image or twitter:image
  kJsonLd,       // a JSON-LD image
  kContainer,    // an <img> in an element whose id or class names a comic
  kFolder,       // a folder named for comics
  kDate,         // a date in the file name
  kNumber,       // a running number in the file name
  kLarge,        // declared large
  kHoverText,    // an <img> with a title
  kMainContent,  // an <img> in the page's <article> or <main>
  kComicText,    // an <img> whose alt or title says it is a comic
  kMainItem,     // an image of the JSON-LD item the page is about
  kFeatureCount
};
constexpr int kWeights[kFeatureCount] = {2, 2, 3, 2, 2, 1, 2, 1, 1, 2, 2};

struct Tally {
  size_t order = 0;
  bool decoysOnly = true;
  bool features[kFeatureCount] = {};
  std::set<ImageRef::Source> sources;
  std::vector<std::string> reasons;
};

void AddReason(Tally& tally, Feature feature, std::string reason) {
  if (tally.features[feature]) return;
  tally.features[feature] = true;
  tally.reasons.push_back(std::move(reason));
}

void Count(const ImageRef& image, const AddressPath& p, const PageImages& page, Tally& tally) {
  switch (image.source) {
    case ImageRef::Source::kOpenGraph:
      AddReason(tally, kMeta, "og:image");
      break;
    case ImageRef::Source::kTwitter:
      AddReason(tally, kMeta, "twitter:image");
      break;
    case ImageRef::Source::kJsonLd:
      // Where the page marks its main item, the other items' images (a
      // site-wide splash, a series' cover) count for nothing.
      if (image.mainItem) {
        AddReason(tally, kMainItem, "JSON-LD image of the page's main item");
      } else if (!page.mainJsonLd) {
        AddReason(tally, kJsonLd, "JSON-LD image");
      }
      break;
    case ImageRef::Source::kScript:
      if (tally.sources.count(ImageRef::Source::kScript) == 0)
        tally.reasons.push_back("quoted in a script");
      break;
    case ImageRef::Source::kImg: {
      const auto comic =
          std::find_if(image.containers.begin(), image.containers.end(), IsComicName);
      if (comic != image.containers.end()) {
        AddReason(tally, kContainer, "<img> in \"" + *comic + "\"");
      } else if (tally.sources.count(ImageRef::Source::kImg) == 0) {
        tally.reasons.push_back("<img>");
      }
      if (image.hasTitle) AddReason(tally, kHoverText, "with hover text");
      if (image.inMainContent) AddReason(tally, kMainContent, "in the page's main content");
      if (IsComicName(image.alt) || IsComicName(image.title))
        AddReason(tally, kComicText, "its text names a comic");
      break;
    }
  }
  tally.sources.insert(image.source);
  const std::string folder = p.path.substr(0, p.path.size() - p.fileName.size());
  if (HasWord(NameWords(folder), {"comic", "comics", "strip", "strips", "cartoon", "cartoons"}))
    AddReason(tally, kFolder, "in a comics folder");
  if (HasDate(p.fileName)) {
    AddReason(tally, kDate, "a date in its name");
  } else if (HasNumber(p.fileName)) {
    AddReason(tally, kNumber, "a number in its name");
  }
  if (image.width >= 400 || image.height >= 300)
    AddReason(tally, kLarge,
              "declared " + std::to_string(image.width) + "x" + std::to_string(image.height));
}

}  // namespace

std::vector<std::string> NameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool boundary = !word.empty() && std::isupper(static_cast<unsigned char>(c)) &&
                          std::islower(static_cast<unsigned char>(name[i - 1]));
    if (!IsAlnum(c) || boundary) {
      if (!word.empty()) words.push_back(Lower(word));
      word.clear();
    }
    if (IsAlnum(c)) word += c;
  }
  if (!word.empty()) words.push_back(Lower(word));
  return words;
}

// The name of the whole image that |fileName| is a numbered panel of
// ("2026-p1.jpg", "2026_panel2.png" and "2026-3.gif" are panels of
// "2026"), without its extension; empty when it names no panel.
std::string PanelOf(const std::string& fileName) {
  std::string stem = fileName.substr(0, fileName.rfind('.'));
  size_t digits = stem.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
  if (digits == stem.size() || stem.size() - digits > 2) return "";
  stem.resize(digits);
  for (std::string_view mark : {"panel", "p"}) {
    if (stem.size() > mark.size() && Lower(stem.substr(stem.size() - mark.size())) == mark) {
      stem.resize(stem.size() - mark.size());
      break;
    }
  }
  if (stem.empty() || (stem.back() != '-' && stem.back() != '_')) return "";
  stem.pop_back();
  return stem;
}

// Leaves out the panels of a strip that the page also names whole: a site
// that shows its strip panel by panel names the whole strip for sharing.
void DropPanelsOfWholeImages(std::map<std::string, Tally>* tallies) {
  std::set<std::string> wholes;
  for (const auto& [address, tally] : *tallies) {
    if (tally.decoysOnly) continue;
    const std::string name = PathOf(address).fileName;
    wholes.insert(name.substr(0, name.rfind('.')));
  }
  for (auto& [address, tally] : *tallies) {
    const std::string whole = PanelOf(PathOf(address).fileName);
    if (!whole.empty() && wholes.count(whole) != 0) tally.decoysOnly = true;
  }
}

std::vector<Candidate> RankCandidates(const PageScan& scan, std::string_view pageUrl) {
  std::set<std::string> variants;
  for (const std::string& variant : scan.variants) {
    std::string absolute;
    if (ResolveHttpUrl(pageUrl, variant, &absolute)) variants.insert(absolute);
  }
  PageImages page;
  for (const ImageRef& image : scan.images) {
    if (image.source == ImageRef::Source::kImg)
      page.largestArea = std::max(page.largestArea, DeclaredArea(image));
    page.mainJsonLd = page.mainJsonLd || image.mainItem;
  }
  std::map<std::string, Tally> tallies;
  for (const ImageRef& image : scan.images) {
    std::string address;
    if (!ResolveHttpUrl(pageUrl, image.value, &address) || !IsWellFormedHttpAddress(address))
      continue;
    const AddressPath p = PathOf(address);
    auto [it, added] = tallies.try_emplace(address);
    Tally& tally = it->second;
    if (added) tally.order = tallies.size();
    if (IsDecoyAddress(p, variants, address) || IsDecoyRef(image, p, page)) continue;
    tally.decoysOnly = false;
    Count(image, p, page, tally);
  }
  DropPanelsOfWholeImages(&tallies);
  std::vector<std::pair<size_t, Candidate>> ranked;
  for (auto& [address, tally] : tallies) {
    if (tally.decoysOnly) continue;
    Candidate candidate;
    candidate.address = address;
    for (int f = 0; f < kFeatureCount; ++f) candidate.score += tally.features[f] ? kWeights[f] : 0;
    candidate.score += static_cast<int>(tally.sources.size()) - 1;  // places that agree
    // An image that only the page's description names, and no part of the
    // page shows, is often a card made for sharing.
    if (tally.sources.count(ImageRef::Source::kImg) == 0 &&
        tally.sources.count(ImageRef::Source::kScript) == 0)
      candidate.score -= 1;
    candidate.reasons = std::move(tally.reasons);
    ranked.emplace_back(tally.order, std::move(candidate));
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.second.score != b.second.score) return a.second.score > b.second.score;
    return a.first < b.first;
  });
  std::vector<Candidate> out;
  for (auto& [order, candidate] : ranked) out.push_back(std::move(candidate));
  return out;
}

}  // namespace funnex::suggest
