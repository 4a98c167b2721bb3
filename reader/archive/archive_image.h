#pragma once

// What the archive takes as a strip's image, and the file name it gets.

#include <set>
#include <string>
#include <string_view>

namespace funnex {

// Images larger than this are not archived; the page keeps their address.
constexpr size_t kMaxArchiveImageBytes = 8u << 20;

// The file name extension of the image kind |bytes| begin with: "png",
// "jpg", "gif" or "webp"; empty for anything else.
std::string_view ImageKind(std::string_view bytes);

// True when |address| is where a strip's page put the word a failed
// identifier becomes, "NotFound": the whole address (a picture of that name
// in the comics directory stands in for the strip), or a whole segment,
// file name or query value of it ("https://site/comics/NotFound.png").
// Such an image is no strip of the day, whatever answers for it.
bool IsStripPlaceholder(std::string_view address);

// A file name for the image at |address| (an http(s) address or a relative
// path), of |kind|: the address's last path segment, query and fragment
// left out and percent escapes read, kept to letters, digits, "-", "_" and
// inner dots, at most 80 characters, never empty, and ending in ".<kind>"
// unless it ends in an extension that names the same kind. It never names
// a parent or hidden file, nor a Windows device.
std::string ImageFileName(std::string_view address, std::string_view kind);

// |name|, or, when a name in |taken| already matches it without regard to
// case, the first of "stem-2.ext", "stem-3.ext", ... that none matches.
// |taken| holds lower-case names; the chosen name's lower case is added.
std::string UniqueFileName(const std::string& name, std::set<std::string>* taken);

}  // namespace funnex
