#pragma once

// How a data release's comics.ini comes into the comics directory (the
// current directory), which may hold the user's own rules.
//
// Renovo keeps the release's own comics.ini that it installed last as
// comics.ini.release (its SHA-256 is the one renovo.txt records). With it as
// the base, a new release's rules are merged line by line into the user's
// file (rule_merge.h); only lines both changed go to comics.ini.new.
// Without a base it can trust, Renovo treats comics.ini as Debian treats a
// changed configuration file: the user's stays, the release's goes beside it.

#include <optional>
#include <string>
#include <vector>

#include "common/comics_files.h"
#include "renovo/core/release_record.h"

namespace renovo {

inline constexpr char kBaseCopyFileName[] = "comics.ini.release";
using comics::kRuleFile;
inline constexpr char kRulesConflictFileName[] = "comics.ini.new";
// Where the Linux package's launcher records the SHA-256 of the comics.ini
// it shipped last, as the first line.
inline constexpr char kShippedRecordFileName[] = ".shipped-comics.ini.sha256";

// Reads the whole of |name| when it is a regular file (reading a directory
// throws inside the standard library). False when it is not, or can't be
// read.
bool ReadRegularFile(const std::string& name, std::string* bytes);

struct RulesPlan {
  std::optional<std::string> rules;      // the new comics.ini; none: it stays as it is
  std::optional<std::string> conflicts;  // the new comics.ini.new, when any
  std::vector<std::string> news;         // lines for the user once installed
};

// Decides what |release| (the release's comics.ini, as it came) does to
// comics.ini. |installed| is the record of the release installed last. False,
// with |*error| saying why, when a merge is due but can't be done safely: a
// base copy that can't be read, or texts that can't be keyed by token.
bool PlanRulesInstall(const ReleaseRecord& installed, const std::string& release, RulesPlan* plan,
                      std::string* error);

}  // namespace renovo
