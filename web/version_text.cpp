#include "web/version_text.h"

#include <climits>

namespace funnex {
namespace {

bool IsAtoiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// |field| as atoi reads it, held to one past int's limits, so that a value
// beyond them can be told from the limits themselves.
long long AtoiWide(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsAtoiSpace(field[i])) ++i;
  const bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) {
      value = static_cast<long long>(INT_MAX) + 1;
      if (negative) value = -value - 1;
      return value;
    }
  }
  return negative ? -value : value;
}

// The number between the first |word| in |text| and the next ".".
int ReadNumberAfter(std::string_view text, std::string_view word,
                    std::vector<std::string>* missing, std::vector<std::string>* outOfRange) {
  const size_t found = text.find(word);
  const size_t period =
      found == std::string_view::npos ? found : text.find('.', found + word.size());
  if (period == std::string_view::npos) {
    if (missing != nullptr) missing->emplace_back(word);
    return 0;
  }
  const size_t start = found + word.size();
  const std::string_view field = text.substr(start, period - start);
  const long long wide = AtoiWide(field);
  if (outOfRange != nullptr && (wide > INT_MAX || wide < INT_MIN)) outOfRange->emplace_back(word);
  return AtoiValue(field);
}

}  // namespace

int AtoiValue(std::string_view field) {
  const long long value = AtoiWide(field);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

VersionRecord ReadVersionText(std::string_view text, std::vector<std::string>* missing,
                              std::vector<std::string>* outOfRange) {
  VersionRecord record;
  record.program = ReadNumberAfter(text, "program", missing, outOfRange);
  record.data = ReadNumberAfter(text, "data", missing, outOfRange);
  record.updater = ReadNumberAfter(text, "updater", missing, outOfRange);
  return record;
}

std::string VersionFileText(const VersionRecord& record) {
  return "program" + std::to_string(record.program) + ".\ndata" + std::to_string(record.data) +
         ".\nupdater" + std::to_string(record.updater) + ".\n";
}

}  // namespace funnex
