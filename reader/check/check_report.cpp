#include "reader/check/check_report.h"

#include <cstdio>

#include "reader/core/markup_escape.h"
#include "reader/core/rule_file.h"

namespace funnex {
namespace {

// At most 80 characters of |text|, for a row that stays readable.
std::string Shortened(const std::string& text) {
  constexpr size_t kShown = 80;
  return text.size() <= kShown ? text : text.substr(0, kShown - 3) + "...";
}

std::string PageSummary(const CheckRow& row) {
  if (!row.urlRule) return "(date rule)";
  std::string text = row.asked;
  if (!row.finalUrl.empty() && row.finalUrl != row.asked) text += " -> " + row.finalUrl;
  text += " (";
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
    if (!text.empty()) text += separator;
    text += warning;
  }
  return text;
}

std::string ImageSummary(const CheckRow& row) {
  if (row.image.empty()) return "no image";
  return Shortened(row.image) + ": " + (row.imageVerdict.empty() ? "not asked" : row.imageVerdict);
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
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

struct Counts {
  int good = 0, broken = 0, notOnPage = 0, recovered = 0;
};

Counts Count(const CheckReport& report) {
  Counts counts;
  for (const CheckRow& row : report.rows) {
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
  if (counts.recovered > 0) text += ", " + std::to_string(counts.recovered) + " recovered";
  if (counts.notOnPage > 0) text += ", " + std::to_string(counts.notOnPage) + " not on the page";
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
  for (const CheckRow& row : report.rows) {
    text += row.token + "  " + (row.onPage ? Verdict(row) : "not on the page") + "  " +
            PageSummary(row);
    if (row.urlRule) text += "  id " + Shortened(row.identifier);
    text += "  image " + ImageSummary(row);
    if (!row.warnings.empty()) text += "  [" + Warnings(row, "; ") + "]";
    text += "\n";
  }
  return text + CheckCounts(report) + "\n";
}

std::string FormatCheckJson(const CheckReport& report) {
  const Counts counts = Count(report);
  std::string json = "{\"failure\":" + JsonString(report.failure) + ",\"ruleProblems\":[";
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
  std::string html = "<html><head><title>Strip check</title></head><body>\n<h3>Strip check</h3>\n";
  if (!report.failure.empty()) html += "<p>" + EscapeMarkup(report.failure) + "</p>\n";
  if (!report.ruleProblems.empty()) {
    html += "<p>Lines of " + std::string(kRuleFile) + " that are not read as meant:</p><ul>\n";
    for (const RuleLineProblem& problem : report.ruleProblems) {
      html += "<li>line " + std::to_string(problem.line) + ": " + EscapeMarkup(problem.why) +
              ": <code>" + EscapeMarkup(problem.text) + "</code></li>\n";
    }
    html += "</ul>\n";
  }
  html +=
      "<table border=\"1\" cellpadding=\"3\">\n<tr><th>strip</th><th>verdict</th><th>page</th>"
      "<th>identifier</th><th>image</th><th>notes</th></tr>\n";
  for (const CheckRow& row : report.rows) {
    html += "<tr><td>" + EscapeMarkup(row.token) + "</td><td>" +
            EscapeMarkup(row.onPage ? Verdict(row) : "not on the page") + "</td><td>" +
            EscapeMarkup(PageSummary(row)) + "</td><td>" +
            EscapeMarkup(row.urlRule ? Shortened(row.identifier) : "") + "</td><td>" +
            EscapeMarkup(ImageSummary(row)) + "</td><td>" + EscapeMarkup(Warnings(row, "; ")) +
            "</td></tr>\n";
  }
  html += "</table>\n<p>" + EscapeMarkup(CheckCounts(report)) + "</p>\n</body></html>\n";
  return html;
}

}  // namespace funnex
