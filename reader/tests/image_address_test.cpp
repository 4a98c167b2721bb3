/*
 * Table-driven checks of FindImageAddress. It finds the first marker in page text and takes the
 * attribute value at or around it. It decodes character references, resolves the value against the
 * page's address and rejects anything unfit. Check seeds the output with text so that a rejected
 * case must clear it, and it matches the return value against whether an address is expected. Each
 * case uses the https page under /strips/ unless it names its own page address.
 */
#include "reader/core/image_address.h"

#include <gtest/gtest.h>

#include <string>

namespace funnex {
namespace {

constexpr char kPageUrl[] = "https://comic.example/strips/today.html";

struct Case {
  std::string page;
  std::string marker;
  // The fourth field defaults to kPageUrl, so only the cases about redirects or other schemes name
  // a page.
  std::string expected;  // empty: no address
  std::string pageUrl = kPageUrl;
};

void Check(const Case& c) {
  std::string address = "left over";
  EXPECT_EQ(FindImageAddress(c.page, c.marker, c.pageUrl, &address), !c.expected.empty())
      << c.page << " with " << c.marker;
  // A rejected case expects an empty address, so the seeded "left over" text must be cleared
  // rather than kept.
  EXPECT_EQ(address, c.expected) << c.page << " with " << c.marker;
}

TEST(FindImageAddressTest, AttributeShapes) {
  // A quote may belong to the marker, follow it, or be skipped past blanks as in "src =". When the
  // marker sits inside a value, the whole value counts, and spaces in it are percent-encoded. The
  // é is written as its UTF-8 bytes C3 A9. An unknown reference such as "&b;" is left as it
  // stands.
  const Case cases[] = {
      // The quote opens in the marker, right after it, or right before it.
      {R"(<img src="https://cdn.example/a/1.png">)", R"(src=")", "https://cdn.example/a/1.png"},
      {R"(<img id="strip" src='https://cdn.example/a/2.webp' alt="it's">)", R"(id="strip" src=')",
       "https://cdn.example/a/2.webp"},
      {R"(<meta property="og:image" content="https://cdn.example/3.gif" />)",
       R"(property="og:image" content=")", "https://cdn.example/3.gif"},
      {R"(<meta property="og:image" content="https://cdn.example/4.jpg">)", R"(og:image" content=)",
       "https://cdn.example/4.jpg"},
      {R"(<img src = "https://cdn.example/5.png">)", "src =", "https://cdn.example/5.png"},
      // A marker inside the value: the whole value counts.
      {R"(<img title="x y" src="/strips/a b.png">)", "/strips/",
       "https://comic.example/strips/a%20b.png"},
      {R"(<img src="https://www.cdn.example/comics/5.webp" id="c">)", "cdn.example/comics/",
       "https://www.cdn.example/comics/5.webp"},
      {R"(<img src='/c.php?id=12&amp;s=2'>)", "c.php?id=", "https://comic.example/c.php?id=12&s=2"},
      {"<img src=https://cdn.example/c/5.gif>", "cdn.example/c/", "https://cdn.example/c/5.gif"},
      // Unquoted values end at a blank, ">" or a quote.
      {"<img src=https://cdn.example/6.png alt=x>", "src=", "https://cdn.example/6.png"},
      {"<img src=https://cdn.example/7.png>", "src=", "https://cdn.example/7.png"},
      {"<img src=https://cdn.example/8.png\n/>", "src=", "https://cdn.example/8.png"},
      // The first marker counts, and the value is the one behind it.
      {R"(<img src="/logo.png"><img src="/strip.png">)", R"(src=")",
       "https://comic.example/logo.png"},
      // Character references in the value.
      {R"(<img src="/img.php?id=5&amp;size=2&#38;x=&#x2F;y">)", R"(src=")",
       "https://comic.example/img.php?id=5&size=2&x=/y"},
      {R"(<img src="&#x2F;&#x2f;cdn.example&#47;9.png">)", R"(src=")", "https://cdn.example/9.png"},
      {R"(<img src="/caf&#233;.png?a&b;c">)", R"(src=")",
       "https://comic.example/caf%C3%A9.png?a&b;c"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(FindImageAddressTest, AddressForms) {
  // Protocol-relative addresses take the page's scheme, so the same value gives https or http.
  // Relative paths resolve against the page's directory, "../" climbs one level, and surrounding
  // blanks are trimmed. A page address with a port keeps that port.
  const Case cases[] = {
      {R"(src="http://cdn.example/a.png")", R"(src=")", "http://cdn.example/a.png"},
      {R"(src="//cdn.example/b.png")", R"(src=")", "https://cdn.example/b.png"},
      {R"(src="//cdn.example/b.png")", R"(src=")", "http://cdn.example/b.png",
       "http://comic.example/"},
      {R"(src="/comics/c.png")", R"(src=")", "https://comic.example/comics/c.png"},
      {R"(src="comics/d.png")", R"(src=")", "https://comic.example/strips/comics/d.png"},
      {R"(src="../e.png")", R"(src=")", "https://comic.example/e.png"},
      {R"(src=" /f.png ")", R"(src=")", "https://comic.example/f.png"},
      // The page's own address after a redirect to another port and host.
      {R"(src="g.png")", R"(src=")", "http://127.0.0.1:8080/x/g.png", "http://127.0.0.1:8080/x/"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(FindImageAddressTest, Rejected) {
  // This prefix is 22 characters. Filling with 2001 - 22 a's gives 2001 characters, one over the
  // limit. The second case is rejected only once resolved: "/" plus 1979 a's becomes 21 + 1 + 1979
  // = 2001 characters.
  const std::string path = "https://comic.example/";
  const Case cases[] = {
      {R"(<img src="/a.png">)", "data-src=", ""},                     // no marker
      {R"(<img src="/a.png)", R"(src=")", ""},                        // the value never ends
      {"<img src=/a.png", "src=", ""},                                //
      {R"(<img src="">)", R"(src=")", ""},                            // empty
      {R"(<img src="  ">)", R"(src=")", ""},                          //
      {R"(<img src=>)", "src=", ""},                                  //
      {R"-(<a href="javascript:alert(1)">)-", R"(href=")", ""},       // other schemes
      {R"-(<a href="JavaScript:alert(1)">)-", R"(href=")", ""},       //
      {R"-(<a href="java&#115;cript:alert(1)">)-", R"(href=")", ""},  //
      {R"(<img src="data:image/png;base64,iVBORw0KGgo=">)", R"(src=")", ""},
      {R"(<img src="file:///etc/passwd">)", R"(src=")", ""},
      {R"(<img src="ftp://cdn.example/a.png">)", R"(src=")", ""},
      {"<img src=\"/a\x01.png\">", R"(src=")", ""},  // control characters
      {"<img src=\"/a\t.png\">", R"(src=")", ""},
      {R"(<img src="/a&#10;.png">)", R"(src=")", ""},
      {R"(<img src="/a&#0;.png">)", R"(src=")", ""},  // no character at all
      {R"(<img src="/a<b>.png">)", R"(src=")", ""},   // markup
      {R"(<img src="/a&lt;b&gt;.png">)", R"(src=")", ""},
      // Only an http or https page can resolve a relative address.
      {R"(<img src="a.png">)", R"(src=")", "", "file:///home/me/page.html"},
      // Up to 2,000 characters, the address as resolved.
      {"src=\"" + path + std::string(2001 - path.size(), 'a') + "\"", R"(src=")", ""},
      {"src=\"/" + std::string(2001 - path.size(), 'a') + "\"", R"(src=")", ""},
  };
  for (const Case& c : cases) Check(c);

  // An address of exactly kMaxImageAddress characters must still be accepted unchanged, pinning
  // the limit from the other side.
  const std::string longest = path + std::string(kMaxImageAddress - path.size(), 'a');
  Check({"src=\"" + longest + "\"", R"(src=")", longest});
}

}  // namespace
}  // namespace funnex
