#pragma once

// Small text helpers that the programs share. All work on bytes: upper and
// lower case are ASCII's alone, whatever the locale, so a host name or a
// file name compares the same on every system.

#include <string>
#include <string_view>
#include <vector>

namespace comics {

// The blanks that Trim drops unless told others: HTML's white space.
inline constexpr std::string_view kBlanks = " \t\n\r\f";

char Lower(char c);
std::string Lower(std::string_view text);

// |text| without the |blanks| at either end.
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);

// The fields of |text| between the |delimiter|s: one more than there are
// delimiters, so "" gives one empty field and "a|" gives "a" and "".
std::vector<std::string_view> Split(std::string_view text, char delimiter);

// The lines of |text|, each without its line end ("\n" or "\r\n"; a "\r"
// that ends the text goes too). A last line without an end counts; a text
// ending in a line end has no empty line after it, and "" has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

// |text| without one line end ("\r\n" or "\n") at its end, as a file of
// one line holds it.
std::string_view WithoutFinalLineEnd(std::string_view text);

// |text| without every "\r" and "\n" at its end.
std::string_view WithoutTrailingLineEnds(std::string_view text);

}  // namespace comics
