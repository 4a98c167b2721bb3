#pragma once

// Files of the system are Windows text files: every line ends in CR LF on
// disk and in LF in memory, on every platform. Their contents are 8-bit bytes
// that are kept exactly; nothing is converted between character sets.

#include <string>
#include <string_view>

namespace comics {

// The in-memory form of text read from disk: each CR LF becomes LF.
// A lone LF stays a line end, and a lone CR is kept as it is.
std::string FromWindowsText(std::string_view disk);

// The on-disk form of in-memory text: each LF becomes CR LF.
std::string ToWindowsText(std::string_view text);

// Reads every byte of |path| into |*bytes|. False when the file can't be
// opened or read; |*bytes| is then empty.
bool ReadWholeFile(const std::string& path, std::string* bytes);

enum class WriteFailure { kNone, kOpen, kWrite, kClose };

struct WriteResult {
  WriteFailure failure = WriteFailure::kNone;
  int errnum = 0;  // errno of the failed step, 0 when none was set
  bool ok() const { return failure == WriteFailure::kNone; }
};

// "PATH: REASON" for a failed write of |path|: the path made absolute, and
// the system's text for |result|'s errno. Messages put it after their own
// words, so that the user learns which file and why.
std::string WriteFailureDetail(const std::string& path, const WriteResult& result);

// Replaces |path| with exactly |bytes|. The bytes go to a new temporary file
// beside the target (text_file_temporary.h), which is renamed over the target
// only once it has been written and closed, so the old file stays whole after
// any failure, a killed process included. Temporaries that killed writes of
// the same target left behind are removed first; several processes may write
// the same target at once, and the last rename wins.
// A target that exists but may not be written (a read-only file, a
// directory) is reported as kOpen and left alone.
WriteResult WriteFileSafely(const std::string& path, std::string_view bytes);

// True when |path| exists and is marked read-only, or is no regular file.
// This is the file's own marking, not the caller's rights: a read-only file
// stays read-only for an administrator, as on Windows.
bool IsUnwritableTarget(const std::string& path);

// Renames |from| over |to|, replacing |to| atomically where it exists.
// Sets errno and returns false on failure. One definition per platform.
bool ReplaceFileAtomically(const std::string& from, const std::string& to);

// Pushes what was written to |fd|'s file down to the disk. One definition per
// platform; best effort.
void SyncFileToDisk(int fd);

}  // namespace comics
