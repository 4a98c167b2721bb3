/*
 * Rebuilds a page in one pass over its tags, which come in page order. The cursor copied marks how
 * much of the page is already written out. Each edit splices at the byte offsets FindTagAttributes
 * recorded.
 */
#include "reader/archive/archive_markup.h"

namespace funnex {

std::string EditImages(std::string_view page, const std::vector<ImageSource>& sources,
                       const std::vector<ImageEdit>& edits) {
  std::string out;
  out.reserve(page.size());
  size_t copied = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    const ImageSource& image = sources[i];
    // A tag that lies inside one already edited, when lists are merged.
    if (image.tagBegin < copied) continue;
    // A whole-tag replacement takes the place of both the new value and the markup behind it.
    if (!edits[i].tag.empty()) {
      out.append(page, copied, image.tagBegin - copied);
      out += edits[i].tag;
      copied = image.tagEnd;
      continue;
    }
    // Only the value between its offsets is swapped; the rest of the tag is copied as it was.
    if (!edits[i].src.empty()) {
      out.append(page, copied, image.valueBegin - copied);
      out += edits[i].src;
      copied = image.valueEnd;
    }
    out.append(page, copied, image.tagEnd - copied);
    out += edits[i].after;
    copied = image.tagEnd;
  }
  // Everything after the last edited tag is copied unchanged.
  out.append(page, copied);
  return out;
}

}  // namespace funnex
