#pragma once

// Puts a verified data release into the comics directory (the current
// directory) so that a kill at any moment leaves the old release or the new
// one, never a mix. See release_install.cpp for the order of the steps.

#include <string>
#include <vector>

namespace renovo {

// One file of an install: |bytes| become the whole of |target|, a name from
// the fixed set of files Renovo writes (see IsInstallTarget).
struct InstallFile {
  std::string target;
  std::string bytes;
};

// The names Renovo may write: the release's files, comics.ini.new,
// version.txt, comics.ini.release, strips_offered.txt and renovo.txt.
bool IsInstallTarget(const std::string& name);

enum class Recovery {
  kNothing,     // no install had been interrupted
  kFinished,    // an interrupted install was completed
  kCleared,     // files staged by an install that never began were deleted
  kFailed,      // an interrupted install could not be completed; |*error| says why
};

// Completes an install that a kill interrupted after it had begun replacing
// files, or deletes what an install staged before it began. Call before
// anything else reads or writes the directory's release files.
Recovery FinishInterruptedInstall(std::string* error);

// Installs |files| in their order. True when every target holds its new
// bytes. False, with |*error| saying what failed, when nothing was replaced;
// the staged files are then gone again. The one failure after replacing has
// begun (a rename refused midway) leaves the journal for the next start to
// complete; |*unfinished| (when given) is then set, and false otherwise.
bool InstallRelease(const std::vector<InstallFile>& files, std::string* error,
                    bool* unfinished = nullptr);

}  // namespace renovo
