/*
 * Turns a CheckReport into three forms: terminal lines, one JSON object and a browser page. All
 * three draw a row's text from the same helpers, so they agree. Each puts the failure first, then
 * the rule-line problems, then a scope sentence when the check ran, then one entry per strip, and
 * ends with the counts. Count puts each row in exactly one bucket. A row that is not chosen goes
 * to that bucket first, then a good row, then a recovered one; anything else counts as broken.
 */
#include "reader/check/check_report.h"

#include <cstdio>

#include "reader/core/markup_escape.h"
#include "reader/core/rule_file.h"

namespace funnex {
namespace {

// At most 80 characters of |text|, for a row that stays readable.
std::string Shortened(const std::string& text) {
  constexpr size_t kShown = 80;
  // A 100-character text keeps its first 77 characters and gains "...", making 80. A text of
  // exactly 80 characters stays whole.
  return text.size() <= kShown ? text : text.substr(0, kShown - 3) + "...";
}

// |text| on one line: a line end that a field of a spoiled rule holds
// shows as "\n", so that each strip keeps to its row.
std::string OneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      // Written as two characters, a backslash and an n, so the row never breaks across lines.
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

std::string PageSummary(const CheckRow& row) {
  // A date rule fetches no page, and an empty asked address means the rule's page was never
  // requested.
  if (!row.urlRule) return "(date rule)";
  if (row.asked.empty()) return "(not asked)";
  std::string text = row.asked;
  // The final address is shown only after a redirect, that is, only when it differs from the one
  // asked for.
  if (!row.finalUrl.empty() && row.finalUrl != row.asked) text += " -> " + row.finalUrl;
  text += " (";
  // Status 0 stands for a request that got no HTTP answer at all.
  text += row.status == 0 ? "no answer" : "HTTP " + std::to_string(row.status);
  text += ", " + std::to_string(row.bytes) + " bytes, " + std::to_string(row.milliseconds) + " ms)";
  return text;
}

std::string Verdict(const CheckRow& row) {
  if (row.recovered) return "recovered";
  return row.good ? "good" : "broken: " + row.cause;
}

std::string Warnings(const CheckRow& row, const char* separator) {
  std::string text;
  for (const std::string& warning : row.warnings) {
    // Separators go only between warnings, so one warning gets none and no warnings give an empty
    // text.
    if (!text.empty()) text += separator;
    text += warning;
  }
  return text;
}

std::string ImageSummary(const CheckRow& row) {
  // An empty image verdict means the image was found but never fetched.
  if (row.image.empty()) return "no image";
  return Shortened(row.image) + ": " + (row.imageVerdict.empty() ? "not asked" : row.imageVerdict);
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    // Cast to unsigned so that bytes of 0x80 and above, such as UTF-8, pass through unchanged and
    // are not caught by the control-character test.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// What the report covers, in one sentence.
std::string Scope(const CheckReport& report) {
  // With the all option the rows cover every rule, so the template page is not mentioned.
  if (report.all) return std::string("Every rule of ") + kRuleFile + ", chosen or not:";
  const std::string more =
      std::string(" (funnex --check --all checks every rule of ") + kRuleFile + ")";
  if (report.rows.empty())
    return std::string("No strip is chosen on ") + kTemplatePage + more + ".";
  // Three wordings: no strip, one strip, or a count, such as "The 3 strips chosen on ...".
  if (report.rows.size() == 1)
    return std::string("The strip chosen on ") + kTemplatePage + more + ":";
  return "The " + std::to_string(report.rows.size()) + " strips chosen on " + kTemplatePage + more +
         ":";
}

std::string RowVerdict(const CheckRow& row) { return row.onPage ? Verdict(row) : "not chosen"; }

struct Counts {
  int good = 0, broken = 0, notOnPage = 0, recovered = 0;
};

Counts Count(const CheckReport& report) {
  Counts counts;
  for (const CheckRow& row : report.rows) {
    // This is checked first, so a rule fetched only because of the all option never counts as good
    // or broken.
    if (!row.onPage) {
      ++counts.notOnPage;
    } else if (row.good) {
      ++counts.good;
    } else if (row.recovered) {
      ++counts.recovered;
    } else {
      ++counts.broken;
    }
  }
  return counts;
}

}  // namespace

std::string CheckCounts(const CheckReport& report) {
  const Counts counts = Count(report);
  std::string text =
      std::to_string(counts.good) + " good, " + std::to_string(counts.broken) + " broken";
  // The recovered and not-chosen parts appear only when nonzero. For example: "4 good, 1 broken, 2
  // not chosen; 1 line of ... not read as meant".
  if (counts.recovered > 0) text += ", " + std::to_string(counts.recovered) + " recovered";
  if (counts.notOnPage > 0) text += ", " + std::to_string(counts.notOnPage) + " not chosen";
  if (!report.ruleProblems.empty()) {
    text += "; " + std::to_string(report.ruleProblems.size()) + " line" +
            (report.ruleProblems.size() == 1 ? "" : "s") + " of " + kRuleFile +
            " not read as meant";
  }
  return text;
}

std::string FormatCheckText(const CheckReport& report) {
  std::string text;
  if (!report.failure.empty()) text += report.failure + "\n";
  for (const RuleLineProblem& problem : report.ruleProblems) {
    text += std::string(kRuleFile) + " line " + std::to_string(problem.line) + ": " + problem.why +
            ": " + problem.text + "\n";
  }
  // When the check could not run there are no rows, so the scope sentence is left out.
  if (report.failure.empty()) text += Scope(report) + "\n";
  for (const CheckRow& row : report.rows) {
    text += OneLine(row.token) + "  " + RowVerdict(row) + "  " + PageSummary(row);
    // Only URL rules cut an identifier, so date rules' rows leave this out.
    if (row.urlRule) text += "  id " + OneLine(Shortened(row.identifier));
    text += "  image " + ImageSummary(row);
    if (!row.warnings.empty()) text += "  [" + Warnings(row, "; ") + "]";
    text += "\n";
  }
  return text + CheckCounts(report) + "\n";
}

std::string FormatCheckJson(const CheckReport& report) {
  const Counts counts = Count(report);
  // Every key is always written, with empty strings and zeros rather than missing keys, so scripts
  // can read any field without testing for it first.
  std::string json = "{\"failure\":" + JsonString(report.failure) +
                     ",\"all\":" + (report.all ? "true" : "false") + ",\"ruleProblems\":[";
  for (size_t i = 0; i < report.ruleProblems.size(); ++i) {
    const RuleLineProblem& problem = report.ruleProblems[i];
    json += std::string(i == 0 ? "" : ",") + "{\"line\":" + std::to_string(problem.line) +
            ",\"text\":" + JsonString(problem.text) + ",\"why\":" + JsonString(problem.why) + "}";
  }
  json += "],\"strips\":[";
  for (size_t i = 0; i < report.rows.size(); ++i) {
    const CheckRow& row = report.rows[i];
    json +=
        std::string(i == 0 ? "" : ",") + "{\"token\":" + JsonString(row.token) +
        ",\"name\":" + JsonString(row.name) +
        ",\"rule\":" + (row.urlRule ? "\"url\"" : "\"date\"") +
        ",\"onPage\":" + (row.onPage ? "true" : "false") + ",\"asked\":" + JsonString(row.asked) +
        ",\"final\":" + JsonString(row.finalUrl) + ",\"status\":" + std::to_string(row.status) +
        ",\"bytes\":" + std::to_string(row.bytes) +
        ",\"milliseconds\":" + std::to_string(row.milliseconds) +
        ",\"identifier\":" + JsonString(row.identifier) + ",\"image\":" + JsonString(row.image) +
        ",\"imageVerdict\":" + JsonString(row.imageVerdict) +
        ",\"good\":" + (row.good ? "true" : "false") + ",\"cause\":" + JsonString(row.cause) +
        ",\"warnings\":[";
    for (size_t w = 0; w < row.warnings.size(); ++w) {
      json += std::string(w == 0 ? "" : ",") + JsonString(row.warnings[w]);
    }
    json += "]}";
  }
  json += "],\"good\":" + std::to_string(counts.good) +
          ",\"broken\":" + std::to_string(counts.broken) +
          ",\"notOnPage\":" + std::to_string(counts.notOnPage) +
          // Only on a run with recovery, like the text's count.
          (counts.recovered > 0 ? ",\"recovered\":" + std::to_string(counts.recovered) : "") +
          "}\n";
  return json;
}

std::string FormatCheckHtml(const CheckReport& report) {
  // A fixed table as wide as the window, whose long addresses wrap, so the
  // page never scrolls sideways.
  std::string html =
      "<html><head><title>Strip check</title><style>\n"
      "body { font-family: sans-serif; }\n"
      "table { border-collapse: collapse; width: 100%; table-layout: fixed; }\n"
      "th, td { border: 1px solid #999; padding: 3px; text-align: left; vertical-align: top;"
      " word-break: break-word; overflow-wrap: anywhere; }\n"
      "li, code { word-break: break-word; overflow-wrap: anywhere; }\n"
      "small { color: #555; }\n"
      "</style></head><body>\n<h3>Strip check</h3>\n";
  // Every piece of report text passes through EscapeMarkup, so a < or & in an address or a rule
  // line shows as text.
  if (!report.failure.empty()) html += "<p>" + EscapeMarkup(report.failure) + "</p>\n";
  if (!report.ruleProblems.empty()) {
    html += "<p>Lines of " + std::string(kRuleFile) + " that are not read as meant:</p><ul>\n";
    for (const RuleLineProblem& problem : report.ruleProblems) {
      html += "<li>line " + std::to_string(problem.line) + ": " + EscapeMarkup(problem.why) +
              ": <code>" + EscapeMarkup(problem.text) + "</code></li>\n";
    }
    html += "</ul>\n";
  }
  if (report.failure.empty()) html += "<p>" + EscapeMarkup(Scope(report)) + "</p>\n";
  // The six column widths, 14+18+22+14+18+14, add up to exactly 100%.
  html +=
      "<table>\n<colgroup><col style=\"width: 14%\"><col style=\"width: 18%\">"
      "<col style=\"width: 22%\"><col style=\"width: 14%\"><col style=\"width: 18%\">"
      "<col style=\"width: 14%\"></colgroup>\n"
      "<tr><th>strip</th><th>verdict</th><th>page</th>"
      "<th>identifier</th><th>image</th><th>notes</th></tr>\n";
  for (const CheckRow& row : report.rows) {
    const std::string token = EscapeMarkup(OneLine(row.token));
    // The catalogue name leads and the token follows in small print; a strip with no name shows
    // only its token.
    const std::string strip =
        row.name.empty() ? token : EscapeMarkup(row.name) + " <small>" + token + "</small>";
    html += "<tr><td>" + strip + "</td><td>" + EscapeMarkup(RowVerdict(row)) + "</td><td>" +
            EscapeMarkup(PageSummary(row)) + "</td><td>" +
            EscapeMarkup(row.urlRule ? OneLine(Shortened(row.identifier)) : "") + "</td><td>" +
            EscapeMarkup(ImageSummary(row)) + "</td><td>" + EscapeMarkup(Warnings(row, "; ")) +
            "</td></tr>\n";
  }
  html += "</table>\n<p>" + EscapeMarkup(CheckCounts(report)) + "</p>\n</body></html>\n";
  return html;
}

}  // namespace funnex
