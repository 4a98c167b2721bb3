#pragma once

// The archive's directory:
//   DIR/YYYY-MM-DD/       a day's images, with the list of them in
//                         DIR/YYYY-MM-DD/.funnex-archive
//   DIR/YYYY-MM-DD.htm    the day's page, written last: a day is whole
//                         exactly when its page is there
//   DIR/index.htm, DIR/feed.xml   the whole days, newest first
// A day is staged in DIR/.YYYY-MM-DD.partial/ and moved into place only
// once every file of it is written. The archive touches only names it
// gives, and of those only files that carry its mark or its list, so a
// stranger's file in the directory stays where it is.
//
// Used by one run at a time; nothing is locked.

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace funnex {

struct ArchivedFile {
  std::string name;  // as ImageFileName and UniqueFileName give it
  std::string bytes;
};

class ArchiveStore {
 public:
  explicit ArchiveStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // Creates the directory where it is missing and removes what an
  // interrupted run left: staging folders and temporary files.
  bool Open(std::string* error);

  // The whole days, oldest first.
  std::vector<long> WholeDays() const;

  // The names of the files of |day|'s folder that the archive wrote.
  std::vector<std::string> DayFiles(long day) const;

  // Names in |day|'s folder that the archive did not write, in lower case;
  // new files must not take them.
  std::vector<std::string> ForeignNames(long day) const;

  // Files |day|: its images, then its page (as DayPage gives it), replacing
  // an earlier filing of the same day. The index and feed stop listing the
  // day before its old page goes; |now| dates them. False, with |*error|,
  // when a write fails; the day is then not whole, the others untouched.
  bool FileDay(long day, const std::vector<ArchivedFile>& files, const std::string& page,
               std::time_t now, std::string* error);

  // Points every whole day's navigation bar at its neighbours, rewriting
  // only pages whose bar changes.
  void LinkDays();

  // Removes the whole days in |days|, after the index and feed stop listing
  // them; only the archive's own files go.
  void RemoveDays(const std::vector<long>& days, std::time_t now);

  // Writes index.htm and feed.xml for the whole days, leaving out those of
  // |except|; |now| is the feed's update time.
  bool WriteIndexAndFeed(std::time_t now, const std::vector<long>& except, std::string* error);
  bool WriteIndexAndFeed(std::time_t now, long except, std::string* error);

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path DayPagePath(long day) const;
  std::filesystem::path DayFolder(long day) const;
  bool IsOwnPage(const std::filesystem::path& page) const;
  void RemoveDayFiles(long day);

  std::filesystem::path dir_;
};

}  // namespace funnex
