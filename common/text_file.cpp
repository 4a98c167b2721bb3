/*
 * Converts line ends between disk and memory form, reads whole files through stdio, and writes
 * files by way of a held temporary that is renamed over the target. WriteFileSafely refuses an
 * unwritable target, clears abandoned temporaries, then writes, flushes, syncs, closes and renames
 * the temporary in that order. Each failing step returns its own WriteFailure, with errno captured
 * by Failed.
 */
#include "common/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/text_file_temporary.h"

namespace comics {

std::string FromWindowsText(std::string_view disk) {
  std::string text;
  text.reserve(disk.size());
  for (size_t i = 0; i < disk.size(); ++i) {
    // A CR is dropped only when an LF follows it, so "a\rb" keeps its CR, and so does a CR at the
    // very end.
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
  // stdio, not a stream: a stream's buffer throws when the read itself
  // fails, as it does for a directory.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[64 * 1024];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // A read error discards what was read, so a false return always leaves *bytes empty.
  if (failed) bytes->clear();
  return !failed;
}

namespace {

// Must be called right after the failing step, before any other call can change errno.
WriteResult Failed(WriteFailure failure) { return {failure, errno}; }

}  // namespace

std::string WriteFailureDetail(const std::string& path, const WriteResult& result) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? path : absolute.string()) + ": " +
         (result.errnum != 0 ? std::strerror(result.errnum) : "the system gave no reason");
}

WriteResult WriteFileSafely(const std::string& path, std::string_view bytes) {
  // EACCES is filled in by hand, since no system call failed here.
  if (IsUnwritableTarget(path)) return {WriteFailure::kOpen, EACCES};
  // Earlier writes of |path| that were killed half-way must not pile up.
  RemoveAbandonedTemporaries(path);
  TemporaryFile temporary;
  if (!temporary.Create(path)) return Failed(WriteFailure::kOpen);

  FILE* f = temporary.stream();
  // Cleared so that a short write that sets no errno reports 0, which WriteFailureDetail shows as
  // no reason.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
    return Failed(WriteFailure::kWrite);
  }
  SyncFileToDisk(fileno(f));
  if (!temporary.CloseStream()) return Failed(WriteFailure::kClose);
  // The temporary removes itself on any failure.
  if (!temporary.ReplaceTarget(path)) return Failed(WriteFailure::kClose);
  return {};
}

}  // namespace comics
