#pragma once

// What the fuzz targets share: a way to stop loudly when an invariant breaks,
// and a scratch directory for the entry points that read files of the
// current directory.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
// The directory goes when the process exits normally.
inline void EnterScratchDirectory() {
  static char scratch[] = "/tmp/comics_fuzz_XXXXXX";
  static const bool entered = [] {
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return false;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch, ignored);
    });
    return true;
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
