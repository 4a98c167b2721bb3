/*
 * Reads the number after each of "program", "data" and "updater" up to the next period, parsed as
 * AtoiValue does. VersionFileText writes the three back, so {3, 7, 2} becomes
 * "program3.\ndata7.\nupdater2.\n", which reads back the same.
 */
#include "reader/core/version_text.h"

#include <climits>

namespace funnex {
namespace {

bool IsAtoiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number between the first |word| in |text| and the next ".".
int ReadNumberAfter(std::string_view text, std::string_view word,
                    std::vector<std::string>* missing) {
  const size_t found = text.find(word);
  const size_t period =
      found == std::string_view::npos ? found : text.find('.', found + word.size());
  // A word that is absent, or has no period after it, yields 0 and is listed in |missing| when one
  // is given.
  if (period == std::string_view::npos) {
    if (missing != nullptr) missing->emplace_back(word);
    return 0;
  }
  const size_t start = found + word.size();
  return AtoiValue(text.substr(start, period - start));
}

}  // namespace

int AtoiValue(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsAtoiSpace(field[i])) ++i;
  const bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Stopping just above INT_MAX keeps the long long from overflowing and still lets INT_MIN's
    // magnitude through. Longer digit runs clamp to INT_MAX or INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

VersionRecord ReadVersionText(std::string_view text, std::vector<std::string>* missing) {
  VersionRecord record;
  record.program = ReadNumberAfter(text, "program", missing);
  record.data = ReadNumberAfter(text, "data", missing);
  record.updater = ReadNumberAfter(text, "updater", missing);
  return record;
}

std::string VersionFileText(const VersionRecord& record) {
  return "program" + std::to_string(record.program) + ".\ndata" + std::to_string(record.data) +
         ".\nupdater" + std::to_string(record.updater) + ".\n";
}

}  // namespace funnex
