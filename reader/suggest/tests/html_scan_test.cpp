/*
 * Runs ScanPage over small inline pages and checks the PageScan it returns. That result holds the
 * image references, each with its source, value, position, enclosing classes, link text and place
 * flags, together with the title, site and application names from the head and the start of every
 * attribute value. The cases cover where images sit among elements, the page order across scripts
 * and comments, decoded references in the head, which script strings count as image addresses, and
 * tags too long for the parser.
 */
#include "reader/suggest/html_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace funnex::suggest {
namespace {

// Returns a pointer into scan.images, so it stays valid only while scan lives; nullptr when no
// image has that source.
const ImageRef* FirstOf(const PageScan& scan, ImageRef::Source source) {
  for (const ImageRef& image : scan.images) {
    if (image.source == source) return &image;
  }
  return nullptr;
}

TEST(HtmlScanTest, AnImgKnowsWhatEnclosesIt) {
  const PageScan scan = ScanPage(
      "<html><body><header><p>x</p></header><main><div id=\"strip\" class=\"panel wide\">"
      "<a class=\"Next-Link\" rel=\"next\" href=\"/2\"><img src=\"/a.png\" class=\"comic\" "
      "alt=\" The Alt \" title=\"Hover\" width=\"900\" height=\"300\"></a></div></main>"
      "<footer><img src=\"/f.png\"></footer></body></html>");
  // The header holds only a <p>, so the two images are the strip and the footer's.
  ASSERT_EQ(scan.images.size(), 2u);
  const ImageRef& image = scan.images[0];
  EXPECT_EQ(image.value, "/a.png");
  // Its own class first, then its ancestors', nearest first.
  EXPECT_EQ(image.containers,
            (std::vector<std::string>{"comic", "Next-Link", "strip", "panel wide"}));
  EXPECT_TRUE(image.inLink);
  // The expected text is the anchor's class and rel, lower-cased and joined by two spaces.
  EXPECT_EQ(image.link, "next-link  next");
  EXPECT_TRUE(image.inMainContent);
  EXPECT_FALSE(image.inPageFrame);  // the <header> was closed before it
  // " The Alt " comes back trimmed and lower-cased.
  EXPECT_EQ(image.alt, "the alt");
  EXPECT_TRUE(image.hasTitle);
  EXPECT_EQ(image.width, 900);
  // The footer image counts as page frame and, having no <a> around it, as outside a link.
  EXPECT_TRUE(scan.images[1].inPageFrame);
  EXPECT_FALSE(scan.images[1].inLink);
}

// Scripts, styles and comments are read once, by the pass over the bytes;
// the images of both passes still come in the page's order, and markup in
// a comment or a script is no element.
TEST(HtmlScanTest, ImagesComeInThePagesOrderAcrossScriptsAndComments) {
  // The style's url(x.png) and the img inside a script string are expected to be left out, and so
  // are the imgs in a closed comment and in the comment that never closes.
  const std::string page =
      "<html><head><style>p { background: url(x.png) }</style></head><body>"
      "<script>var a = '/one.png'; var s = '<img src=\"/no.png\">';</script>"
      "<!-- <img src=\"/hidden.png\"> --><img src=\"/two.png\">"
      "<script>show(\"/three.png\")</script><!-- unclosed <img src=\"/gone.png\">";
  const PageScan scan = ScanPage(page);
  std::vector<std::string> values;
  for (const ImageRef& image : scan.images) {
    values.push_back(image.value);
    // A loose bound on position: position plus the value's length must reach the value's first
    // place in the page, so a position far before it fails.
    EXPECT_LE(page.find(image.value), image.position + image.value.size()) << image.value;
  }
  // "/one.png" comes from the script pass and "/two.png" from an img, yet they arrive merged in
  // page order.
  EXPECT_EQ(values, (std::vector<std::string>{"/one.png", "/two.png", "/three.png"}));
}

TEST(HtmlScanTest, ReadsTheHeadAndDecodesReferences) {
  const PageScan scan = ScanPage(
      "<title>  Tom &amp;\n Jerry </title><meta property=\"og:site_name\" content=\"T&amp;J\">"
      "<meta name=\"application-name\" content=\"TJ\">"
      "<meta property=\"og:image\" content=\"/og.png?a=1&amp;b=2\">"
      "<meta property=\"og:image:width\" content=\"1200\">");
  // The title's line break and outer spaces collapse to single spaces, and &amp; is decoded.
  EXPECT_EQ(scan.title, "Tom & Jerry");
  EXPECT_EQ(scan.siteName, "T&J");
  EXPECT_EQ(scan.applicationName, "TJ");
  const ImageRef* og = FirstOf(scan, ImageRef::Source::kOpenGraph);
  ASSERT_NE(og, nullptr);
  EXPECT_EQ(og->value, "/og.png?a=1&b=2");
  // og:image:width gives its number to the og:image before it.
  EXPECT_EQ(og->width, 1200);
}

TEST(HtmlScanTest, TakesOnlyWholeImageAddressesFromScripts) {
  // Bare extensions, template and "#" names, data: URIs, ftp: addresses and names with a space
  // give nothing. Plain relative names, and https addresses escaped once or twice inside JSON
  // strings, are decoded and kept.
  const struct {
    const char* script;
    std::vector<std::string> images;
  } cases[] = {
      {R"(var s = {"ext":".png","svgExt":".svg","base":"https:\/\/s.example\/72x72\/"};)", {}},
      {R"(show('strip-12.png'); var u = "https:\/\/c.example\/a.png?x=1\u0026y=2";)",
       {"strip-12.png", "https://c.example/a.png?x=1&y=2"}},
      {R"(f("{\"u\":\"https:\\\/\\\/c.example\\\/b.jpg\"}"))", {"https://c.example/b.jpg"}},
      {R"(var t = "${base}.png", h = "#.png", d = "data:image/png;base64,AAAA.png";)", {}},
      {R"(var a = "ftp://c.example/x.png", b = "a b.png";)", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> images;
    // Each script is wrapped in <script> alone, so only the pass over script text can find images.
    for (const ImageRef& image : ScanPage(std::string("<script>") + c.script + "</script>").images)
      images.push_back(image.value);
    EXPECT_EQ(images, c.images) << c.script;
  }
}

// A tag of very many attributes is cut for the parser, but its first ones
// stand, and every value's place is still found.
TEST(HtmlScanTest, AnOverlongTagKeepsItsFirstAttributes) {
  std::string page = "<img src=\"/s.png\" width=\"700\"";
  // Adds 500 more attributes after src and width, making 502 values in all.
  for (int i = 0; i < 500; ++i) page += " a" + std::to_string(i) + "=\"v\"";
  page += ">";
  const PageScan scan = ScanPage(page);
  ASSERT_EQ(scan.images.size(), 1u);
  EXPECT_EQ(scan.images[0].value, "/s.png");
  EXPECT_EQ(scan.images[0].width, 700);
  // The tag is cut only for the parser: valueStarts still holds one start for each of the 502
  // values.
  EXPECT_EQ(scan.valueStarts.size(), 502u);
  // A start is the offset just behind the opening quote.
  EXPECT_EQ(page.substr(scan.valueStarts[0], 6), "/s.png");
}

}  // namespace
}  // namespace funnex::suggest
