#include "reader/archive/archive.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "common/text_file.h"
#include "reader/archive/archive_image.h"
#include "reader/archive/archive_markup.h"
#include "reader/archive/archive_pages.h"
#include "reader/archive/archive_store.h"
#include "reader/archive/early_images.h"
#include "reader/core/image_size.h"
#include "reader/core/run_day.h"
#include "reader/fetch/conditional_fetch.h"
#include "reader/fetch/fetch_pool.h"
#include "web/web_address.h"

namespace funnex {
namespace {

namespace fs = std::filesystem;

// What a failed strip's image becomes on the day's page.
constexpr char kNoStripNote[] =
    "<small class=\"archive-note\">(no strip was found this day)</small>";

const std::string kTooLarge = "larger than " + std::to_string(kMaxArchiveImageBytes >> 20) + " MB";

bool IsAbandoned(const ReaderSettings& settings) {
  return settings.abandoned != nullptr && settings.abandoned->load();
}

// A relative address that names a file below the comics directory.
bool IsLocalPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\' ||
      path.find_first_of(":?#") != std::string_view::npos) {
    return false;
  }
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find_first_of("/\\", at);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(at, end - at) == "..") return false;
    at = end + 1;
  }
  return true;
}

// One distinct image address of the page and what became of it.
struct PageImage {
  std::string address;
  bool remote = false;
  HttpRequest request;
  ArchiveImage image;
};

constexpr size_t kLeftAlone = SIZE_MAX;
constexpr size_t kPlaceholder = SIZE_MAX - 1;

// The page's images, one per address; |slots| maps each source to its
// image, or to kLeftAlone for an address the archive leaves alone, or to
// kPlaceholder for a failed strip's.
std::vector<PageImage> PlanImages(const std::vector<ImageSource>& sources,
                                  std::vector<size_t>* slots) {
  std::vector<PageImage> images;
  std::map<std::string, size_t> seen;
  for (const ImageSource& source : sources) {
    if (IsStripPlaceholder(source.address)) {
      slots->push_back(kPlaceholder);
      continue;
    }
    PageImage image;
    image.address = source.address;
    image.remote = ParseHttpUrl(source.address, &image.request);
    if (!image.remote && !IsLocalPath(source.address)) {
      slots->push_back(kLeftAlone);
      continue;
    }
    auto [at, added] = seen.emplace(source.address, images.size());
    if (added) images.push_back(std::move(image));
    slots->push_back(at->second);
  }
  return images;
}

// Fetches the remote images side by side and reads the local ones. An
// image |early| fetched during the walk is taken from it; the others are
// fetched now, on |early|'s pool when there is one.
void GatherImages(const RunAccess& access, EarlyImages* early, std::vector<PageImage>* images) {
  const ReaderSettings& settings = access.settings;
  std::unique_ptr<FetchPool> ownPool;
  if (early == nullptr) {
    ownPool = std::make_unique<FetchPool>(settings.maxFetchesInFlight, settings.maxFetchesPerHost);
  }
  FetchPool& pool = early != nullptr ? early->pool() : *ownPool;
  std::vector<FetchPool::Ticket> tickets;
  for (PageImage& image : *images) {
    if (!image.remote || (early != nullptr && early->Asked(image.address))) continue;
    tickets.push_back(pool.Add(image.request.host, [&access, &image] {
      image.image = FetchArchiveImage(access, image.request);
    }));
  }
  for (PageImage& image : *images) {
    if (!image.remote) image.image = ReadLocalImage(image.address);
  }
  for (PageImage& image : *images) {
    if (image.remote && early != nullptr) early->Take(image.address, &image.image);
  }
  for (FetchPool::Ticket ticket : tickets) pool.Wait(ticket);
}

// The bytes of the images filed for |day|, for the "same as yesterday" mark.
std::vector<std::string> ImagesOf(const ArchiveStore& store, long day) {
  std::vector<std::string> images;
  const std::vector<long> whole = store.WholeDays();
  if (std::find(whole.begin(), whole.end(), day) == whole.end()) return images;
  for (const std::string& name : store.DayFiles(day)) {
    std::string bytes;
    if (comics::ReadWholeFile((store.dir() / DayName(day) / name).string(), &bytes)) {
      images.push_back(std::move(bytes));
    }
  }
  return images;
}

// Why a day of which no image was kept is not filed.
std::string NothingToFile(size_t images, size_t failedStrips) {
  if (images > 0) {
    return "none of the page's " + std::to_string(images) + " images could be fetched as a strip";
  }
  if (failedStrips > 0) return "no strip was found";
  return "the page shows no strip image";
}

