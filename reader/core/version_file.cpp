#include "reader/core/version_file.h"

#include "common/text_file.h"
#include "reader/core/rule_file.h"

namespace funnex {
namespace {

int ReadNumberAfter(CRunContext& context, const std::string& text, const char* word) {
  std::string value;
  context.ExtractStripId(text, word, value);
  return AtoiValue(value);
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
