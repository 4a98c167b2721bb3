/*
 * Adds execute permission for every class that may read the file.
 */
#include <sys/stat.h>

#include "reader/core/make_executable.h"

namespace funnex {

bool MakeExecutable(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  const mode_t mode = st.st_mode & 07777;
  const mode_t readable = mode & (S_IRUSR | S_IRGRP | S_IROTH);
  // Shifting the read bits right by two lands them on the execute bits, so 0644 becomes 0755.
  return ::chmod(path.c_str(), mode | (readable >> 2)) == 0;
}

}  // namespace funnex
