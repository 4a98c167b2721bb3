#pragma once

// The size of an image read from its header, without decoding it, and the
// judgement whether an image of that size can be a strip at all.

#include <optional>
#include <string>
#include <string_view>

namespace funnex {

struct ImageSize {
  std::string_view kind;  // "PNG", "JPEG", "GIF" or "WebP"
  int width = 0;
  int height = 0;
};

// The kind and pixel size that the first bytes of a PNG, GIF, JPEG or WebP
// file declare. Nothing for any other kind, or when |bytes| end before the
// size, or the size is zero. A JPEG's size stands in its first frame header,
// which may follow long metadata: callers that read only the first bytes of
// an image pass at least kImageSizeBytes.
std::optional<ImageSize> ReadImageSize(std::string_view bytes);

// Bytes of an image's start that hold its size in all but JPEGs with very
// long metadata.
constexpr size_t kImageSizeBytes = 64 * 1024;

// Strips are at least this wide and high; the icons, arrows, buttons and
// tracking pixels found beside strips are smaller on one side.
constexpr int kMinStripWidth = 200;
constexpr int kMinStripHeight = 120;

// Why an image of |size| is no strip ("a 16 by 16 pixel image, too small to
// be a strip"); empty when it may be one.
std::string NotAStripCause(const ImageSize& size);

}  // namespace funnex
