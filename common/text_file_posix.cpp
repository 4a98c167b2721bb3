#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/text_file.h"

namespace comics {

bool IsUnwritableTarget(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool ReplaceFileAtomically(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void SyncFileToDisk(int fd) { ::fsync(fd); }

}  // namespace comics
