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
// tracking pixels found beside strips are smaller on one side. Chosen from
// real images:
// - strips, all kept: daily newspaper strips 900 by 283 (Arcamax's Baby
//   Blues and Zits), the smallest syndicated web size 525 wide, about 165
//   high at a daily strip's 14 by 4.5 shape (Comics Kingdom), Dinosaur
//   Comics 735 by 500, single panels 504 by 504 (Savage Chickens), upright
//   pages 768 by 960 (War and Peas) and 900 by 1200 (Extra Ordinary),
//   vertical webtoons some 700 wide and thousands high;
// - decoys, all refused: tracking pixels 1 by 1, favicons 16 to 48,
//   "previous"/"next" arrows 16 to 48 square, touch icons 180 and 192
//   square, WordPress thumbnails 150 by 150, site logos 185 by 83 (xkcd)
//   and 180 wide (MonkeyUser), banners 468 by 60 and 728 by 90, skyscraper
//   ads 120 and 160 wide.
// A social card (1200 by 630) or a large logo passes: size alone can't
// tell those from a strip.
constexpr int kMinStripWidth = 200;
constexpr int kMinStripHeight = 120;

// Why an image of |size| is no strip ("a 16 by 16 pixel image, too small to
// be a strip"); empty when it may be one.
std::string NotAStripCause(const ImageSize& size);

}  // namespace funnex
