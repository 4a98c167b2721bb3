// The order of an install, and why a kill can't leave a mix of releases:
//
//  1. Stage: every new file (the release's files, the new version.txt and
//     renovo.txt) is written beside its target as "NAME.renovo-new" and
//     pushed to disk. Until step 2 ends, the targets are untouched; a kill
//     leaves the old release, and the next start deletes the staged files.
//  2. Commit: the journal "renovo.installing", naming every target, is
//     written as "renovo.installing.part", pushed to disk and renamed. That
//     one rename is the moment the new release is installed: from then on
//     every staged file is complete and will take its target's place.
//  3. Replace: each staged file is renamed over its target, in the order
//     given (comics.ini and comics.ini.new, update.txt, ReadMe.txt,
//     version.txt, the base copy comics.ini.release, strips_offered.txt,
//     renovo.txt last). Each rename is atomic, so every file is whole, old or new.
//  4. Done: the journal is deleted.
//
// A kill during steps 3 or 4 leaves the journal. The next start of Renovo
// finishes it before anything else: for each target it names, a staged file
// that is still there is renamed over the target, and one that is gone was
// renamed already. Renames that are repeated this way change nothing, so a
// kill during the finishing is finished in turn. Between the kill and that
// start a reader may find some files of the new release and some of the
// old; renovo.txt, written last, still names the old release then, so the
// update is offered and completed again.

#include "renovo/core/release_install.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "common/comics_files.h"
#include "common/text_file.h"
#include "renovo/core/own_strips.h"
#include "renovo/core/release_manifest.h"
#include "renovo/core/release_record.h"
#include "renovo/core/rules_install.h"

namespace renovo {
namespace {

constexpr char kJournal[] = "renovo.installing";
constexpr char kJournalPart[] = "renovo.installing.part";
constexpr char kStagedSuffix[] = ".renovo-new";

const char* const kOtherTargets[] = {kRulesConflictFileName, comics::kVersionFile, kBaseCopyFileName,
                                     kOfferedFileName, kRecordFileName};

std::string StagedName(const std::string& target) { return target + kStagedSuffix; }

bool Exists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec);
}

std::vector<std::string> AllTargets() {
  std::vector<std::string> targets(kReleaseFiles.begin(), kReleaseFiles.end());
  targets.insert(targets.end(), std::begin(kOtherTargets), std::end(kOtherTargets));
  return targets;
}

// Writes |bytes| to |name| and pushes them to disk. False, with errno set,
// when any step fails.
bool WriteDurably(const std::string& name, std::string_view bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
            std::fflush(file) == 0;
  if (ok) comics::SyncFileToDisk(fileno(file));
  const int saved = errno;
  if (std::fclose(file) != 0) ok = false;
  if (!ok && errno == 0) errno = saved;
  return ok;
}

void RemoveStaged() {
  for (const std::string& target : AllTargets()) std::remove(StagedName(target).c_str());
  std::remove(kJournalPart);
}

std::string Reason(const std::string& what) {
  return what + ": " + std::strerror(errno != 0 ? errno : EIO);
}

// The targets a journal names, one a line; names outside the fixed set are
// ignored, so a journal can't make Renovo rename anything else.
std::vector<std::string> JournalTargets(std::string_view text) {
  std::vector<std::string> targets;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    if (IsInstallTarget(line)) targets.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return targets;
}

// Steps 3 and 4: renames every staged file that is still there.
bool ReplaceTargets(const std::vector<std::string>& targets, std::string* error) {
  for (const std::string& target : targets) {
    const std::string staged = StagedName(target);
    if (!Exists(staged)) continue;  // renamed before
    errno = 0;
    if (!comics::ReplaceFileAtomically(staged, target)) {
      *error = Reason("can't replace " + target);
      return false;
    }
  }
  if (std::remove(kJournal) != 0 && Exists(kJournal)) {
    *error = Reason("can't delete " + std::string(kJournal));
    return false;
  }
  return true;
}

}  // namespace

bool IsInstallTarget(const std::string& name) {
  for (const std::string& target : AllTargets()) {
    if (name == target) return true;
  }
  return false;
}

Recovery FinishInterruptedInstall(std::string* error) {
  if (Exists(kJournal)) {
    std::string text;
    if (!comics::ReadWholeFile(kJournal, &text)) {
      *error = Reason("can't read " + std::string(kJournal));
      return Recovery::kFailed;
    }
    if (!ReplaceTargets(JournalTargets(text), error)) return Recovery::kFailed;
    RemoveStaged();  // anything staged that the journal did not name
    return Recovery::kFinished;
  }
  bool staged = Exists(kJournalPart);
  for (const std::string& target : AllTargets()) staged = staged || Exists(StagedName(target));
  if (!staged) return Recovery::kNothing;
  RemoveStaged();
  return Recovery::kCleared;
}

bool InstallRelease(const std::vector<InstallFile>& files, std::string* error,
                    bool* unfinished) {
  if (unfinished != nullptr) *unfinished = false;
  std::string journal;
  for (const InstallFile& file : files) {
    errno = 0;
    if (!IsInstallTarget(file.target)) {
      *error = "refusing to write " + file.target;
      RemoveStaged();
      return false;
    }
    if (!WriteDurably(StagedName(file.target), file.bytes)) {
      *error = Reason("can't write " + StagedName(file.target));
      RemoveStaged();
      return false;
    }
    journal += file.target + "\n";
  }
  errno = 0;
  if (!WriteDurably(kJournalPart, journal) ||
      !comics::ReplaceFileAtomically(kJournalPart, kJournal)) {
    *error = Reason("can't write " + std::string(kJournal));
    RemoveStaged();
    return false;
  }
  std::vector<std::string> targets;
  for (const InstallFile& file : files) targets.push_back(file.target);
  if (ReplaceTargets(targets, error)) return true;
  if (unfinished != nullptr) *unfinished = true;
  return false;
}

}  // namespace renovo
