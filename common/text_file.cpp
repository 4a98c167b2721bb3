#include "common/text_file.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace comics {

std::string FromWindowsText(std::string_view disk) {
  std::string text;
  text.reserve(disk.size());
  for (size_t i = 0; i < disk.size(); ++i) {
    if (disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n') continue;
    text.push_back(disk[i]);
  }
  return text;
}

std::string ToWindowsText(std::string_view text) {
  std::string disk;
  disk.reserve(text.size() + text.size() / 32 + 2);
  for (char c : text) {
    if (c == '\n') disk.push_back('\r');
    disk.push_back(c);
  }
  return disk;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    bytes->clear();
    return false;
  }
  return true;
}

namespace {

// Opens a fresh temporary file beside |target|; "x" refuses an existing one.
FILE* OpenTemporaryBeside(const std::string& target, std::string* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = target + ".tmp" + std::to_string(attempt);
    if (FILE* f = std::fopen(name->c_str(), "wbx")) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

WriteResult Failed(WriteFailure failure) { return {failure, errno}; }

}  // namespace

WriteResult WriteFileSafely(const std::string& path, std::string_view bytes) {
  if (IsUnwritableTarget(path)) return {WriteFailure::kOpen, EACCES};
  std::string temporary;
  errno = 0;
  FILE* f = OpenTemporaryBeside(path, &temporary);
  if (f == nullptr) return Failed(WriteFailure::kOpen);

  errno = 0;
  bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  WriteResult result = written ? WriteResult{} : Failed(WriteFailure::kWrite);
  if (written) SyncFileToDisk(fileno(f));
  if (std::fclose(f) != 0 && result.ok()) result = Failed(WriteFailure::kClose);
  if (result.ok() && !ReplaceFileAtomically(temporary, path)) {
    result = Failed(WriteFailure::kClose);
  }
  if (!result.ok()) std::remove(temporary.c_str());
  return result;
}

}  // namespace comics
