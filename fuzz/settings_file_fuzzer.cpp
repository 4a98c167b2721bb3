// funnex.ini as ParseSettingsFile reads it. A file it takes is written back
// in the file's own form and must read the same; a file it refuses sets
// nothing and names where it is wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "reader/core/settings_file.h"

using comics::fuzz::Check;

namespace {

// Compares only the three fields that Written puts out, so a refused parse must leave all three as
// a default FileSettings has them, including the "left over" archive set below.
bool Same(const funnex::FileSettings& a, const funnex::FileSettings& b) {
  return a.archiveDir == b.archiveDir && a.keepDays == b.keepDays && a.recover == b.recover;
}

// Writes each field that is set as key=value under a comment line; an empty archive, a keep of 0
// and an unset recover are left out.
std::string Written(const funnex::FileSettings& settings) {
  std::string text = "; written back\n";
  if (!settings.archiveDir.empty()) text += "archive=" + settings.archiveDir + "\n";
  if (settings.keepDays != 0) text += "keep=" + std::to_string(settings.keepDays) + "\n";
  if (settings.recover) text += std::string("recover=") + (*settings.recover ? "yes" : "no") + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  funnex::FileSettings settings;
  // Set before the parse so that a refusal which leaves the field untouched fails the "sets
  // nothing" check.
  settings.archiveDir = "left over";
  std::string problem;
  if (!funnex::ParseSettingsFile(text, &settings, &problem)) {
    Check(Same(settings, funnex::FileSettings()), "a refused file sets nothing");
    // rfind at position 0 tests only that the problem starts with the file's name.
    Check(problem.rfind(funnex::kSettingsFile, 0) == 0, "the problem names the file");
    return 0;
  }
  Check(problem.empty(), "a file taken has no problem");
  Check(settings.keepDays == 0 || (settings.keepDays >= 1 && settings.keepDays <= 36500),
        "keep is a number of days from 1 to 36500");
  Check(settings.keepDays == 0 || !settings.archiveDir.empty(), "keep goes with archive");
  Check(settings.archiveDir.find('\n') == std::string::npos, "the archive is one line");
  funnex::FileSettings again;
  // A fresh |again| keeps anything of the first read from carrying over; |problem| is empty here
  // and is reused.
  Check(funnex::ParseSettingsFile(Written(settings), &again, &problem), "written back, it reads");
  Check(Same(settings, again), "written back, it reads the same");
  return 0;
}
