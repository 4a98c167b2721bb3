/*
 * Decides what becomes of comics.ini when a release is installed, filling a RulesPlan with rules
 * text, conflict text and news lines without writing anything. The release's file is taken whole
 * when the user's copy is missing, identical or as delivered. Otherwise the user's file is merged
 * three ways against the base copy, when that copy's digest matches the installed record. Failing
 * both, the user's file is kept and the release's is offered as the conflicts file.
 */
#include "renovo/core/rules_install.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/text_file.h"
#include "renovo/core/rule_merge.h"
#include "web/sha256.h"

namespace renovo {
namespace {

using funnex::Sha256Hex;

constexpr char kKeptWhole[] =
    "Your comics.ini has changes of your own, so it was kept; the release's comics.ini is "
    "beside it as comics.ini.new.";

std::string Joined(const std::vector<std::string>& tokens) {
  std::string text;
  for (const std::string& token : tokens) text += (text.empty() ? "" : ", ") + token;
  return text;
}

// Whether |current| is a copy as delivered: as the last release brought it,
// or as the package's launcher last put it in place.
bool IsDelivered(const ReleaseRecord& installed, const std::string& current) {
  const std::string hash = Sha256Hex(current);
  // A match with the digest of the release installed last means the user has not edited the file.
  if (hash == installed.comicsIniSha256) return true;
  std::string shipped;
  return ReadRegularFile(kShippedRecordFileName, &shipped) &&
         shipped.substr(0, hash.size()) == hash;
}

void PlanMerged(const RuleMerge& merge, RulesPlan* plan) {
  // The merge works in LF text; the plan holds Windows line ends.
  plan->rules = comics::ToWindowsText(merge.text);
  if (!merge.conflictTokens.empty()) {
    plan->conflicts = comics::ToWindowsText(merge.conflicts);
    plan->news.push_back(
        "The release changed rules that you had changed too: " + Joined(merge.conflictTokens) +
        ". Yours were kept; the release's lines for them are in comics.ini.new.");
  }
  if (!merge.keptTokens.empty()) {
    plan->news.push_back("The release removed rules that you had changed; yours were kept: " +
                         Joined(merge.keptTokens) + ".");
  }
  // Given on every merge, with or without conflicts.
  plan->news.push_back("Your own changes to comics.ini were kept.");
}

}  // namespace

bool ReadRegularFile(const std::string& name, std::string* bytes) {
  // Cleared first, so a missing or non-regular file leaves an empty string.
  bytes->clear();
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec) && comics::ReadWholeFile(name, bytes);
}

bool PlanRulesInstall(const ReleaseRecord& installed, const std::string& release, RulesPlan* plan,
                      std::string* error) {
  *plan = {};
  std::string current;
  // Any of these three cases means the user has nothing to keep, so the release's bytes go in
  // unchanged.
  if (!ReadRegularFile(kRuleFile, &current) || current == release ||
      IsDelivered(installed, current)) {
    plan->rules = release;
    return true;
  }

  std::error_code ec;
  std::string base;
  if (std::filesystem::exists(kBaseCopyFileName, ec)) {
    // errno is reset so the message below reports an error from the read, or EIO when none was
    // set.
    errno = 0;
    if (!std::filesystem::is_regular_file(kBaseCopyFileName, ec)) {
      *error = std::string(kBaseCopyFileName) + " is not a file";
      return false;
    }
    if (!comics::ReadWholeFile(kBaseCopyFileName, &base)) {
      *error = std::string("can't read ") + kBaseCopyFileName + ": " +
               std::strerror(errno != 0 ? errno : EIO);
      return false;
    }
    // A record taken from version.txt has an empty digest, so it never allows a merge.
    if (!installed.comicsIniSha256.empty() && Sha256Hex(base) == installed.comicsIniSha256) {
      RuleMerge merge;
      if (!MergeRuleLines(base, current, release, &merge, error)) return false;
      PlanMerged(merge, plan);
      return true;
    }
    plan->news.push_back(std::string(kBaseCopyFileName) +
                         " is not the copy of the release installed last, so your rules could "
                         "not be merged with the release's.");
  }
  // rules stays empty, so the user's comics.ini is left as it is and the release's file goes only
  // to the conflicts file.
  plan->conflicts = release;
  plan->news.push_back(kKeptWhole);
  return true;
}

}  // namespace renovo
