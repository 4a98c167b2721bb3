#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "common/text_file.h"
#include "common/text_file_temporary.h"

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

const char kDirectorySeparators[] = "/\\";

std::vector<std::string> ListNamesStartingWith(const std::string& directory,
                                               std::string_view prefix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const std::string pattern = directory + std::string(prefix) + "*";
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // The pattern also matches short 8.3 names, so the long name is checked.
    std::string_view name = found.cFileName;
    if (name.substr(0, prefix.size()) == prefix) names.emplace_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

namespace {

int ErrnoOfLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    default:
      return EIO;
  }
}

}  // namespace

// A writer's hold is its own handle, opened without FILE_SHARE_DELETE: while
// it is open nobody else can delete the file. The handle has to be closed
// before MoveFileEx may rename the file, so between the two another
// writer's clearing could remove it; that writer's save then fails and
// reports it, with the old target whole. No separate hold is kept.
bool CreateHeldFile(const std::string& path, FILE** stream, std::intptr_t* hold) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOfLastError();
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (file == nullptr) {
    if (fd >= 0) _close(fd);
    DeleteFileA(path.c_str());
    errno = EIO;
    return false;
  }
  *stream = file;
  *hold = -1;
  return true;
}

void ReleaseHold(std::intptr_t) {}

void RemoveIfAbandoned(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return;
  }
  // Fails with a sharing violation while a writer holds the file.
  DeleteFileA(path.c_str());
}

}  // namespace comics
