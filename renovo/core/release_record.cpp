/*
 * Reads and writes renovo.txt's two lines. The parser splits at the first LF, strips one CR from
 * each line and one final LF, and checks the fixed prefixes before the number and the digest. The
 * writer emits the same form with LF ends, so its output parses back to an equal record when the
 * digest is lower-case.
 */
#include "renovo/core/release_record.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace renovo {
namespace {

constexpr std::string_view kDataPrefix = "data ";
constexpr std::string_view kComicsPrefix = "comics.ini ";

// Digits alone, within int's range.
bool ReadNumber(std::string_view text, int* value) {
  if (text.empty()) return false;
  long long parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
    // Checked after each digit, so the value never overflows; "2147483648" fails.
    if (parsed > INT_MAX) return false;
  }
  *value = static_cast<int>(parsed);
  return true;
}

bool IsHexDigit(char c) {
  // Either case is accepted here; the stored digest is lower-cased below.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool Fail(std::string* why, const char* text) {
  // |why| may be null, and then only false is returned.
  if (why != nullptr) *why = text;
  return false;
}

}  // namespace

bool ParseReleaseRecord(std::string_view text, ReleaseRecord* record, std::string* why) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return Fail(why, "it is not two lines");
  std::string_view data = text.substr(0, end);
  // Everything after the first LF counts as the second line, so a third line stays in |hash| and
  // fails the 64-digit check.
  std::string_view hash = text.substr(end + 1);
  if (data.ends_with('\r')) data.remove_suffix(1);
  if (hash.ends_with('\n')) hash.remove_suffix(1);
  if (hash.ends_with('\r')) hash.remove_suffix(1);
  if (!data.starts_with(kDataPrefix) || !hash.starts_with(kComicsPrefix)) {
    return Fail(why, "its lines are not \"data N\" and \"comics.ini SHA-256\"");
  }
  data.remove_prefix(kDataPrefix.size());
  hash.remove_prefix(kComicsPrefix.size());
  int number = 0;
  if (!ReadNumber(data, &number)) return Fail(why, "the data number is malformed");
  if (hash.size() != 64 || !std::all_of(hash.begin(), hash.end(), IsHexDigit)) {
    return Fail(why, "the SHA-256 is not 64 hex digits");
  }
  record->data = number;
  record->comicsIniSha256 = hash;
  // Lower-casing lets the digest compare as text with the lower-case digests in manifests.
  for (char& c : record->comicsIniSha256) c = static_cast<char>(std::tolower(c));
  return true;
}

std::string ReleaseRecordText(const ReleaseRecord& record) {
  // LF line ends; callers convert to Windows text before writing.
  return "data " + std::to_string(record.data) + "\ncomics.ini " + record.comicsIniSha256 + "\n";
}

}  // namespace renovo