// Names the kept images of |images| into |*files|, and says for each image
// what its tag becomes: the copy's address and maybe the "same as
// yesterday" mark, or, for an image not kept, the site's address and a note.
std::vector<ImageEdit> NameImages(const ArchiveStore& store, long day,
                                  const std::vector<PageImage>& images,
                                  std::vector<ArchivedFile>* files, RunHost& host) {
  std::set<std::string> taken;
  for (const std::string& name : store.ForeignNames(day)) taken.insert(name);
  const std::vector<std::string> yesterday = ImagesOf(store, day - 1);
  std::vector<ImageEdit> edits(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const ArchiveImage& image = images[i].image;
    if (image.kind.empty()) {
      edits[i].after = NotArchivedNote(image.problem);
      host.InsertLine("Not archived: " + images[i].address + " (" + image.problem + ")");
      continue;
    }
    const std::string name = UniqueFileName(ImageFileName(images[i].address, image.kind), &taken);
    edits[i].src = DayName(day) + "/" + name;
    if (std::find(yesterday.begin(), yesterday.end(), image.bytes) != yesterday.end()) {
      edits[i].after = kSameAsYesterday;
    }
    files->push_back({name, image.bytes});
  }
  return edits;
}

void ReportFailure(RunHost& host, const std::string& what) {
  host.ShowMessage("Error Message", "The day's strips were not archived: " + what);
}

// The page's links to files of the comics directory lead nowhere from the
// archive: they are left out, their text kept.
std::vector<ImageEdit> LinkEdits(const std::vector<ImageSource>& links) {
  std::vector<ImageEdit> edits(links.size());
  for (size_t i = 0; i < links.size(); ++i) {
    const std::string& href = links[i].address;
    if (href.empty() || href[0] == '#' || href[0] == '/' || href[0] == '\\') continue;
    // A scheme ("https:", "mailto:") stands before any "/", "?" or "#".
    const size_t colon = href.find(':');
    if (colon != std::string::npos && href.find_first_of("/?#") > colon) continue;
    edits[i].tag = "<a>";
  }
  return edits;
}

// The day's page as filed: images pointed at the copies or noted, failed
// strips' placeholders replaced by a note, links into the comics directory
// left out.
std::string EditDayPage(const std::string& page, const std::vector<ImageSource>& sources,
                        const std::vector<size_t>& slots,
                        const std::vector<ImageEdit>& imageEdits) {
  std::vector<std::pair<ImageSource, ImageEdit>> all;
  for (size_t i = 0; i < sources.size(); ++i) {
    ImageEdit edit;
    if (slots[i] == kPlaceholder) {
      edit.tag = kNoStripNote;
    } else if (slots[i] != kLeftAlone) {
      edit = imageEdits[slots[i]];
    }
    all.emplace_back(sources[i], std::move(edit));
  }
  const std::vector<ImageSource> links = FindLinks(page);
  const std::vector<ImageEdit> linkEdits = LinkEdits(links);
  for (size_t i = 0; i < links.size(); ++i) all.emplace_back(links[i], linkEdits[i]);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.first.tagBegin < b.first.tagBegin;
  });
  std::vector<ImageSource> tags;
  std::vector<ImageEdit> edits;
  for (auto& [tag, edit] : all) {
    tags.push_back(std::move(tag));
    edits.push_back(std::move(edit));
  }
  return EditImages(page, tags, edits);
}

}  // namespace

ArchiveImage CheckImage(std::string bytes, bool whole) {
  ArchiveImage image;
  const std::optional<ImageSize> size = ReadImageSize(bytes);
  if (bytes.size() > kMaxArchiveImageBytes) {
    image.problem = kTooLarge;
  } else if (!whole) {
    image.problem = "the download broke off";
  } else if (bytes.empty()) {
    image.problem = "empty";
  } else if (ImageKind(bytes).empty()) {
    image.problem = "not a PNG, JPEG, GIF or WebP image";
  } else if (!size) {
    image.problem = "a broken image: its header gives no size";
  } else if (const std::string cause = NotAStripCause(*size); !cause.empty()) {
    image.problem = cause;
  } else {
    image.kind = ImageKind(bytes);
    image.bytes = std::move(bytes);
  }
  return image;
}

