#include "reader/core/image_size.h"

#include <cstdint>

namespace funnex {
namespace {

uint32_t BigEndian(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t LittleEndian(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = count; i > 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i - 1]);
  return value;
}

std::optional<ImageSize> Sized(std::string_view kind, uint32_t width, uint32_t height) {
  // Sizes past a million pixels a side are no image anyone serves.
  if (width == 0 || height == 0 || width > 1000000 || height > 1000000) return std::nullopt;
  return ImageSize{kind, static_cast<int>(width), static_cast<int>(height)};
}

// The IHDR chunk must come first.
std::optional<ImageSize> PngSize(std::string_view bytes) {
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  return Sized("PNG", BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4));
}

// The logical screen of the header.
std::optional<ImageSize> GifSize(std::string_view bytes) {
  if (bytes.size() < 10) return std::nullopt;
  return Sized("GIF", LittleEndian(bytes, 6, 2), LittleEndian(bytes, 8, 2));
}

// The first start-of-frame segment; every segment before it is skipped by
// its length. Markers may be padded with 0xFF bytes.
std::optional<ImageSize> JpegSize(std::string_view bytes) {
  size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<uint8_t>(bytes[at]) != 0xFF) return std::nullopt;
    uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // Markers without a segment: TEM and the restart markers.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan before a frame
    uint32_t length = BigEndian(bytes, at + 2, 2);
    if (length < 2) return std::nullopt;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                 marker != 0xCC;
    if (frame) {
      if (at + 9 > bytes.size()) return std::nullopt;
      return Sized("JPEG", BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// The first chunk: VP8 (lossy), VP8L (lossless) or VP8X (extended).
std::optional<ImageSize> WebpSize(std::string_view bytes) {
  if (bytes.size() < 30) return std::nullopt;
  std::string_view chunk = bytes.substr(12, 4);
  if (chunk == "VP8 ") {
    if (bytes.substr(23, 3) != "\x9d\x01\x2a") return std::nullopt;
    return Sized("WebP", LittleEndian(bytes, 26, 2) & 0x3FFF, LittleEndian(bytes, 28, 2) & 0x3FFF);
  }
  if (chunk == "VP8L") {
    if (static_cast<uint8_t>(bytes[20]) != 0x2F) return std::nullopt;
    uint32_t bits = LittleEndian(bytes, 21, 4);
    return Sized("WebP", (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (chunk == "VP8X") {
    return Sized("WebP", LittleEndian(bytes, 24, 3) + 1, LittleEndian(bytes, 27, 3) + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ReadImageSize(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PngSize(bytes);
  if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return GifSize(bytes);
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return JpegSize(bytes);
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") {
    return WebpSize(bytes);
  }
  return std::nullopt;
}

std::string NotAStripCause(const ImageSize& size) {
  if (size.width >= kMinStripWidth && size.height >= kMinStripHeight) return "";
  return "a " + std::to_string(size.width) + " by " + std::to_string(size.height) +
         " pixel image, too small to be a strip";
}

}  // namespace funnex
