#pragma once

// renovo.txt, Renovo's own record of the data release it installed last:
//
//   data 7
//   comics.ini <SHA-256 of the comics.ini that release brought>
//
// It is not version.txt: Funnex writes the server's numbers there after it
// has replaced the updater, whether or not the data came too.

#include <string>
#include <string_view>

namespace renovo {

inline constexpr char kRecordFileName[] = "renovo.txt";

struct ReleaseRecord {
  int data = 0;
  std::string comicsIniSha256;  // 64 lower-case hex digits
  bool operator==(const ReleaseRecord&) const = default;
};

// Reads |text|: the data number as digits within int's range, the SHA-256
// as 64 hex digits (kept in lower case). False when it is not in that form,
// with |*why| (when given) saying what is wrong.
bool ParseReleaseRecord(std::string_view text, ReleaseRecord* record, std::string* why = nullptr);

// The record's lines, each ended by "\n" (memory form).
std::string ReleaseRecordText(const ReleaseRecord& record);

}  // namespace renovo
