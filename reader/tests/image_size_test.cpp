// The pixel size read from an image's header, and the judgement whether an
// image of that size can be a strip.
//
// The headers are the first bytes of real files, written by ImageMagick
// 6.9.11 (libpng 1.6.39, libjpeg-turbo 2.1.5, libwebp 1.2.4) with
// `convert -size WxH xc:white ...`; the progressive JPEG with `-interlace
// Plane`, the lossless WebP with `-define webp:lossless=true`, the extended
// WebP from a picture with transparency.

#include <gtest/gtest.h>

#include <string>

#include "reader/core/image_size.h"

namespace funnex {
namespace {

// Turns each pair of hex digits into one byte, so "ffd8" gives 0xff then 0xd8; the loop stops once
// fewer than two digits remain, so an odd last digit is dropped.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// A 900 by 280 baseline JPEG: JFIF, one quantisation table, the frame.
const std::string kBaselineJpeg = FromHex(
    "ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406"
    "060506070706080a100a0a09090a140e0f0c1017141818171416161a1d251f1a"
    "1b231c1616202c20232627292a29191f2d302d283025282928ffc0000b080118"
    "03840101");

// |jpeg| with an EXIF segment of |size| bytes put before its tables, as
// cameras and phones write them.
std::string WithExif(const std::string& jpeg, size_t size) {
  std::string exif = "\xff\xe1";
  // The two length bytes count themselves as well as the |size| bytes of payload, high byte first:
  // 200 gives 202, written 0x00 0xca, and 65000 gives 65002, written 0xfd 0xea, still within 16
  // bits.
  exif.push_back(static_cast<char>((size + 2) >> 8));
  exif.push_back(static_cast<char>((size + 2) & 0xff));
  exif += std::string("Exif\0\0MM\0\x2a", 10);
  // The payload is the 10-byte header written above, padded with zeros to |size| bytes in all, so
  // |size| must be at least 10.
  exif += std::string(size - 10, '\0');
  // The segment goes in after the first 20 bytes of |jpeg|, so the reader has to step over all of
  // it to reach the tables and frame that follow unchanged.
  return jpeg.substr(0, 20) + exif + jpeg.substr(20);
}

// One header and what it must read as: |what| labels failures, |kind| is compared with
// ImageSize::kind, and width and height are in pixels.
struct SizeCase {
  const char* what;
  std::string bytes;
  const char* kind;
  int width;
  int height;
};

// Built afresh on each call, so each test loops over its own copies; every entry holds only the
// leading bytes of its file.
std::vector<SizeCase> RealHeaders() {
  return {
      {"PNG", FromHex("89504e470d0a1a0a0000000d49484452000002df000001f410040000001f1055"), "PNG",
       735, 500},
      {"PNG icon", FromHex("89504e470d0a1a0a0000000d4948445200000010000000100103000000253d6d"),
       "PNG", 16, 16},
      {"GIF89a", FromHex("47494638396184031b01f524000000ff0707ff1c1cff1f1fff2d2dff3a3aff3d"), "GIF",
       900, 283},
      {"GIF87a", FromHex("47494638376130003000f00000ffffff0000002c000000003000300000023184"), "GIF",
       48, 48},
      {"baseline JPEG", kBaselineJpeg, "JPEG", 900, 280},
      {"progressive JPEG",
       FromHex("ffd8ffe000104a46494600010100000100010000ffdb00430003020202020203"
               "0202020303030304060404040404080606050609080a0a090809090a0c0f0c0a"
               "0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffc2000b080276"
               "04b00101"),
       "JPEG", 1200, 630},
      {"JPEG with EXIF before the frame", WithExif(kBaselineJpeg, 200), "JPEG", 900, 280},
      {"JPEG with 64 KB of EXIF", WithExif(kBaselineJpeg, 65000), "JPEG", 900, 280},
      {"JPEG with fill bytes before a marker",
       kBaselineJpeg.substr(0, 89) + "\xff\xff\xff" + kBaselineJpeg.substr(89), "JPEG", 900, 280},
      {"WebP VP8 (lossy)",
       FromHex("524946466e110000574542505650382062110000f0df009d012a0003c0033e6d"), "WebP", 768,
       960},
      {"WebP VP8L (lossless)",
       FromHex("5249464654010000574542505650384c470100002fb8801400856c49b24ddbb2"), "WebP", 185,
       83},
      {"WebP VP8X (extended)",
       FromHex("52494646e41d000057454250565038580a00000010000000b102009f0f00414c"), "WebP", 690,
       4000},
  };
}

TEST(ImageSizeTest, ReadsTheSizeOfEveryKindAndVariant) {
  for (const SizeCase& c : RealHeaders()) {
    const std::optional<ImageSize> size = ReadImageSize(c.bytes);
    // ASSERT ends the whole test at the first header that gives no size, so the cases after it
    // then go unchecked.
    ASSERT_TRUE(size.has_value()) << c.what;
    EXPECT_EQ(size->kind, c.kind) << c.what;
    EXPECT_EQ(size->width, c.width) << c.what;
    EXPECT_EQ(size->height, c.height) << c.what;
  }
}

// The first bytes of a download, cut anywhere, give the right size or none:
// never a size read from beyond the cut.
TEST(ImageSizeTest, ACutHeaderGivesNoSizeOrTheRightOne) {
  for (const SizeCase& c : RealHeaders()) {
    // Dereferenced at once, which relies on every full header reading, as the test above checks.
    const ImageSize whole = *ReadImageSize(c.bytes);
    // Every prefix from empty up to one byte short of the whole is tried, so a 32-byte header is
    // read 32 times.
    for (size_t length = 0; length < c.bytes.size(); ++length) {
      // A copy of just the cut, so a read past it is the sanitizers' to see.
      const std::string cut = c.bytes.substr(0, length);
      const std::optional<ImageSize> size = ReadImageSize(cut);
      // No size is allowed at any cut; only a wrong size fails, and the kind is not compared.
      if (!size) continue;
      EXPECT_EQ(size->width, whole.width) << c.what << " cut at " << length;
      EXPECT_EQ(size->height, whole.height) << c.what << " cut at " << length;
    }
  }
}

TEST(ImageSizeTest, MalformedHeadersGiveNoSize) {
  // The PNG and WebP bytes come from RealHeaders; the cases below overwrite bytes at fixed
  // offsets, where, as their names show, 12 to 15 hold the PNG's first chunk name, 16 to 19 its
  // width and 20 to 23 its height.
  const std::string png = FromHex("89504e470d0a1a0a0000000d49484452000002df000001f410040000");
  const std::string webp = FromHex("524946466e110000574542505650382062110000f0df009d012a0003c0033e6d");
  const std::string webpLossless =
      FromHex("5249464654010000574542505650384c470100002fb8801400856c49b24ddbb2");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"an HTML page", "<!DOCTYPE html><html><body>Not Found</body></html>"},
      {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"300\"></svg>"},
      {"ICO", FromHex("00000100010010100000010020006804000016000000")},
      {"PNG whose first chunk is no IHDR", png.substr(0, 12) + "gAMA" + png.substr(16)},
      {"PNG of width 0", png.substr(0, 16) + std::string(4, '\0') + png.substr(20)},
      {"PNG of height 0", png.substr(0, 20) + std::string(4, '\0') + png.substr(24)},
      {"PNG wider than a million pixels", png.substr(0, 16) + FromHex("7fffffff") + png.substr(20)},
      {"GIF of 0 by 0", std::string("GIF89a\0\0\0\0\xf5\0\0", 13)},
      {"GIF of another version", FromHex("47494638396284031b01f524")},
      {"JPEG whose scan comes before any frame", kBaselineJpeg.substr(0, 20) + "\xff\xda\0\x02"},
      {"JPEG that ends before its frame", kBaselineJpeg.substr(0, 20) + "\xff\xd9"},
      {"JPEG with no marker where a segment must start",
       kBaselineJpeg.substr(0, 20) + "junk" + kBaselineJpeg.substr(20)},
      {"JPEG segment of length 1", kBaselineJpeg.substr(0, 20) + std::string("\xff\xdb\0\x01", 4)},
      {"JPEG whose segment runs past the end", kBaselineJpeg.substr(0, 22) + "\xff\xff"},
      {"WebP with an unknown first chunk", webp.substr(0, 12) + "VP8Q" + webp.substr(16)},
      {"WebP VP8 without its start code", webp.substr(0, 23) + "abc" + webp.substr(26)},
      {"WebP VP8L without its signature", webpLossless.substr(0, 20) + "x" + webpLossless.substr(21)},
      {"RIFF that is no WebP", "RIFF\x10\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0xxxxxxxx"},
  };
  // Each case must give no value at all, not a size of zero.
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadImageSize(c.bytes).has_value()) << c.what;
  }
}

