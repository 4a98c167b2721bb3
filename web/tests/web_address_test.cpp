#include "web/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace funnex {
namespace {

TEST(WebAddressTest, ParsesHttpAndHttpsAddresses) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {"http://strips.example/daily/today.html", "http", "strips.example", 0,
       "/daily/today.html"},
      {"https://strips.example", "https", "strips.example", 0, "/"},
      {"HTTP://Strips.Example/Mixed/Case", "http", "strips.example", 0, "/Mixed/Case"},
      {"http://127.0.0.1:8080/a?d=2003-01-12&x=1", "http", "127.0.0.1", 8080,
       "/a?d=2003-01-12&x=1"},
      {"http://strips.example?d=1", "http", "strips.example", 0, "/?d=1"},
      {"http://strips.example/a#top", "http", "strips.example", 0, "/a"},
      {"http://strips.example#top", "http", "strips.example", 0, "/"},
      // The scheme's own port is the same address as none.
      {"http://strips.example:80/", "http", "strips.example", 0, "/"},
      {"https://strips.example:443/", "https", "strips.example", 0, "/"},
      {"https://strips.example:80/", "https", "strips.example", 80, "/"},
      {"http://strips.example:/", "http", "strips.example", 0, "/"},
      {"http://strips.example:65535/", "http", "strips.example", 65535, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request;
    ASSERT_TRUE(ParseHttpUrl(c.url, &request));
    EXPECT_EQ(request.scheme, c.scheme);
    EXPECT_EQ(request.host, c.host);
    EXPECT_EQ(request.port, c.port);
    EXPECT_EQ(request.path, c.path);
  }
}

TEST(WebAddressTest, RejectsWhatIsNoHttpAddressAndLeavesTheRequestAlone) {
  const char* errors[] = {
      "",
      "strips.example/a",
      "/a/b",
      "//strips.example/a",
      "ftp://strips.example/a",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "http:/strips.example/a",
      "http:strips.example",
      "http://",
      "http:///a",
      "http://user@strips.example/",
      "http://user:secret@strips.example/",
      "http://strips.example:0/",
      "http://strips.example:65536/",
      "http://strips.example:99999999999999999999/",
      "http://strips.example:-1/",
      "http://strips.example:8o/",
      "http://[::1]/",
      "http://strips_example/",
      "http://.strips.example/",
      "http://strips..example/",
      "http://strips.example/a b",
      " http://strips.example/",
      "http://strips.example/a\r\nX-Evil: 1",
      "http://strips.example/\t",
      "http://strips.example/\x7f",
  };
  for (const char* url : errors) {
    SCOPED_TRACE(url);
    HttpRequest request;
    request.host = "kept";
    EXPECT_FALSE(ParseHttpUrl(url, &request));
    EXPECT_EQ(request.host, "kept");
  }
  // A zero byte inside is refused too, not read as the end.
  HttpRequest request;
  EXPECT_FALSE(ParseHttpUrl(std::string_view("http://a.example/a\0b", 20), &request));
}

