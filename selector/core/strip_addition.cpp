/*
 * Adds a suggested strip to the catalogue and to comics.ini. PrepareStrip trims and checks the
 * name and renames it in the HTML line. It then gives each rule a token that is free in
 * comics.ini, builds the new rules text and checks that Funnex reads both rules from it. AddStrip
 * reads comics.ini, runs PrepareStrip, writes the file and only after a successful write appends
 * the entry, so the catalogue is untouched by any failure.
 */
#include "selector/core/strip_addition.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/text_file.h"
#include "common/text_util.h"
#include "reader/core/apply_rules.h"
#include "reader/suggest/suggestion.h"
#include "selector/core/catalogue_file.h"
#include "selector/core/rule_additions.h"

namespace pikora {
namespace {

using funnex::suggest::HtmlText;

std::string FirstField(const std::string& line) { return line.substr(0, line.find('|')); }

// |rule| with its token, the first field, replaced by |token|.
std::string WithToken(const std::string& rule, const std::string& token) {
  // "ABCID|x" with token "ABC2ID" gives "ABC2ID|x".
  return token + rule.substr(FirstField(rule).size());
}

// The name's places in the HTML line: the heading's link text and the
// picture's text, which begins with it.
void Rename(std::string& html, const std::string& from, const std::string& to) {
  if (from == to) return;
  // Both names are matched in their HtmlText form, as link text ending in "</a>" and as the start
  // of the alt text followed by a space.
  funnex::ReplaceAll(html, ">" + HtmlText(from) + "</a>", ">" + HtmlText(to) + "</a>");
  funnex::ReplaceAll(html, "alt=\"" + HtmlText(from) + " ", "alt=\"" + HtmlText(to) + " ");
}

bool CheckName(std::string_view name, const Catalogue& catalogue, std::string* error) {
  if (name.empty()) {
    *error = "The strip needs a name.";
    return false;
  }
  if (std::any_of(name.begin(), name.end(), [](char c) {
        // '|' would break the catalogue line apart; bytes below 0x20 and 0x7F are refused, while
        // bytes from 0x80 up are allowed.
        return c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      })) {
    *error = "A strip's name can't hold \"|\" or a control character.";
    return false;
  }
  // The name is the catalogue's key, compared byte for byte, so duplicates are refused here.
  for (const CatalogueEntry& entry : catalogue.entries()) {
    if (entry.name == name) {
      *error = "The catalogue has a strip named \"" + std::string(name) +
               "\" already; give this one another name.";
      return false;
    }
  }
  return true;
}

// The HTML line of "name|HTML line|flag".
std::string HtmlOf(const std::string& catalogueLine) {
  const size_t first = catalogueLine.find('|');
  const size_t last = catalogueLine.rfind('|');
  // Without two separators the whole line is taken as the HTML.
  if (first == std::string::npos || last == first) return catalogueLine;
  // rfind keeps any inner '|' in the HTML: "N|a|b|Y" gives "a|b".
  return catalogueLine.substr(first + 1, last - first - 1);
}

}  // namespace

bool PrepareStrip(const StripProposal& proposal, std::string_view name, std::string_view rulesText,
                  const Catalogue& catalogue, StripAddition* addition, std::string* error) {
  // Trimming comes first, so a name of only spaces is refused as empty.
  name = comics::Trim(name, " \t");
  if (!CheckName(name, catalogue, error)) return false;

  std::string html = HtmlOf(proposal.catalogueLine);
  Rename(html, proposal.name, std::string(name));
  // Each new token is added to taken, so the date and web tokens can't clash with each other.
  std::vector<std::string> taken = RuleTokens(rulesText);
  std::string rules[] = {proposal.dateRule, proposal.webRule};
  std::string tokens[2];
  for (int i = 0; i < 2; ++i) {
    if (rules[i].empty()) continue;
    const std::string old = FirstField(rules[i]);
    tokens[i] = UniqueToken(old, taken);
    if (tokens[i].empty()) {
      *error = "Every token like " + old + " is taken in comics.ini; none is left for this strip.";
      return false;
    }
    taken.push_back(tokens[i]);
    rules[i] = WithToken(rules[i], tokens[i]);
    // Every occurrence of the old token in the HTML line follows the rename.
    if (tokens[i] != old) funnex::ReplaceAll(html, old, tokens[i]);
  }

  std::string text = AddRules(rulesText, rules[0], rules[1]);
  if (!ReadsRules(text, tokens[0], tokens[1])) {
    *error =
        "comics.ini has a line that is not a rule where the new rules would go; mend it "
        "first (funnex --check names it).";
    return false;
  }
  // A new strip starts out selected.
  addition->entry = {std::string(name), html, true};
  addition->rulesText = std::move(text);
  return true;
}

bool AddStrip(const StripProposal& proposal, std::string_view name, Catalogue& catalogue,
              std::string* error) {
  std::string bytes;
  std::error_code ec;
  // A missing comics.ini, or one whose existence can't be checked, is read as empty text, so the
  // result holds only the new rules and a "URL|" line.
  if (std::filesystem::exists(kRuleFile, ec) && !comics::ReadWholeFile(kRuleFile, &bytes)) {
    *error = std::string("Can't read ") + kRuleFile + ": " + std::strerror(errno) + ".";
    return false;
  }
  StripAddition addition;
  if (!PrepareStrip(proposal, name, comics::FromWindowsText(bytes), catalogue, &addition, error))
    return false;
  const comics::WriteResult written =
      comics::WriteFileSafely(kRuleFile, comics::ToWindowsText(addition.rulesText));
  if (!written.ok()) {
    *error = std::string("Can't write ") + kRuleFile +
             (written.errnum != 0 ? std::string(": ") + std::strerror(written.errnum) : "") +
             "; nothing was added.";
    return false;
  }
  catalogue.entries().push_back(std::move(addition.entry));
  return true;
}

}  // namespace pikora
