#pragma once

// funnex.ini, Funnex's optional settings file in the comics directory, for
// runs started from the menu, which take no options. Lines of "name=value";
// blanks around either are dropped; empty lines and lines that begin with
// ";" or "#" are comments. Names:
//   archive=DIR   keep the day's strips in DIR, as --archive DIR does
//   keep=DAYS     remove archived days older than DAYS days (1 to 36500)
//   recover=yes   when a web rule's marker is gone, show the strip that the
//                 page reader finds clearly on the page (recover=no: don't)
// A missing file sets nothing.

#include <optional>
#include <string>
#include <string_view>

#include "common/comics_files.h"
#include "reader/core/reader_settings.h"

namespace funnex {

using comics::kSettingsFile;

struct FileSettings {
  std::string archiveDir;  // empty: no archive
  int keepDays = 0;        // 0: every day is kept
  std::optional<bool> recover;  // not set: as without the line
};

// Reads the file's text. False at the first fault, with |*problem| naming
// the line and what is wrong; |*settings| is then left empty, so that a file
// read only in part never prunes an archive it did not mean.
bool ParseSettingsFile(std::string_view text, FileSettings* settings, std::string* problem);

// Takes the settings of funnex.ini in the current directory into
// |*settings|, each where the command line left it unset: the file's
// archive, and its keep with it, only when |*settings| names no archive yet
// (the keep of the file belongs to the file's archive). A missing file sets
// nothing; a bad or unreadable one sets only settingsProblem, so the run
// goes on as without it.
void UseSettingsFile(ReaderSettings* settings);

}  // namespace funnex