TEST(WebAddressTest, FormatsAndRoundTrips) {
  struct Case {
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* url;
  };
  const Case cases[] = {
      {"http", "strips.example", 0, "/a?b=1", "http://strips.example/a?b=1"},
      {"http", "strips.example", 80, "/", "http://strips.example/"},
      {"https", "strips.example", 443, "/", "https://strips.example/"},
      {"https", "strips.example", 80, "/", "https://strips.example:80/"},
      {"http", "127.0.0.1", 8080, "/x", "http://127.0.0.1:8080/x"},
      {"http", "strips.example", 0, "", "http://strips.example/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request;
    request.scheme = c.scheme;
    request.host = c.host;
    request.port = c.port;
    request.path = c.path;
    EXPECT_EQ(FormatHttpUrl(request), c.url);
    HttpRequest parsed;
    ASSERT_TRUE(ParseHttpUrl(c.url, &parsed));
    EXPECT_EQ(FormatHttpUrl(parsed), c.url);
  }
}

TEST(WebAddressTest, ResolvesReferencesAsBrowsersDo) {
  // The examples of RFC 3986 (5.4), on an http base, and the forms pages use.
  const char kBase[] = "http://a.example/b/c/d;p?q";
  struct Case {
    const char* reference;
    const char* absolute;
  };
  const Case cases[] = {
      {"g", "http://a.example/b/c/g"},
      {"./g", "http://a.example/b/c/g"},
      {"g/", "http://a.example/b/c/g/"},
      {"/g", "http://a.example/g"},
      {"//g.example", "http://g.example/"},
      {"//g.example:8080/x/../y", "http://g.example:8080/y"},
      {"?y", "http://a.example/b/c/d;p?y"},
      {"g?y", "http://a.example/b/c/g?y"},
      {"#s", "http://a.example/b/c/d;p?q"},
      {"g#s", "http://a.example/b/c/g"},
      {"g?y#s", "http://a.example/b/c/g?y"},
      {";x", "http://a.example/b/c/;x"},
      {"", "http://a.example/b/c/d;p?q"},
      {".", "http://a.example/b/c/"},
      {"./", "http://a.example/b/c/"},
      {"..", "http://a.example/b/"},
      {"../", "http://a.example/b/"},
      {"../g", "http://a.example/b/g"},
      {"../..", "http://a.example/"},
      {"../../g", "http://a.example/g"},
      {"../../../g", "http://a.example/g"},
      {"../../../../g", "http://a.example/g"},
      {"/./g", "http://a.example/g"},
      {"/../g", "http://a.example/g"},
      {"g.", "http://a.example/b/c/g."},
      {".g", "http://a.example/b/c/.g"},
      {"g..", "http://a.example/b/c/g.."},
      {"..g", "http://a.example/b/c/..g"},
      {"./../g", "http://a.example/b/g"},
      {"./g/.", "http://a.example/b/c/g/"},
      {"g/./h", "http://a.example/b/c/g/h"},
      {"g/../h", "http://a.example/b/c/h"},
      {"g;x=1/./y", "http://a.example/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a.example/b/c/y"},
      {"g?y/./x", "http://a.example/b/c/g?y/./x"},
      {"g?y/../x", "http://a.example/b/c/g?y/../x"},
      {"https://Other.Example:443/s/../t.gif", "https://other.example/t.gif"},
      {"HTTP://other.example", "http://other.example/"},
      {"  /art/strip.gif \n", "http://a.example/art/strip.gif"},
      {"/art/\tstrip one.gif", "http://a.example/art/strip%20one.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    std::string absolute = "unset";
    ASSERT_TRUE(ResolveHttpUrl(kBase, c.reference, &absolute));
    EXPECT_EQ(absolute, c.absolute);
  }
}

TEST(WebAddressTest, ResolvesAgainstBasesOfEveryShape) {
  struct Case {
    const char* base;
    const char* reference;
    const char* absolute;
  };
  const Case cases[] = {
      {"https://a.example", "g", "https://a.example/g"},
      {"https://a.example", "//b.example/g", "https://b.example/g"},
      {"http://a.example:8080/x/y", "z", "http://a.example:8080/x/z"},
      {"http://a.example:8080/x/y", "/z", "http://a.example:8080/z"},
      {"http://a.example/x/?q#f", "", "http://a.example/x/?q"},
      {"http://a.example/x?q", "?", "http://a.example/x?"},
      {"http://a.example/x", "http://b.example?y", "http://b.example/?y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
    std::string absolute;
    ASSERT_TRUE(ResolveHttpUrl(c.base, c.reference, &absolute));
    EXPECT_EQ(absolute, c.absolute);
  }
}

TEST(WebAddressTest, RefusesWhatDoesNotResolveToAnHttpAddress) {
  struct Case {
    const char* base;
    const char* reference;
  };
  const Case errors[] = {
      {"ftp://a.example/", "g"},
      {"/b/c", "g"},
      {"", "http://a.example/"},
      {"http://a.example/", "mailto:someone@a.example"},
      {"http://a.example/", "javascript:void(0)"},
      {"http://a.example/", "data:image/gif;base64,R0lGOD"},
      {"http://a.example/", "ftp://b.example/g"},
      {"http://a.example/", "http:g"},
      {"http://a.example/", "//user@b.example/"},
      {"http://a.example/", "//b.example:99999/"},
      {"http://a.example/", "/g\x01h"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
    std::string absolute = "kept";
    EXPECT_FALSE(ResolveHttpUrl(c.base, c.reference, &absolute));
    EXPECT_EQ(absolute, "kept");
  }
}

}  // namespace
}  // namespace funnex
