/*
 * Parses a release manifest's text into a ReleaseManifest. The first line must be "data N", and
 * every later line must be a four-word "file name size sha256" line. File lines are gathered into
 * a map keyed by name, so a name given twice fails. They are then copied out in kReleaseFiles'
 * order, so each release file must appear and no other name is accepted. Every line is checked
 * before *manifest is written, and each failure leaves one sentence in *error.
 */
#include "renovo/core/release_manifest.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "common/text_util.h"

namespace renovo {
namespace {

using comics::SplitLines;

std::vector<std::string_view> SplitWords(std::string_view line) { return comics::Split(line, ' '); }

// Digits alone, at most |maxValue|.
bool ReadCount(std::string_view text, long long maxValue, long long* value) {
  // The 12-digit cap keeps parsed * 10 from overflowing long long before the limit is checked.
  if (text.empty() || text.size() > 12) return false;
  long long parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  // Leading zeros pass, so "007" reads as 7.
  if (parsed > maxValue) return false;
  *value = parsed;
  return true;
}

bool IsSha256Hex(std::string_view text) {
  // Upper-case hex digits fail; only lower case is accepted.
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool IsReleaseFile(std::string_view name) {
  return std::find(kReleaseFiles.begin(), kReleaseFiles.end(), name) != kReleaseFiles.end();
}

bool Fail(std::string* error, std::string text) {
  *error = std::move(text);
  return false;
}

bool ReadFileLine(std::string_view line, std::map<std::string, ManifestFile>* files,
                  std::string* error) {
  const std::vector<std::string_view> words = SplitWords(line);
  // Exactly four words, the first being "file"; any other line, including a second "data" line,
  // fails.
  if (words.size() != 4 || words[0] != "file") return Fail(error, "a line is not understood");
  ManifestFile file;
  file.name = words[1];
  if (!IsReleaseFile(file.name)) {
    return Fail(error, "it names a file that is not part of a data release: " + file.name);
  }
  if (!ReadCount(words[2], kMaxReleaseFileSize, &file.size)) {
    return Fail(error, "the size of " + file.name + " is not understood");
  }
  if (!IsSha256Hex(words[3])) return Fail(error, "the SHA-256 of " + file.name + " is malformed");
  file.sha256 = words[3];
  // emplace does not replace, so a name already in the map fails here.
  if (!files->emplace(file.name, file).second) return Fail(error, file.name + " is named twice");
  return true;
}

}  // namespace

bool ParseManifest(std::string_view text, ReleaseManifest* manifest, std::string* error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty()) return Fail(error, "it is empty");
  const std::vector<std::string_view> first = SplitWords(lines[0]);
  long long data = 0;
  // The INT32_MAX bound keeps the value within int for the cast below.
  if (first.size() != 2 || first[0] != "data" || !ReadCount(first[1], INT32_MAX, &data)) {
    return Fail(error, "the first line does not give the data number");
  }
  std::map<std::string, ManifestFile> files;
  // The first line that fails stops the parse with that line's message.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!ReadFileLine(lines[i], &files, error)) return false;
  }
  manifest->data = static_cast<int>(data);
  manifest->files.clear();
  // The map holds only release-file names, each once, so finding every kReleaseFiles name means
  // the manifest has exactly those files, now in install order.
  for (const char* name : kReleaseFiles) {
    auto found = files.find(name);
    if (found == files.end()) return Fail(error, std::string(name) + " is missing");
    manifest->files.push_back(found->second);
  }
  return true;
}

}  // namespace renovo
