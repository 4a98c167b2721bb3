/*
 * Parses funnex.ini and merges it into a run's ReaderSettings. ParseSettingsFile skips blanks and
 * comments and hands each other line to ReadLine, which fills a local FileSettings. That is copied
 * out only after every line and the keep-needs-archive rule have passed. UseSettingsFile reads the
 * file, parses it and fills only what the caller left unset.
 */
#include "reader/core/settings_file.h"

#include <filesystem>

#include "common/text_file.h"
#include "common/text_util.h"

namespace funnex {
namespace {

std::string_view Trim(std::string_view text) { return comics::Trim(text, " \t\r"); }

bool ParseKeep(std::string_view value, int* days) {
  // More than five digits is rejected before the loop, so parsed stays at most 99999 and can't
  // overflow; leading zeros pass, so "00007" is 7.
  if (value.empty() || value.size() > 5) return false;
  int parsed = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed < 1 || parsed > 36500) return false;
  *days = parsed;
  return true;
}

// Reads one "name=value" line into |*settings|; false with |*fault| set.
bool ReadLine(std::string_view line, FileSettings* settings, std::string* fault) {
  // Only the first '=' splits, so a value may itself hold '='; names are compared exactly, and a
  // later line with the same name overwrites an earlier one.
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    *fault = "expected name=value, not '" + std::string(line) + "'";
    return false;
  }
  const std::string_view name = Trim(line.substr(0, equals));
  const std::string_view value = Trim(line.substr(equals + 1));
  if (name == "archive") {
    if (value.empty()) {
      *fault = "archive names no directory";
      return false;
    }
    settings->archiveDir = value;
    return true;
  }
  if (name == "keep") {
    if (ParseKeep(value, &settings->keepDays)) return true;
    *fault = "keep takes a number of days from 1 to 36500, not '" + std::string(value) + "'";
    return false;
  }
  if (name == "recover") {
    if (value == "yes" || value == "no") {
      settings->recover = value == "yes";
      return true;
    }
    *fault = "recover takes yes or no, not '" + std::string(value) + "'";
    return false;
  }
  *fault = "unknown setting '" + std::string(name) + "'";
  return false;
}

}  // namespace

bool ParseSettingsFile(std::string_view text, FileSettings* settings, std::string* problem) {
  *settings = FileSettings();
  FileSettings read;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Every line counts, blanks and comments too, so a fault names the line an editor shows; a
    // final newline ends the loop without counting an extra empty line.
    ++number;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    std::string fault;
    if (!ReadLine(line, &read, &fault)) {
      *problem = std::string(kSettingsFile) + ", line " + std::to_string(number) + ": " + fault;
      return false;
    }
  }
  if (read.keepDays != 0 && read.archiveDir.empty()) {
    *problem = std::string(kSettingsFile) + ": keep goes with archive";
    return false;
  }
  *settings = read;
  return true;
}

void UseSettingsFile(ReaderSettings* settings) {
  std::error_code ec;
  if (!std::filesystem::exists(kSettingsFile, ec)) return;
  std::string bytes;
  if (!comics::ReadWholeFile(kSettingsFile, &bytes)) {
    settings->settingsProblem = std::string("Can't read ") + kSettingsFile;
    return;
  }
  FileSettings file;
  if (!ParseSettingsFile(comics::FromWindowsText(bytes), &file, &settings->settingsProblem)) return;
  // The file's keep replaces any keep already set, because it is taken only together with the
  // file's archive.
  if (settings->archiveDir.empty()) {
    settings->archiveDir = file.archiveDir;
    settings->keepDays = file.keepDays;
  }
  if (file.recover) settings->recover = *file.recover;
}

}  // namespace funnex
