#include <io.h>
#include <windows.h>

#include <cerrno>

#include "common/text_file.h"

namespace comics {

bool IsUnwritableTarget(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

bool ReplaceFileAtomically(const std::string& from, const std::string& to) {
  // Unlike rename() on Windows, this replaces an existing target.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

void SyncFileToDisk(int fd) { _commit(fd); }

}  // namespace comics