// An empty cause means the size may be a strip; otherwise the cause is a sentence naming the size,
// and the rows at kMinStripWidth - 1 and kMinStripHeight - 1 tie those limits to 200 and 120
// through the text they expect.
TEST(ImageSizeTest, OnlyImagesBelowAStripsSizeOnEitherSideAreRefused) {
  // Either side short is enough to refuse: 728 by 90 fails on height alone, 160 by 600 on width
  // alone, while the two limits together pass.
  struct Case {
    int width;
    int height;
    const char* cause;  // empty: may be a strip
  } cases[] = {
      {1, 1, "a 1 by 1 pixel image, too small to be a strip"},
      {16, 16, "a 16 by 16 pixel image, too small to be a strip"},
      {185, 83, "a 185 by 83 pixel image, too small to be a strip"},
      {192, 192, "a 192 by 192 pixel image, too small to be a strip"},
      {728, 90, "a 728 by 90 pixel image, too small to be a strip"},
      {160, 600, "a 160 by 600 pixel image, too small to be a strip"},
      {kMinStripWidth - 1, 1000, "a 199 by 1000 pixel image, too small to be a strip"},
      {1000, kMinStripHeight - 1, "a 1000 by 119 pixel image, too small to be a strip"},
      {kMinStripWidth, kMinStripHeight, ""},
      {525, 165, ""},
      {735, 500, ""},
      {900, 283, ""},
      {690, 4000, ""},
      {1200, 630, ""},
  };
  for (const Case& c : cases) {
    // The kind stays PNG throughout, so only width and height vary the cause.
    EXPECT_EQ(NotAStripCause({"PNG", c.width, c.height}), c.cause) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace funnex
