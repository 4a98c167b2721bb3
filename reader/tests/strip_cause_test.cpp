/*
 * Checks the functions that put a failed strip into words. DescribeFetchFailure covers the
 * transport error or HTTP status, and MovedHost names the host a redirect led to.
 * DescribeCutFailure says why a page that arrived yielded no cut, and DescribeIdentifierFault
 * judges a cut value. ImageKind names an image format from its first bytes. Two helpers build
 * FetchOutcomes: one for an answer fully received with a status, one for a transport error only.
 */
#include "reader/core/strip_cause.h"

#include <gtest/gtest.h>

#include <string>

namespace funnex {
namespace {

// Marks the answer as both sent and finished, so only the status decides the wording.
FetchOutcome Answered(long status) {
  FetchOutcome outcome;
  outcome.sent = outcome.finished = true;
  outcome.status = status;
  return outcome;
}

// Leaves sent and finished false; only the error is set.
FetchOutcome Failed(FetchError error) {
  FetchOutcome outcome;
  outcome.error = error;
  return outcome;
}

TEST(DescribeFetchFailureTest, EachFailureHasItsWords) {
  // The bounds appear in the words: 20000 ms and 60000 ms read as "20 s" and "60 s", while the
  // 1500 ms stall bound stays in milliseconds.
  HttpClientOptions bounds;
  bounds.connectTimeout = std::chrono::milliseconds(20000);
  bounds.stallTimeout = std::chrono::milliseconds(1500);
  bounds.overallTimeout = std::chrono::milliseconds(60000);
  FetchOutcome broken = Answered(200);
  // A 200 that did not finish reads as "the answer broke off". A default outcome, never sent,
  // reads as "no answer came", and any 2xx reads as no failure at all.
  broken.finished = false;
  const struct {
    FetchOutcome outcome;
    std::string expected;
  } cases[] = {
      {Answered(200), ""},
      {Answered(204), ""},
      {Failed(FetchError::kResolve), "the name did not resolve"},
      {Failed(FetchError::kConnect), "the connection was refused or reset"},
      {Failed(FetchError::kTls), "TLS failed"},
      {Failed(FetchError::kConnectTimeout), "timed out: no connection within 20 s"},
      {Failed(FetchError::kStallTimeout), "timed out: nothing arrived for 1500 ms"},
      {Failed(FetchError::kOverallTimeout), "timed out: not done within 60 s"},
      {Answered(403), "the site refuses automated requests (HTTP 403)"},
      {Answered(429), "the site refuses automated requests (HTTP 429)"},
      {Answered(404), "nothing is there (HTTP 404)"},
      {Answered(500), "the site has a server error (HTTP 500)"},
      {Answered(503), "the site has a server error (HTTP 503)"},
      {Answered(304), "the site answered (HTTP 304)"},
      {broken, "the answer broke off"},
      {FetchOutcome{}, "no answer came"},
  };
  // Streaming the expected words makes a failing case identifiable.
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeFetchFailure(c.outcome, bounds), c.expected) << c.expected;
  }
}

TEST(MovedHostTest, AnotherHostButNotForAWwwInFront) {
  const struct {
    const char* asked;
    const char* finalUrl;
    const char* expected;
  } cases[] = {
      {"comic.example", "https://comic.example/strip", ""},
      {"comic.example", "https://www.comic.example/", ""},
      {"www.comic.example", "http://comic.example/", ""},
      {"www.comic.example", "https://WWW.Comic.Example/", ""},
      {"comic.example", "https://newcomic.example/", "newcomic.example"},
      {"www.comic.example", "https://comics.example.net/x", "comics.example.net"},
      {"comic.example", "", ""},
      {"comic.example", "not an address", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MovedHost(c.asked, c.finalUrl), c.expected) << c.asked << " -> " << c.finalUrl;
  }
}

// A page that did arrive: why the rule's cut gives nothing.
TEST(DescribeCutFailureTest, NamesWhatWentWrongWithTheCut) {
  const FetchOutcome fine = Answered(200);
  FetchOutcome moved = fine;
  moved.finalUrl = "https://elsewhere.example/";
  // The identifier form cuts up to the next "." after the marker. The address form reads the
  // attribute value behind it, which gives the extra faults about markup, length, scheme and an
  // unclosed value.
  UrlRule identifier{"T", "comic.example", "/", "src=\"/art/"};
  UrlRule address{"T", "comic.example", "/", "src=\"", UrlRuleForm::kAddress};
  const struct {
    const UrlRule& rule;
    const FetchOutcome& outcome;
    std::string page;
    std::string expected;
  } cases[] = {
      {identifier, fine, "<p>redesigned</p>", "the marker is not on the page"},
      {identifier, moved, "<p>welcome</p>", "the site may have moved to elsewhere.example"},
      {identifier, fine, "<img src=\"/art/x", "no \".\" follows the marker"},
      {address, fine, "<img src=\"\">", "the cut is empty"},
      {address, fine, "<img src=\"/a<b>.png\">", "the cut holds markup"},
      {address, fine, "<img src=\"/" + std::string(2100, 'a') + "\">", "the cut is too long"},
      {address, fine, "<img src=\"data:image/png;base64,AAAA\">",
       "the cut is not an http or https address"},
      {address, fine, "<img src=\"/a.png",
       "the cut does not end: the attribute value has no end on the page"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeCutFailure(c.rule, c.outcome, c.page, "https://comic.example/",
                                 HttpClientOptions{}),
              c.expected)
        << c.page.substr(0, 40);
  }
  // An HTTP failure is named before the cut, even when the page holds the marker and a ".".
  EXPECT_EQ(DescribeCutFailure(identifier, Answered(403), "<img src=\"/art/x.png\">",
                               "https://comic.example/", HttpClientOptions{}),
            "the site refuses automated requests (HTTP 403)");
}

TEST(DescribeIdentifierFaultTest, EmptyLongOrMarkup) {
  EXPECT_EQ(DescribeIdentifierFault("20261215"), "");
  EXPECT_EQ(DescribeIdentifierFault(""), "the cut is empty");
  // A cut of 2001 characters is already too long.
  EXPECT_EQ(DescribeIdentifierFault(std::string(2001, 'a')), "the cut is too long");
  EXPECT_EQ(DescribeIdentifierFault("x\"><script>alert(1)</script>"), "the cut holds markup");
  // A line end counts as markup, as do quotes and angle brackets.
  EXPECT_EQ(DescribeIdentifierFault("two\nlines"), "the cut holds markup");
}

// The bytes of |text|, NULs included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N - 1 drops only the literal's closing NUL, so NULs inside the bytes survive where a const
  // char* would end at the first one.
  return std::string(text, N - 1);
}

// A RIFF header counts as WebP only with "WEBP" behind it, and four bytes of the PNG signature are
// too few to name PNG.
TEST(ImageKindTest, FirstBytes) {
  const struct {
    std::string bytes;
    const char* expected;
  } cases[] = {
      {Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), "PNG"},
      {Bytes("\xFF\xD8\xFF\xE0\0\x10JFIF"), "JPEG"},
      {Bytes("GIF89a\x01\0"), "GIF"},
      {"GIF87a", "GIF"},
      {Bytes("RIFF\x24\0\0\0WEBPVP8 "), "WebP"},
      {Bytes("RIFF\x24\0\0\0WAVEfmt "), ""},
      {"<html><body>Not Found</body></html>", ""},
      {"\x89PNG", ""},  // cut short
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageKind(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace funnex
