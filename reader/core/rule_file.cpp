/*
 * Reads comics.ini's rules by cutting fields off the front of a RuleReader's view. ReadDateRule
 * must be called until it returns false before ReadUrlRule starts, since it consumes the URL line
 * that separates the two lists.
 */
#include "reader/core/rule_file.h"

namespace funnex {
namespace {

// The first field of the line that ends the date rules.
constexpr std::string_view kUrlSeparator = "URL";

}  // namespace

std::string_view RuleReader::ReadField(char delimiter) {
  const size_t end = rest_.find(delimiter);
  std::string_view field = rest_.substr(0, end);
  // With no delimiter left, the whole rest goes, so every later call returns an empty field, which
  // the readers take as the end.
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
  // Example: "img src=|ADDRESS" ends in the suffix, so the marker becomes "img src=" and the rule
  // takes the whole-address form.
  if (marker.size() >= kAddressFormSuffix.size() &&
      marker.substr(marker.size() - kAddressFormSuffix.size()) == kAddressFormSuffix) {
    marker.remove_suffix(kAddressFormSuffix.size());
    rule.form = UrlRuleForm::kAddress;
  }
  rule.marker = marker;
  return !rule.marker.empty();
}

}  // namespace funnex
