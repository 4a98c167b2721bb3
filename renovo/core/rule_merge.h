#pragma once

// The three-way merge of comics.ini's lines that brings a new release's
// rules into a file the user has changed. Lines are keyed by their token,
// the text before the first "|" ("URL" for the line that ends the date
// rules). The base is the release's own comics.ini that was installed last;
// "ours" is the user's file as it stands; "theirs" is the new release's.
//
// For each token (lines compare without their line ends):
// - changed (or added, or removed) by one side only: that side's line wins;
// - the same line on both sides: it stays;
// - removed by the release but changed by the user: the user's line stays;
// - changed differently by both (an edit against an edit, or against the
//   user's removal): the user's line (or removal) stays, and the release's
//   line is a conflict, for comics.ini.new.
//
// The order is the release's. A line only the user has (one the user added,
// or changed and the release removed) stays after the line it followed in
// the user's file when it is a date rule, so the date rules that build on
// one another keep their order; a web rule of the user's goes after all the
// release's lines, in the user's order.

#include <string>
#include <string_view>
#include <vector>

namespace renovo {

struct RuleMerge {
  std::string text;                         // the merged comics.ini, memory form ("\n")
  std::string conflicts;                    // the release's lines of the conflicts, memory form
  std::vector<std::string> conflictTokens;  // in the release's order
  // Tokens the release removed whose lines the user had changed, so kept.
  std::vector<std::string> keptTokens;
};

// Merges the texts (line ends LF or CR LF; a last line may lack its end).
// Empty lines at the end of a text are ignored. False, with |*error| saying
// why, when a text can't be keyed safely: a token that appears twice, or an
// empty line or a line without a token amid the rules.
bool MergeRuleLines(std::string_view base, std::string_view ours, std::string_view theirs,
                    RuleMerge* merge, std::string* error);

}  // namespace renovo
