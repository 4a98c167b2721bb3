#include "reader/core/version_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/text_file.h"

namespace funnex {
namespace {

// atoi's reading (blanks, a sign, digits up to the first other character,
// 0 without digits), held to the range of int instead of overflowing.
int ReadNumber(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int ReadNumberAfter(CRunContext& context, const std::string& text, const char* word) {
  std::string value;
  context.ExtractStripId(text, word, value);
  return ReadNumber(value);
}

}  // namespace

VersionRecord ReadVersionRecord(CRunContext& context, const std::string& text) {
  VersionRecord record;
  record.program = ReadNumberAfter(context, text, "program");
  record.data = ReadNumberAfter(context, text, "data");
  record.updater = ReadNumberAfter(context, text, "updater");
  return record;
}

bool CRunContext::WriteVersionFile(int program, int data, int updater) {
  const std::string text = "program" + std::to_string(program) + ".\n" + "data" +
                           std::to_string(data) + ".\n" + "updater" + std::to_string(updater) +
                           ".\n";
  // The old file stays whole when this fails; nobody is told.
  return comics::WriteFileSafely(kVersionFileName, comics::ToWindowsText(text)).ok();
}

}  // namespace funnex
