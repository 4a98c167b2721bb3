// The images a page shows, as a browser finds them: the one reading that
// funnex --check and the archive share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/core/page_images.h"

namespace funnex {
namespace {

// Keeps only the decoded addresses, in page order, so the expected lists need no offsets or raw
// values.
std::vector<std::string> AddressesOf(const std::vector<ImageSource>& images) {
  std::vector<std::string> addresses;
  for (const ImageSource& image : images) addresses.push_back(image.address);
  return addresses;
}

// Each case lists every address the page yields in document order; an empty list means no image
// counts, as with a tag cut off before its closing bracket.
TEST(PageImagesTest, FindsTheImagesABrowserShows) {
  struct Case {
    std::string page;
    std::vector<std::string> addresses;
  } cases[] = {
      // How a tag and its src may be written.
      {R"(<p><img src="http://a.example/1.png" alt="x"></p>)", {"http://a.example/1.png"}},
      {R"(<IMG ALT='y' SRC='b.gif'/>)", {"b.gif"}},
      {"<img\nsrc=c.png>", {"c.png"}},
      {R"(<img src = "d.png">)", {"d.png"}},
      {"<img src=e.png/>", {"e.png/"}},
      {R"(<img/src="f.png">)", {"f.png"}},
      {R"(<img data-src="no.png" srcset="no2.png" src-x="no3.png" src="g.png">)", {"g.png"}},
      {R"(<img alt="a > b" src="h.png"><img alt='it"s' src="i.png">)", {"h.png", "i.png"}},
      {R"(<img src="one.png" src="two.png">)", {"one.png"}},
      {"<img src=>", {""}},
      {R"(a < b <img src="j.png">)", {"j.png"}},
      // What is no <img> with a src.
      {R"(<imgx src="no.png"><img alt="none"><img src><img src src="no.png">)", {}},
      {R"(<image src="image.png">)", {"image.png"}},
      {R"(<p title="<img src=no.png>"><img src="k.png">)", {"k.png"}},
      {R"(</p x="<img src=no.png>"><img src="l.png">)", {"l.png"}},
      {R"(</3 <img src="no.png"><img src="m.png">)", {"m.png"}},
      {R"(<img src="cut.png)", {}},
      {"<img src=cut.png", {}},
      // Comments and what a browser also reads as one.
      {R"(<!-- <img src="hidden.png"> --><img src="n.png">)", {"n.png"}},
      {R"(<!--> <img src="o.png"> -->)", {"o.png"}},
      {R"(<!-- a --!> <img src="p.png">)", {"p.png"}},
      {R"(<!-- a -- > <img src="no.png"> --><img src="q.png">)", {"q.png"}},
      {R"(<!-- never closed <img src="no.png">)", {}},
      {R"(<!DOCTYPE html><?xml version="1.0"?><img src="r.png">)", {"r.png"}},
      // Bodies that are text, not markup.
      {R"(<script>t = "<img src='no.png'>";</script><img src="s.png">)", {"s.png"}},
      {R"(<SCRIPT>t = "</scriptx>"; <img src="no.png"></Script ><img src="t.png">)", {"t.png"}},
      {"<style>/* <img src=no.png> */</style><textarea><img src=no.png></textarea>"
       "<title><img src=no.png></TITLE><img src=u.png>",
       {"u.png"}},
      {R"(<textarea><img src="no.png">)", {}},
      {R"(<script/><img src="no.png"></script><img src="v.png">)", {"v.png"}},
      // Character references, and what only looks like one.
      {R"(<img src="w.png?a=1&amp;b=2">)", {"w.png?a=1&b=2"}},
      {R"(<img src="x?a=1&#38;b=2&#X26;c=3&#38d=4&AMP;e">)", {"x?a=1&b=2&c=3&d=4&e"}},
      {R"(<img src="y?q=&quot;&lt;&gt;&apos;&nbsp;&#233;&amp">)",
       {"y?q=\"<>'\xC2\xA0\xC3\xA9&"}},
      {R"(<img src="z?a&b=1&ampc&amp=2&#;&#xg;&unknown;&apos">)",
       {"z?a&b=1&ampc&amp=2&#;&#xg;&unknown;&apos"}},
      {R"(<img src="bad&#0;&#xD800;&#1114112;&#99999999999999999999;">)",
       {"bad\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}},
      // Blanks a browser drops from an address.
      {"<img src=\" \tblank.png\n \"><img src=\"line\r\n.png\"><img src=\"&#32;sp.png\">",
       {"blank.png", "line.png", "sp.png"}},
  };
  for (const Case& c : cases) {
    const std::vector<ImageSource> images = FindImageSources(c.page);
    EXPECT_EQ(AddressesOf(images), c.addresses) << c.page;
    // Besides the addresses, every image's offsets are checked: valueBegin to valueEnd slices the
    // raw value out of the page exactly, tagBegin is the tag's opening bracket and tagEnd lies one
    // past its closing one.
    for (const ImageSource& image : images) {
      EXPECT_EQ(c.page.substr(image.valueBegin, image.valueEnd - image.valueBegin), image.value);
      EXPECT_EQ(c.page[image.tagBegin], '<') << c.page;
      EXPECT_EQ(c.page[image.tagEnd - 1], '>') << c.page;
    }
  }
}

// The raw value keeps its reference and trailing blank, while the address decodes and trims them:
// "a.png?x=1&amp;y=2 " gives "a.png?x=1&y=2".
TEST(PageImagesTest, KeepsTheValueAsItStandsBesideTheAddress) {
  const std::vector<ImageSource> images = FindImageSources("<img src='a.png?x=1&amp;y=2 '>");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].value, "a.png?x=1&amp;y=2 ");
  EXPECT_EQ(images[0].address, "a.png?x=1&y=2");
}

// The result has one entry per line, empty lines included, and each image sits in the entry of the
// line where its tag opens, not where its src stands.
TEST(PageImagesTest, GivesEachImageTheLineItsTagBeginsOn) {
  // A comment over several lines hides what stands on each of them.
  const std::string page =
      "<p>\r\n<!--\r\n<img src=\"no.png\">\r\n-->\r\n<img\r\nsrc=\"a.png\"><img src=b.png>\r\n";
  const std::vector<std::vector<ImageSource>> lines = FindImageSourcesByLine(page);
  std::vector<std::vector<std::string>> addresses;
  for (const std::vector<ImageSource>& line : lines) addresses.push_back(AddressesOf(line));
  // Six line breaks give seven entries: a.png goes to the fifth, where "<img" opens before the
  // break, b.png to the sixth, and the last is the empty text after the final break.
  EXPECT_EQ(addresses, (std::vector<std::vector<std::string>>{
                           {}, {}, {}, {}, {"a.png"}, {"b.png"}, {}}));
}

// Links are read the way images are: tag and attribute names match in any case, blanks may
// surround the equals sign, and tags inside comments or attribute values are skipped.
TEST(PageImagesTest, FindsLinksAsTheImagesAreFound) {
  const std::string page =
      R"(<a href = "ReadMe.txt">ReadMe</a> <abbr href="no">x</abbr> <!-- <a href="old.htm"> -->)"
      R"(<img alt="<a href=inside.htm>" src="s.png"><A HREF=https://x.example/?a&amp;b>x</A>)";
  // Only <a> tags count, not <abbr> with an href, and an unquoted value ends at the closing
  // bracket with &amp; decoded.
  EXPECT_EQ(AddressesOf(FindLinks(page)),
            (std::vector<std::string>{"ReadMe.txt", "https://x.example/?a&b"}));
}

}  // namespace
}  // namespace funnex