namespace {

// What an answer to an image's request gives: the image, or why not.
ArchiveImage CheckedAnswer(const FetchOutcome& outcome, std::string bytes) {
  ArchiveImage image;
  if (!outcome.sent) {
    image.problem = "no answer";
  } else if (outcome.status != 200) {
    image.problem = "HTTP " + std::to_string(outcome.status);
  } else if (outcome.error == FetchError::kTooLarge ||
             outcome.contentLength > static_cast<long long>(kMaxArchiveImageBytes)) {
    image.problem = kTooLarge;
  } else {
    image = CheckImage(std::move(bytes), outcome.complete());
  }
  return image;
}

}  // namespace

ArchiveImage FetchArchiveImage(const RunAccess& access, const HttpRequest& request) noexcept {
  ArchiveImage image;
  const std::atomic<bool>* abandoned = access.settings.abandoned;
  if (abandoned != nullptr && abandoned->load()) {
    image.problem = "no answer";
    return image;
  }
  try {
    std::string bytes;
    const FetchOutcome outcome = FetchImage(access.web, request, access.cache, access.retry, &bytes,
                                            kMaxArchiveImageBytes + 1);
    image = CheckedAnswer(outcome, std::move(bytes));
  } catch (...) {  // out of memory: the image is not kept
    image = ArchiveImage();
    image.problem = "out of memory";
  }
  return image;
}

ArchiveImage ReadLocalImage(std::string_view relativePath) {
  ArchiveImage image;
  std::error_code ec;
  const fs::path path{std::string(relativePath)};
  if (!IsLocalPath(relativePath) || !fs::is_regular_file(path, ec)) {
    image.problem = "no such file";
    return image;
  }
  if (fs::file_size(path, ec) > kMaxArchiveImageBytes) {
    image.problem = kTooLarge;
    return image;
  }
  std::string bytes;
  const bool read = comics::ReadWholeFile(path.string(), &bytes);
  return CheckImage(std::move(bytes), read);
}

std::string NotArchivedNote(const std::string& problem) {
  return "<small class=\"archive-note\"> not archived (" + problem +
         "): shown from its site</small>";
}

bool ArchiveDay(const RunAccess& access, const std::string& page, long day, long today,
                std::time_t now, EarlyImages* early) {
  const ReaderSettings& settings = access.settings;
  RunHost& host = access.host;
  ArchiveStore store(settings.archiveDir);
  std::string error;
  if (!store.Open(&error)) {
    ReportFailure(host, error);
    return false;
  }
  const std::vector<ImageSource> sources = FindImageSources(page);
  std::vector<size_t> slots;
  std::vector<PageImage> images = PlanImages(sources, &slots);
  GatherImages(access, early, &images);
  if (IsAbandoned(settings)) return false;

  std::vector<ArchivedFile> files;
  const std::vector<ImageEdit> edits = NameImages(store, day, images, &files, host);
  if (files.empty()) {
    // A day of no strips is no day to keep; an earlier filing of it stays.
    const size_t failed = static_cast<size_t>(std::count(slots.begin(), slots.end(), kPlaceholder));
    ReportFailure(host, NothingToFile(images.size(), failed));
    return false;
  }
  std::string dayPage = DayPage(EditDayPage(page, sources, slots, edits), day);

  // The days that stay, and so the day's neighbours, are known before it is
  // written, so its page is written once.
  std::vector<long> old, kept;
  for (long filed : store.WholeDays()) {
    if (filed == day) continue;
    const bool tooOld = settings.keepDays > 0 && filed <= std::max(today, day) - settings.keepDays;
    (tooOld ? old : kept).push_back(filed);
  }
  const auto after = std::upper_bound(kept.begin(), kept.end(), day);
  SetDayNavigation(&dayPage, after == kept.begin() ? std::nullopt : std::optional(*(after - 1)),
                   after == kept.end() ? std::nullopt : std::optional(*after));

  if (IsAbandoned(settings) || !store.FileDay(day, files, dayPage, now, &error)) {
    if (!IsAbandoned(settings)) ReportFailure(host, error);
    return false;
  }
  store.RemoveDays(old, now);
  store.LinkDays();
  if (!store.WriteIndexAndFeed(now, std::vector<long>(), &error)) {
    ReportFailure(host, error);
    return false;
  }
  std::error_code ec;
  const fs::path dayPath = fs::absolute(store.dir() / (DayName(day) + ".htm"), ec);
  host.InsertLine("Archived " + std::to_string(files.size()) + " of " +
                  std::to_string(images.size()) + " images in " + dayPath.string());
  return true;
}

}  // namespace funnex
