// The reading of a page's images and links that funnex --check and the
// archive share, and the archive's edit of them, on any page: every tag
// found lies within the page, whole and in order, with its value as it
// stands; the images by line are the images; editing nothing gives the
// page back; pointing every image at a copy gives a page whose reading
// finds those copies and the same links; merged lists of images and links
// are edited without harm; and the file names given stay in the day's
// folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "reader/archive/archive_image.h"
#include "reader/archive/archive_markup.h"
#include "reader/core/page_images.h"

using comics::fuzz::Check;
using funnex::ImageEdit;
using funnex::ImageSource;

namespace {

void CheckPlaces(std::string_view page, const std::vector<ImageSource>& found) {
  size_t end = 0;
  for (const ImageSource& tag : found) {
    Check(end <= tag.tagBegin, "tags follow each other");
    Check(tag.tagBegin < tag.valueBegin && tag.valueBegin <= tag.valueEnd &&
              tag.valueEnd < tag.tagEnd && tag.tagEnd <= page.size(),
          "a tag's places lie within it and the page");
    Check(page[tag.tagBegin] == '<' && page[tag.tagEnd - 1] == '>', "a tag is read whole");
    Check(page.substr(tag.valueBegin, tag.valueEnd - tag.valueBegin) == tag.value &&
              funnex::AttributeAddress(tag.value) == tag.address,
          "the value is the page's, and the address read from it");
    end = tag.tagEnd;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  const std::vector<ImageSource> images = funnex::FindImageSources(page);
  const std::vector<ImageSource> links = funnex::FindLinks(page);
  CheckPlaces(page, images);
  CheckPlaces(page, links);
  const std::vector<std::vector<ImageSource>> lines = funnex::FindImageSourcesByLine(page);
  Check(lines.size() == static_cast<size_t>(std::count(page.begin(), page.end(), '\n')) + 1,
        "a list for every line");
  size_t next = 0;
  for (size_t line = 0; line < lines.size(); ++line) {
    for (const ImageSource& image : lines[line]) {
      Check(next < images.size() && image.tagBegin == images[next++].tagBegin,
            "the images by line are the images");
      Check(static_cast<size_t>(std::count(page.begin(), page.begin() + image.tagBegin, '\n')) ==
                line,
            "an image stands on the line of its tag's beginning");
    }
  }
  Check(next == images.size(), "the images by line are all the images");

  Check(funnex::EditImages(page, images, std::vector<ImageEdit>(images.size())) == page,
        "editing nothing gives the page back");

  std::vector<ImageEdit> copies(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    copies[i].src = "2026-12-15/" + std::to_string(i) + ".png";
    const std::string name = funnex::ImageFileName(images[i].address, "png");
    Check(!name.empty() && name.size() <= 80 && name[0] != '.' &&
              name.find_first_of("/\\:") == std::string::npos,
          "the file name stays in the day's folder");
  }
  const std::vector<ImageSource> again =
      funnex::FindImageSources(funnex::EditImages(page, images, copies));
  Check(again.size() == images.size(), "the edited page has as many images");
  for (size_t i = 0; i < again.size(); ++i) {
    Check(again[i].address == copies[i].src, "the edited page shows the copies");
  }
  Check(funnex::FindLinks(funnex::EditImages(page, images, copies)).size() == links.size(),
        "the edited page has the same links");

  // Links and images merged by place, as the archive edits a day's page:
  // each is a tag of its own, none inside another.
  std::vector<ImageSource> merged = images;
  merged.insert(merged.end(), links.begin(), links.end());
  std::stable_sort(merged.begin(), merged.end(),
                   [](const ImageSource& a, const ImageSource& b) { return a.tagBegin < b.tagBegin; });
  CheckPlaces(page, merged);
  std::vector<ImageEdit> edits(merged.size());
  for (ImageEdit& edit : edits) edit.tag = "<a>";
  const std::string edited = funnex::EditImages(page, merged, edits);
  Check(edited.size() <= page.size() + 3 * merged.size(), "the edit stays in bounds");
  return 0;
}
