#pragma once

// The temporary file of a safe write (WriteFileSafely), and the clearing of
// the ones that writers killed half-way left behind.
//
// A temporary lies beside its target and is named after it: the target's
// name, ".tmp", then eight lower-case letters and digits drawn afresh for each
// write. Its writer holds it from creation until it has taken the target's
// place or been removed, and a temporary that nobody holds is abandoned: its
// writer died (kill -9, a crash, a power cut) and it will never be used. The
// next write of the same target removes such files, and any temporary named
// in the older way, the target's name, ".tmp" and a number. A temporary that
// another process is writing at the same moment is never touched.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace comics {

// True when |name| is the name, without directory, of a temporary of a
// target named |targetName|.
bool IsTemporaryName(std::string_view name, std::string_view targetName);

// Removes every abandoned temporary of |target|. Best effort: a temporary
// that can't be removed is left for a later write.
void RemoveAbandonedTemporaries(const std::string& target);

// A new temporary of one target, held by this object. Move-only; the
// destructor removes the file unless it has taken the target's place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates a new, empty temporary of |target|, never an existing file, and
  // opens it for writing in binary. False, with errno set, when none can be
  // made (the directory is missing or may not be written).
  bool Create(const std::string& target);

  // The open stream after Create, until CloseStream.
  FILE* stream() const { return stream_; }
  const std::string& name() const { return name_; }

  // Closes the stream. False, with errno set, when its last bytes could not
  // be written; the file stays held either way.
  bool CloseStream();

  // Renames the closed temporary over |target|, replacing it atomically.
  // False, with errno set, on failure; the temporary is then still held and
  // the destructor removes it.
  bool ReplaceTarget(const std::string& target);

 private:
  void Release();

  FILE* stream_ = nullptr;
  std::string name_;
  // The platform's hold on the file while it exists under |name_|; see the
  // platform files. -1 when none is kept.
  std::intptr_t hold_ = -1;
  bool placed_ = false;
};

// --- One definition per platform (text_file_posix.cpp, text_file_win32.cpp).

// The names of the entries of |directory| ("" for the current directory)
// that begin with |prefix|; empty when it can't be read.
std::vector<std::string> ListNamesStartingWith(const std::string& directory,
                                               std::string_view prefix);

// Removes the file |path| when it is a regular file that no writer holds.
void RemoveIfAbandoned(const std::string& path);

// Creates |path| if no file of that name exists, opens it for binary
// writing into |*stream| and takes the writer's hold into |*hold|. False,
// with errno set, when it can't; EEXIST when the name is taken.
bool CreateHeldFile(const std::string& path, FILE** stream, std::intptr_t* hold);

// Gives up the writer's hold on a file whose stream is closed.
void ReleaseHold(std::intptr_t hold);

// The characters that end a directory in a path.
extern const char kDirectorySeparators[];

}  // namespace comics
