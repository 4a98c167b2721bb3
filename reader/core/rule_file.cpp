#include "reader/core/rule_file.h"

#include <climits>

namespace funnex {
namespace {

// The first field of the line that ends the date rules.
constexpr std::string_view kUrlSeparator = "URL";

bool IsAtoiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string_view RuleReader::ReadField(char delimiter) {
  const size_t end = rest_.find(delimiter);
  std::string_view field = rest_.substr(0, end);
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return field.substr(0, field.find('\0'));
}

bool ReadDateRule(RuleReader& file, DateRule& rule) {
  std::string_view name = file.ReadField('|');
  if (name.empty()) return false;
  if (name == kUrlSeparator) {
    file.ReadField('\n');
    return false;
  }
  rule.name = name;
  rule.dayOffset = AtoiValue(file.ReadField('|'));
  std::string_view text = file.ReadField('\n');
  if (text.empty()) return false;
  rule.text = text;
  return true;
}

bool ReadUrlRule(RuleReader& file, UrlRule& rule) {
  for (std::string* field : {&rule.token, &rule.host, &rule.path}) {
    *field = file.ReadField('|');
    if (field->empty()) return false;
  }
  std::string_view marker = file.ReadField('\n');
  rule.form = UrlRuleForm::kIdentifier;
  if (marker.size() >= kAddressFormSuffix.size() &&
      marker.substr(marker.size() - kAddressFormSuffix.size()) == kAddressFormSuffix) {
    marker.remove_suffix(kAddressFormSuffix.size());
    rule.form = UrlRuleForm::kAddress;
  }
  rule.marker = marker;
  return !rule.marker.empty();
}

int AtoiValue(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsAtoiSpace(field[i])) ++i;
  const bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace funnex
