#include "reader/core/input_file.h"

#include <string_view>

#include "common/text_file.h"

namespace funnex {

bool ReadInputFile(RunHost& host, const char* fileName, std::string& text) {
  text.clear();
  std::string bytes;
  if (!comics::ReadWholeFile(fileName, &bytes)) {
    host.ShowMessage("Error Message", std::string("Can't open input file ") + fileName + " .");
    return false;
  }
  // Lines of any length are kept whole. A line is cut at a NUL it holds, and
  // a last line without a line end still gains one.
  std::string_view rest = bytes;
  text.reserve(bytes.size() + 1);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end == std::string_view::npos) {
      rest = {};
    } else {
      rest.remove_prefix(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    text.append(line.substr(0, line.find('\0')));
    text.push_back('\n');
  }
  return true;
}

}  // namespace funnex
