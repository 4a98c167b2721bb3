#pragma once

// version.txt records the release numbers of the installed program, its data
// and the updater program, one line each: "program"N".", "data"N"." and
// "updater"N".". The update server's version page states them the same way.

#include <string>

#include "reader/core/run_context.h"

namespace funnex {

inline constexpr char kVersionFileName[] = "version.txt";

// The three release numbers, as version.txt and the version page give them.
struct VersionRecord {
  int program = 0;
  int data = 0;
  int updater = 0;
  bool operator==(const VersionRecord&) const = default;
};

// Reads the numbers behind the first "program", "data" and "updater" in
// |text| (case-sensitive), each up to the next "." as atoi reads it but held
// to the range of int. A missing word adds one line to |context|'s message
// list and reads as 0.
VersionRecord ReadVersionRecord(CRunContext& context, const std::string& text);

}  // namespace funnex
