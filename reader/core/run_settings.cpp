#include "reader/core/run_settings.h"

#include "reader/core/run_day.h"
#include "reader/core/settings_file.h"

namespace funnex {

ReaderSettings AssembleSettings(const FunnexOptions& options,
                                const StripFinderFactory& newStripFinder) {
  ReaderSettings settings = ProgramSettings();
  settings.archiveDir = options.archiveDir;
  settings.keepDays = options.keepDays.value_or(0);
  UseSettingsFile(&settings);
  if (settings.recover && newStripFinder) settings.stripFinder = newStripFinder();
  if (options.command != FunnexCommand::kRun) return settings;
  // An archive run fetches every image each day: a second try keeps a
  // passing fault from costing a strip, and the cache has unchanged images
  // answered without their bytes.
  if (!settings.archiveDir.empty()) UseSecondTryAndCache(settings);
  if (options.date) {
    settings.baseDay = DayNumber(options.date->year, options.date->month, options.date->day);
  }
  return settings;
}

}  // namespace funnex
