#pragma once

// Files the day's page in the archive: the images it shows are fetched (or,
// for a relative address, copied from the comics directory), checked and
// kept beside a copy of the page that shows them from disk.

#include <ctime>
#include <string>
#include <string_view>

#include "reader/core/run_access.h"
#include "web/http_client.h"

namespace funnex {

// One image for the archive: its bytes and kind, or why it is not kept.
struct ArchiveImage {
  std::string bytes;
  std::string_view kind;  // ImageKind's; empty when the image is not kept
  std::string problem;    // why not, for the page's note: "HTTP 404", ...
};

// Checks what a fetch or a file gave: a whole body no larger than the cap,
// that begins as a PNG, JPEG, GIF or WebP image does.
ArchiveImage CheckImage(std::string bytes, bool whole);

// Fetches the image of |request| for the run of |access|, with a second try
// as its retry policy allows and asking only whether it changed when its
// cache holds it: status 200 and CheckImage's checks. Nothing is asked once
// the run is abandoned, and running out of memory keeps no image. Safe to
// call from several threads at once.
ArchiveImage FetchArchiveImage(const RunAccess& access, const HttpRequest& request) noexcept;

// Reads the image at |relativePath| (a page's relative src) from the comics
// directory. A path that is absolute, names a parent folder or carries a
// query is not read.
ArchiveImage ReadLocalImage(std::string_view relativePath);

// The note put behind an image the archive did not keep; |problem| is one
// of this file's own texts, which need no escaping.
std::string NotArchivedNote(const std::string& problem);
// The mark put behind an image identical to one of the day before.
constexpr char kSameAsYesterday[] = "<small class=\"archive-same\"> same as yesterday</small>";

class EarlyImages;

// Files |page| (the day's page as written to comic_out.htm) under |day| in
// the settings' archive, keeping its number of days counted back from
// |today|, with the run's fetches side by side within the settings' limits.
// The images that |early| (may be null) asked for while the page was made
// are taken from it; the others are fetched now.
// Reports in lines, and in a box when the archive can't be written.
// Returns true when the day was filed. An abandoned run files nothing.
bool ArchiveDay(const RunAccess& access, const std::string& page, long day, long today,
                std::time_t now, EarlyImages* early = nullptr);

}  // namespace funnex
