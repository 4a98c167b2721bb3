#pragma once

// Additions to the rules file comics.ini (its format: reader/core/rule_file.h)
// made on its in-memory text (LF line ends): the tokens it already uses, a
// token that clashes with none of them, and the text with a strip's rules
// added where Funnex reads them.

#include <string>
#include <string_view>
#include <vector>

namespace pikora {

// Every token that |rulesText| names: the first field of each line that is
// not blank, date rules and web rules alike, the "URL" line left out. A line
// Funnex would not read as a rule still counts, so a token taken from it
// never clashes when the line is mended.
std::vector<std::string> RuleTokens(std::string_view rulesText);

// |token| when it neither holds nor is part of any of |taken|; else the first
// such token of the form stem, a number from 2, ending (the ending being a
// trailing "ID", "IMG", "PATH" or "DATE", or else the last letter), then of
// the form "STRIP", number, ending. Rules replace their tokens in file order,
// so a token inside another would spoil it ("DAY" spoils "DAYLONG"). Empty
// when none of those is free.
std::string UniqueToken(const std::string& token, const std::vector<std::string>& taken);

// |rulesText| with |dateRule| (none when empty) as the last date rule, just
// before the "URL|" line, and |webRule| (none when empty) after the last web
// rule, before any blank lines that end the text. A text without a "URL|"
// line gets one after its lines. Every line ends in a line end afterwards,
// a last line that had none included.
std::string AddRules(std::string_view rulesText, const std::string& dateRule,
                     const std::string& webRule);

// True when Funnex, reading |rulesText|, takes a date rule named |dateToken|
// (when not empty) and a web rule with the token |webToken| (when not empty).
bool ReadsRules(std::string_view rulesText, const std::string& dateToken,
                const std::string& webToken);

}  // namespace pikora
