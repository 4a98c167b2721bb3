// The cache of validators in its folder: what a later run reads back, an
// index that can't be read, and the bounds.

#include "reader/fetch/fetch_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace funnex {
namespace {

using comics::testing::ReadBytes;
using comics::testing::WriteBytes;
namespace fs = std::filesystem;

// found is set only for a non-empty identifier, so Page(etag, "") stands for a page whose marker
// was not found.
CacheEntry Page(const std::string& etag, const std::string& identifier) {
  CacheEntry entry;
  entry.etag = etag;
  entry.found = !identifier.empty();
  entry.identifier = identifier;
  return entry;
}

// Every image entry is typed image/png. lastModified may be left empty.
CacheEntry Image(const std::string& etag, const std::string& lastModified = "") {
  CacheEntry entry;
  entry.etag = etag;
  entry.lastModified = lastModified;
  entry.contentType = "image/png";
  return entry;
}

// Lists the .bin files in fetch_cache. The tests count these as the stored image bodies, one per
// image.
std::vector<std::string> BodyFiles() {
  std::vector<std::string> names;
  for (const auto& file : fs::directory_iterator("fetch_cache")) {
    if (file.path().extension() == ".bin") names.push_back(file.path().filename().string());
  }
  return names;
}

// dir_ gives each test its own empty folder, and the relative "fetch_cache" lies inside it.
class FetchCacheTest : public ::testing::Test {
 protected:
  comics::testing::ScopedTempDir dir_;
};

TEST_F(FetchCacheTest, LaterRunReadsBackWhatWasKept) {
  // Fields that hold the index's own separators and escapes.
  const std::string odd = "a\tb%09c\r\nd%";
  {
    FetchCache cache("fetch_cache");
    cache.StorePage("http://a.example/strip", "src=\"/art/", Page("\"p1\"", "a20261215"));
    cache.StorePage("http://a.example/strip", "og:image", Page("\"p1\"", "https://a.example/x.png"));
    // odd contains a tab, percent text, CR LF and a trailing %. Used as address, marker and etag,
    // it checks that the index escapes these and reads them back unchanged. The empty identifier
    // makes found false.
    cache.StorePage("http://b.example/" + odd, odd, Page(odd, ""));
    // The body includes a NUL and CR LF, and must come back byte for byte.
    cache.StoreImage("https://a.example/x.png", Image("\"i1\"", "Tue, 15 Dec 2026 06:00:00 GMT"),
                     std::string("\x89PNG\0\r\n", 7));
    // The inner block ends this cache before a second one reads the folder, so the reads below see
    // only what Save wrote.
    EXPECT_TRUE(cache.Save());
  }
  FetchCache cache("fetch_cache");
  const auto first = cache.FindPage("http://a.example/strip", "src=\"/art/");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->etag, "\"p1\"");
  EXPECT_TRUE(first->found);
  EXPECT_EQ(first->identifier, "a20261215");
  // Each cut of one page is its own.
  EXPECT_EQ(cache.FindPage("http://a.example/strip", "og:image")->identifier,
            "https://a.example/x.png");
  // A known address with a marker that was never stored is still a miss.
  EXPECT_FALSE(cache.FindPage("http://a.example/strip", "other"));
  const auto odd_ = cache.FindPage("http://b.example/" + odd, odd);
  ASSERT_TRUE(odd_);
  EXPECT_EQ(odd_->etag, odd);
  EXPECT_FALSE(odd_->found);

  std::string body;
  const auto image = cache.FindImage("https://a.example/x.png", &body);
  ASSERT_TRUE(image);
  EXPECT_EQ(body, std::string("\x89PNG\0\r\n", 7));
  EXPECT_EQ(image->lastModified, "Tue, 15 Dec 2026 06:00:00 GMT");
  EXPECT_EQ(image->contentType, "image/png");
  // A page and an image at one address are told apart.
  EXPECT_FALSE(cache.FindImage("http://a.example/strip", &body));
}

