/*
 * Runs ScanJsonLd over JSON-LD text and checks the JsonLdScan it returns. That result holds the
 * image strings found, each with its decoded value, its offset in the text and whether it belongs
 * to the page's main item, together with the start of every string read. The cases cover the
 * shapes an image can take, marking the main item, offsets, and nesting deep enough to stop the
 * reading.
 */
#include "reader/suggest/json_ld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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
      // A script that is no JSON gives nothing; comments and wrappers are
      // no fault.
      {R"({"image":"/kept.png", "name": oops "image":"/lost.png"})", {}},
      {"<!--\n{\"image\": /* the strip */ \"/w.png\"}\n-->", {"/w.png"}},
      // The page's own ImageObject; an ImageObject under "logo" is none.
      {R"({"@graph":[{"@type":"ImageObject","contentUrl":"/p.png"},)"
       R"({"@type":"Organization","logo":{"@type":"ImageObject","url":"/l.png"}}]})",
       {"/p.png"}},
      {R"([{"image":"/a.png"},{"image":"/b.png"}])", {"/a.png", "/b.png"}},
      {"", {}},
      {R"({"image":"/unterminated)", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> images;
    // Only the values are compared, and in the order the scan gives them.
    for (const JsonString& s : ScanJsonLd(c.json).images) images.push_back(s.value);
    EXPECT_EQ(images, c.images) << c.json;
  }
}

TEST(JsonLdTest, TellsTheImagesOfThePagesMainItem) {
  const struct {
    const char* json;
    // Pairs the value with the expected mainItem flag.
    std::vector<std::pair<std::string, bool>> images;  // value, main item
  } cases[] = {
      {R"([{"@type":"WebSite","image":"/splash.jpg"},)"
       R"({"@type":"ImageObject","representativeOfPage":true,"contentUrl":"/strip.png"}])",
       {{"/splash.jpg", false}, {"/strip.png", true}}},
      {R"({"@graph":[{"@type":"WebSite","image":"/splash.jpg"},)"
       R"({"@type":"ComicStory","image":{"url":"/strip.png"}}]})",
       {{"/splash.jpg", false}, {"/strip.png", true}}},
      {R"([{"@type":"Organization","image":"/o.png"},)"
       R"({"@type":"Article","mainEntityOfPage":"https://a.example/","image":["/a.png"]}])",
       {{"/o.png", false}, {"/a.png", true}}},
      {R"({"@type":"WebPage","primaryImageOfPage":{"url":"/p.png"},"image":"/s.png"})",
       {{"/s.png", false}, {"/p.png", true}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, bool>> images;
    for (const JsonString& s : ScanJsonLd(c.json).images) images.emplace_back(s.value, s.mainItem);
    // Both lists are sorted, so only the set of pairs matters here, not their order; the WebPage
    // case yields "/p.png" after "/s.png" or before it.
    std::sort(images.begin(), images.end());
    std::vector<std::pair<std::string, bool>> expected = c.images;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(images, expected) << c.json;
  }
}

TEST(JsonLdTest, OffsetsPointBehindTheOpeningQuote) {
  // The spaces around the colon test that the offset follows the quote, not the key.
  const std::string json = R"({ "name": "x", "image" : "/i.png" })";
  const JsonLdScan scan = ScanJsonLd(json);
  ASSERT_EQ(scan.images.size(), 1u);
  // The offset indexes the first character after the opening quote, so six characters from it
  // spell the value.
  EXPECT_EQ(json.substr(scan.images[0].offset, 6), "/i.png");
  // Every string counts: "name", "x", "image" and "/i.png".
  EXPECT_EQ(scan.stringStarts.size(), 4u);  // two keys, two values
}

TEST(JsonLdTest, DeepNestingEndsTheReadingWithoutHarm) {
  // 100000 opening brackets around one string: the expectation is an empty result with no crash,
  // so the reading must stop at some depth rather than follow every level.
  const std::string json = std::string(100000, '[') + R"("x")" + std::string(100000, ']');
  EXPECT_TRUE(ScanJsonLd(json).images.empty());
}

}  // namespace
}  // namespace funnex::suggest
