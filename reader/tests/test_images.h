#pragma once

// Image files as the archive and the check see them: a real header that
// declares a size, then whatever bytes a test wants to tell apart.

#include <cstdint>
#include <string>
#include <string_view>

namespace funnex::testing {

inline std::string BigEndian32(uint32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
  return bytes;
}

// A PNG's signature and IHDR chunk for |width| by |height| (8-bit RGB),
// then |rest|.
inline std::string PngOfSize(uint32_t width, uint32_t height, std::string_view rest = "") {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  png += BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
  png += BigEndian32(0);  // the CRC, which no reader of the size looks at
  png += rest;
  return png;
}

// A GIF89a's header for |width| by |height|, then |rest|.
inline std::string GifOfSize(uint16_t width, uint16_t height, std::string_view rest = "") {
  std::string gif = "GIF89a";
  for (uint16_t side : {width, height}) {
    gif.push_back(static_cast<char>(side & 0xff));
    gif.push_back(static_cast<char>(side >> 8));
  }
  gif += std::string("\xf7\0\0", 3);
  gif += rest;
  return gif;
}

// A baseline JPEG's start and frame header for |width| by |height|, then
// |rest|.
inline std::string JpegOfSize(uint16_t width, uint16_t height, std::string_view rest = "") {
  std::string jpeg("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
  jpeg += std::string("\xff\xc0\0\x0b\x08", 5);
  for (uint16_t side : {height, width}) {
    jpeg.push_back(static_cast<char>(side >> 8));
    jpeg.push_back(static_cast<char>(side & 0xff));
  }
  jpeg += std::string("\x01\x01\x11\0", 4);
  jpeg += rest;
  return jpeg;
}

}  // namespace funnex::testing
