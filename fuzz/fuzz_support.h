#pragma once

// What the fuzz targets share: a way to stop loudly when an invariant breaks,
// and a scratch directory for the entry points that read files of the
// current directory.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace comics::fuzz {

// Ends the run with a message libFuzzer keeps beside the crashing input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Makes a fresh directory the current one, once per process, so targets can
// write the files their entry points read without touching the caller's.
inline void EnterScratchDirectory() {
  static const bool entered = [] {
    char pattern[] = "/tmp/comics_fuzz_XXXXXX";
    return mkdtemp(pattern) != nullptr && chdir(pattern) == 0;
  }();
  Check(entered, "scratch directory");
}

// Writes |bytes| to |name| in the current directory.
inline void WriteFile(const char* name, const std::string& bytes) {
  std::FILE* file = std::fopen(name, "wb");
  Check(file != nullptr, "scratch file opens");
  Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "scratch file writes");
  std::fclose(file);
}

}  // namespace comics::fuzz
