#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/text_file.h"
#include "common/text_file_temporary.h"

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

const char kDirectorySeparators[] = "/";

std::vector<std::string> ListNamesStartingWith(const std::string& directory,
                                               std::string_view prefix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) == prefix) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when |path| still names the file open as |fd|.
bool StillNamed(int fd, const std::string& path) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(open, named);
}

}  // namespace

// A writer's hold is an exclusive flock() on its temporary. It is kept on a
// second descriptor of the file, so that it outlasts the stream: the stream
// is closed (and its errors seen) before the rename, and the hold ends only
// after it. A clearing writer removes a temporary only when it can take the
// lock itself, which no living writer allows.
bool CreateHeldFile(const std::string& path, FILE** stream, std::intptr_t* hold) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Where the file system has no such locks nobody can take one, so no
  // temporary is ever taken for abandoned and the write goes on unheld.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Between open() and flock() another writer may have found the new file
  // unheld and removed it; the name is then given up like a taken one.
  if (!StillNamed(fd, path)) {
    ::close(fd);
    errno = EEXIST;
    return false;
  }
  const int lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FILE* file = lockHolder < 0 ? nullptr : ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int savedErrno = errno;
    if (lockHolder >= 0) ::close(lockHolder);
    ::unlink(path.c_str());
    ::close(fd);
    errno = savedErrno;
    return false;
  }
  *stream = file;
  *hold = lockHolder;
  return true;
}

void ReleaseHold(std::intptr_t hold) { ::close(static_cast<int>(hold)); }

void RemoveIfAbandoned(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      StillNamed(fd, path)) {
    ::unlink(path.c_str());
  }
  ::close(fd);
}

}  // namespace comics
