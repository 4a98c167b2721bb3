// The size read from an image's header, on any bytes: it stays within the
// input (the sanitizers watch), is positive and bounded, agrees with the
// archive's kind detection, and a shorter start of the same bytes gives the
// same size or none, never another.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "reader/archive/archive_image.h"
#include "reader/core/image_size.h"

using comics::fuzz::Check;

namespace {

std::string_view ArchiveKindOf(std::string_view kind) {
  if (kind == "PNG") return "png";
  if (kind == "JPEG") return "jpg";
  if (kind == "GIF") return "gif";
  if (kind == "WebP") return "webp";
  return "?";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<funnex::ImageSize> read = funnex::ReadImageSize(bytes);
  if (!read) return 0;
  Check(read->width > 0 && read->height > 0, "the size is positive");
  Check(read->width <= 1000000 && read->height <= 1000000, "the size is bounded");
  Check(funnex::ImageKind(bytes) == ArchiveKindOf(read->kind), "the kinds agree");
  const bool strip = read->width >= funnex::kMinStripWidth && read->height >= funnex::kMinStripHeight;
  Check(funnex::NotAStripCause(*read).empty() == strip, "the cause agrees with the thresholds");

  // A copy of a shorter start, so a read past its end is the sanitizers' to see.
  const std::string cut(bytes.substr(0, size / 2));
  if (const std::optional<funnex::ImageSize> early = funnex::ReadImageSize(cut)) {
    Check(early->width == read->width && early->height == read->height,
          "a shorter start gives the same size");
  }
  return 0;
}
