#include "reader/suggest/json_ld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace funnex::suggest {
namespace {

TEST(JsonLdTest, FindsImagesInEveryShape) {
  const struct {
    const char* json;
    std::vector<std::string> images;
  } cases[] = {
      {R"({"image":"https://a.example/1.png"})", {"https://a.example/1.png"}},
      {R"({"image":["/1.png", "/2.png"]})", {"/1.png", "/2.png"}},
      {R"({"image":{"@type":"ImageObject","url":"/u.png","caption":"x"}})", {"/u.png"}},
      {R"({"image":{"contentUrl":"/c.png"}})", {"/c.png"}},
      {R"({"@graph":[{"@type":"WebPage"},{"@type":"ComicStory","image":"/g.png"}]})", {"/g.png"}},
      // Escapes are decoded: "\/" is "/", "\u0026" is "&".
      {R"({"image":"https:\/\/a.example\/x.png?a=1\u0026b=2"})",
       {"https://a.example/x.png?a=1&b=2"}},
      // "url" counts only inside an image.
      {R"({"url":"/page","image":"/i.png","logo":{"url":"/logo.png"}})", {"/i.png"}},
      // What stood before a fault is kept.
      {R"({"image":"/kept.png", "name": oops "image":"/lost.png"})", {"/kept.png"}},
      {R"([{"image":"/a.png"},{"image":"/b.png"}])", {"/a.png", "/b.png"}},
      {"", {}},
      {R"({"image":"/unterminated)", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> images;
    for (const JsonString& s : ScanJsonLd(c.json).images) images.push_back(s.value);
    EXPECT_EQ(images, c.images) << c.json;
  }
}

TEST(JsonLdTest, OffsetsPointBehindTheOpeningQuote) {
  const std::string json = R"({ "name": "x", "image" : "/i.png" })";
  const JsonLdScan scan = ScanJsonLd(json);
  ASSERT_EQ(scan.images.size(), 1u);
  EXPECT_EQ(json.substr(scan.images[0].offset, 6), "/i.png");
  EXPECT_EQ(scan.stringStarts.size(), 4u);  // two keys, two values
}

TEST(JsonLdTest, DeepNestingEndsTheReadingWithoutHarm) {
  const std::string json = std::string(100000, '[') + R"("x")" + std::string(100000, ']');
  EXPECT_TRUE(ScanJsonLd(json).images.empty());
}

}  // namespace
}  // namespace funnex::suggest