// None of these indexes is one the cache accepts: empty, unrelated text, a header missing its last
// field, and raw bytes. The cache must start empty, and after Save a new cache must read the entry
// back.
TEST_F(FetchCacheTest, IndexThatCannotBeReadIsIgnoredAndReplaced) {
  const struct {
    const char* what;
    std::string index;
  } cases[] = {
      {"empty", ""},
      {"another file", "<html><body>not a cache</body></html>\r\n"},
      {"a header without its generation", "funnex fetch cache 1 \r\n"},
      {"binary", std::string("\0\xff\x01\x02", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is rebuilt for every case, so no earlier case's index remains.
    fs::remove_all("fetch_cache");
    fs::create_directory("fetch_cache");
    WriteBytes("fetch_cache/index.txt", c.index);
    {
      FetchCache cache("fetch_cache");
      EXPECT_FALSE(cache.FindPage("http://a.example/strip", "m"));
      cache.StorePage("http://a.example/strip", "m", Page("\"e\"", "id"));
      EXPECT_TRUE(cache.Save());
    }
    FetchCache cache("fetch_cache");
    EXPECT_TRUE(cache.FindPage("http://a.example/strip", "m"));
  }
}

TEST_F(FetchCacheTest, LinesThatCannotBeReadAreDroppedAndNothingOutsideIsTouched) {
  fs::create_directory("fetch_cache");
  WriteBytes("secret.txt", "not the cache's");
  // The good line's fourth field matches the header's last field, 7. The others are dropped for
  // different reasons: too few fields, an invalid %zz escape, 8 instead of 7, an unknown kind X,
  // and image body names that lead out of the folder by ".." or an absolute path.
  WriteBytes("fetch_cache/index.txt",
             "funnex fetch cache 1 7\r\n"
             "P\thttp://good.example/\tm\t7\t\"e\"\t\t1\tid\t\t\t0\r\n"
             "P\thttp://short.example/\tm\t7\t\"e\"\r\n"
             "P\thttp://escape.example/\tm\t7\t\"e%zz\"\t\t1\tid\t\t\t0\r\n"
             "P\thttp://future.example/\tm\t8\t\"e\"\t\t1\tid\t\t\t0\r\n"
             "X\thttp://kind.example/\tm\t7\t\"e\"\t\t1\tid\t\t\t0\r\n"
             "I\thttp://a.example/up.png\t\t7\t\"e\"\t\t0\t\timage/png\t../secret.txt\t15\r\n"
             "I\thttp://a.example/abs.png\t\t7\t\"e\"\t\t0\t\timage/png\t/etc/passwd\t15\r\n");
  {
    FetchCache cache("fetch_cache");
    EXPECT_TRUE(cache.FindPage("http://good.example/", "m"));
    for (const char* address : {"http://short.example/", "http://escape.example/",
                                "http://future.example/", "http://kind.example/"}) {
      EXPECT_FALSE(cache.FindPage(address, "m")) << address;
    }
    std::string body;
    EXPECT_FALSE(cache.FindImage("http://a.example/up.png", &body));
    EXPECT_FALSE(cache.FindImage("http://a.example/abs.png", &body));
    // Saving after the bad lines are dropped must still succeed.
    EXPECT_TRUE(cache.Save());
  }
  // Neither loading nor saving may touch secret.txt, the file the ".." line named.
  EXPECT_EQ(ReadBytes("secret.txt"), "not the cache's");
}

TEST_F(FetchCacheTest, ImageWhoseBytesAreGoneIsNotFound) {
  {
    FetchCache cache("fetch_cache");
    cache.StoreImage("http://a.example/1.png", Image("\"1\""), "one");
    cache.StoreImage("http://a.example/2.png", Image("\"2\""), "two");
    cache.Save();
  }
  const std::vector<std::string> files = BodyFiles();
  ASSERT_EQ(files.size(), 2u);
  // One body file is deleted and the other is rewritten with different bytes. Both images then
  // count as missing, so changed contents are refused too, not only absent files.
  fs::remove(fs::path("fetch_cache") / files[0]);
  WriteBytes(fs::path("fetch_cache") / files[1], "changed behind our back");
  FetchCache cache("fetch_cache");
  std::string body;
  EXPECT_FALSE(cache.FindImage("http://a.example/1.png", &body));
  EXPECT_FALSE(cache.FindImage("http://a.example/2.png", &body));
  // Nothing is written into |body| when an image is not found.
  EXPECT_EQ(body, "");
}

// As the test shows, the limits are at most three entries and ten body bytes.
TEST_F(FetchCacheTest, EntriesUsedLongestAgoGoFirstWhenABoundIsPassed) {
  const FetchCache::Limits limits{3, 10};
  {
    FetchCache cache("fetch_cache", limits);
    // This run stores a, b and c (4 bytes in all). The next run uses a and then c, so b becomes
    // the one used longest ago.
    cache.StorePage("http://a.example/", "m", Page("\"a\"", "a"));
    cache.StorePage("http://b.example/", "m", Page("\"b\"", "b"));
    cache.StoreImage("http://c.example/c.png", Image("\"c\""), "cccc");
    cache.Save();
  }
  // The cache did not write this .bin file. Neither eviction nor Save may remove it.
  WriteBytes("fetch_cache/stranger.bin", "a file of the user's");
  {
    // The next run uses a and c, then learns d: b, used longest ago, goes.
    // An image past the bound of bytes is not kept at all.
    FetchCache cache("fetch_cache", limits);
    std::string body;
    ASSERT_TRUE(cache.FindPage("http://a.example/", "m"));
    ASSERT_TRUE(cache.FindImage("http://c.example/c.png", &body));
    cache.StorePage("http://d.example/", "m", Page("\"d\"", "d"));
    // b is already gone right after d is stored, so eviction happens at store time, not only at
    // Save.
    EXPECT_FALSE(cache.FindPage("http://b.example/", "m"));
    cache.StoreImage("http://e.example/big.png", Image("\"e\""), std::string(11, 'e'));
    EXPECT_FALSE(cache.FindImage("http://e.example/big.png", &body)) << "past the bound of bytes";
    cache.Save();
  }
  FetchCache cache("fetch_cache", limits);
  std::string body;
  // After reloading, a, d and c remain, which is three entries within the bound.
  EXPECT_TRUE(cache.FindPage("http://a.example/", "m"));
  EXPECT_TRUE(cache.FindPage("http://d.example/", "m"));
  EXPECT_TRUE(cache.FindImage("http://c.example/c.png", &body));
  EXPECT_EQ(ReadBytes("fetch_cache/stranger.bin"), "a file of the user's");
}

// Replacing an image must overwrite or drop its old body file, and forgetting one must remove its
// file. Exactly one .bin is left.
TEST_F(FetchCacheTest, ReplacedAndForgottenImagesLeaveNoBytesBehind) {
  {
    FetchCache cache("fetch_cache");
    cache.StoreImage("http://a.example/1.png", Image("\"1\""), "first");
    cache.StoreImage("http://a.example/2.png", Image("\"2\""), "second");
    cache.Save();
  }
  {
    FetchCache cache("fetch_cache");
    // Image 1 gets a new ETag and new bytes.
    cache.StoreImage("http://a.example/1.png", Image("\"1b\""), "first, changed");
    cache.ForgetImage("http://a.example/2.png");
    cache.Save();
  }
  EXPECT_EQ(BodyFiles().size(), 1u);
  FetchCache cache("fetch_cache");
  std::string body;
  ASSERT_TRUE(cache.FindImage("http://a.example/1.png", &body));
  EXPECT_EQ(body, "first, changed");
}

// Save with nothing stored reports success without creating the folder.
TEST_F(FetchCacheTest, UnusedCacheWritesNothing) {
  {
    FetchCache cache("fetch_cache");
    EXPECT_FALSE(cache.FindPage("http://a.example/", "m"));
    EXPECT_TRUE(cache.Save());
  }
  EXPECT_FALSE(fs::exists("fetch_cache"));
}

}  // namespace
}  // namespace funnex
