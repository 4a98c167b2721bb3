/*
 * Keeps the archive folder on disk. Each day has a page "<day>.htm" and a folder "<day>" whose
 * files are named in a list file, and the whole archive has index.htm and feed.xml. FileDay builds
 * a day in a hidden ".<day>.partial" folder and takes the old filing out of the index before
 * deleting it. It then moves the list and files in and writes the page last. Open clears what an
 * interrupted filing left behind. Day files are deleted by the names in a day's list, and a day
 * page is deleted only when it begins with the day mark.
 */
#include "reader/archive/archive_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "common/text_file.h"
#include "common/text_file_temporary.h"
#include "common/text_util.h"
#include "reader/archive/archive_pages.h"
#include "reader/core/run_day.h"

namespace funnex {
namespace {

namespace fs = std::filesystem;

// A hidden file in each day folder: the mark line, then one file name per line.
constexpr char kListName[] = ".funnex-archive";
constexpr char kListMark[] = "Funnex archive files";
constexpr char kPartialSuffix[] = ".partial";

std::string ReadStart(const fs::path& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // gcount trims a short or missing file to what was read, and such a shorter string can never
  // equal the mark.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::string ReadAll(const fs::path& path) {
  std::string bytes;
  comics::ReadWholeFile(path.string(), &bytes);
  return bytes;
}

// This is a plain overwrite, used only inside the staging folder, whose contents are discarded
// whenever filing fails.
bool WriteAll(const fs::path& path, const std::string& bytes, std::string* error) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) *error = "can't write " + path.string() + ": " + std::strerror(errno);
  return ok;
}

bool WriteSafely(const fs::path& path, const std::string& text, std::string* error) {
  const comics::WriteResult written = comics::WriteFileSafely(path.string(), text);
  if (written.ok()) return true;
  *error = "can't write " + path.string() + ": " + std::strerror(written.errnum);
  return false;
}

// A name the archive's list may hold: a plain file name of the folder.
bool IsListedName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find_first_of("/\\:") == std::string::npos;
}

using comics::Lower;

// 0 when the time can't be read. The file clock is converted to the system clock to get seconds
// since 1970.
std::time_t WriteTime(const fs::path& path) {
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(path, ec);
  if (ec) return 0;
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(written)));
}

}  // namespace

fs::path ArchiveStore::DayPagePath(long day) const { return dir_ / (DayName(day) + ".htm"); }

fs::path ArchiveStore::DayFolder(long day) const { return dir_ / DayName(day); }

bool ArchiveStore::IsOwnPage(const fs::path& page) const {
  const std::string mark = kDayPageMark;
  return ReadStart(page, mark.size()) == mark;
}

bool ArchiveStore::Open(std::string* error) {
  std::error_code ec;
  // The creation error is kept for the message. The directory test uses its own error code so that
  // error is not overwritten.
  fs::create_directories(dir_, ec);
  std::error_code isDirectory;
  if (!fs::is_directory(dir_, isDirectory)) {
    *error = "can't make the folder " + dir_.string() + ": " +
             (fs::exists(dir_, isDirectory) ? "a file of that name is in the way"
              : ec                          ? ec.message()
                                            : "it is not there");
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_, ec)) {
    const std::string name = entry.path().filename().string();
    const size_t suffix = sizeof kPartialSuffix - 1;
    // The name is a dot, ten characters that parse as a day name, and the staging suffix; that is,
    // the folder FileDay builds in.
    if (name.size() == 1 + 10 + suffix && name[0] == '.' &&
        name.compare(11, suffix, kPartialSuffix) == 0 && ParseDayName(name.substr(1, 10))) {
      fs::remove_all(entry.path(), ec);
      continue;
    }
    // What a killed run's safe writes left; one another run is writing
    // now is left alone.
    if (comics::IsTemporaryName(name, "index.htm") || comics::IsTemporaryName(name, "feed.xml") ||
        (name.size() > 14 && ParseDayName(name.substr(0, 10)) &&
         comics::IsTemporaryName(name, name.substr(0, 14)) && name.compare(10, 4, ".htm") == 0)) {
      // These names belong to a day page: ten day-name characters followed by ".htm".
      comics::RemoveIfAbandoned(entry.path().string());
      continue;
    }
    // A folder moved into place whose page was never written.
    const std::optional<long> day = ParseDayName(name);
    // Only the listed files go, and the folder itself goes only once empty, so files the list does
    // not name keep it.
    if (day && entry.is_directory(ec) && !fs::exists(DayPagePath(*day), ec)) RemoveDayFiles(*day);
  }
  return true;
}

// A day counts only through its page: a regular "<day>.htm" that begins with the mark. The days
// are sorted ascending.
std::vector<long> ArchiveStore::WholeDays() const {
  std::vector<long> days;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 14 || name.compare(10, 4, ".htm") != 0) continue;
    const std::optional<long> day = ParseDayName(name.substr(0, 10));
    if (day && entry.is_regular_file(ec) && IsOwnPage(entry.path())) days.push_back(*day);
  }
  std::sort(days.begin(), days.end());
  return days;
}

std::vector<std::string> ArchiveStore::DayFiles(long day) const {
  const std::string list = comics::FromWindowsText(ReadAll(DayFolder(day) / kListName));
  std::vector<std::string> names;
  size_t at = list.find('\n');
  // A list file whose first line isn't the mark yields no names, so nothing unknown is deleted
  // through it.
  if (at == std::string::npos || list.compare(0, at, kListMark) != 0) return names;
  // at sits on a newline, and ++at steps past it. The last line may lack a newline, and empty
  // lines fail IsListedName.
  while (++at < list.size()) {
    const size_t end = list.find('\n', at);
    const std::string name = list.substr(at, end - at);
    if (IsListedName(name)) names.push_back(name);
    if (end == std::string::npos) break;
    at = end;
  }
  return names;
}

std::vector<std::string> ArchiveStore::ForeignNames(long day) const {
  std::set<std::string> own;
  for (const std::string& name : DayFiles(day)) own.insert(Lower(name));
  std::vector<std::string> foreign;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(DayFolder(day), ec)) {
    const std::string name = Lower(entry.path().filename().string());
    // Both sides are compared in lower case, so "A.PNG" on disk matches "a.png" in the list.
    if (own.count(name) == 0 && name != kListName) foreign.push_back(name);
  }
  return foreign;
}

void ArchiveStore::RemoveDayFiles(long day) {
  const fs::path folder = DayFolder(day);
  std::error_code ec;
  for (const std::string& name : DayFiles(day)) fs::remove(folder / name, ec);
  fs::remove(folder / kListName, ec);
  if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
}

bool ArchiveStore::FileDay(long day, const std::vector<ArchivedFile>& files,
                           const std::string& page, std::time_t now, std::string* error) {
  std::error_code ec;
  std::string stagingName = ".";
  stagingName.append(DayName(day)).append(kPartialSuffix);
  const fs::path staging = dir_ / stagingName;
  // Any staging folder from an earlier attempt is cleared first. create_directory also returns
  // false when the path already exists.
  fs::remove_all(staging, ec);
  if (!fs::create_directory(staging, ec)) {
    *error = "can't make the folder " + staging.string() + ": " +
             (ec ? ec.message() : "it is in the way");
    return false;
  }
  std::string list = std::string(kListMark) + "\n";
  bool ok = true;
  for (const ArchivedFile& file : files) {
    // After the first failed write, no more files are written, yet the list still names all of
    // them.
    ok = ok && WriteAll(staging / file.name, file.bytes, error);
    list += file.name + "\n";
  }
  ok = ok && WriteAll(staging / kListName, comics::ToWindowsText(list), error);

  // From here on the old filing of the day goes; first out of the index.
  const fs::path pagePath = DayPagePath(day);
  // The index and feed are rewritten without this day before its old page is deleted, so the index
  // never links to a missing page.
  if (ok && fs::exists(pagePath, ec) && IsOwnPage(pagePath)) {
    ok = WriteIndexAndFeed(now, day, error);
    if (ok) fs::remove(pagePath, ec);
  }
  if (ok) {
    // The old filing's listed files are removed before the new ones move in.
    RemoveDayFiles(day);
    const fs::path folder = DayFolder(day);
    fs::create_directories(folder, ec);
    // The list goes first, so a file moved in before a crash is still known.
    fs::rename(staging / kListName, folder / kListName, ec);
    // The renames stop at the first failure, and the staging folder is cleared after every
    // outcome.
    for (const ArchivedFile& file : files) {
      if (!ec) fs::rename(staging / file.name, folder / file.name, ec);
    }
    if (ec) *error = "can't move the day's files into " + folder.string() + ": " + ec.message();
    ok = !ec;
  }
  fs::remove_all(staging, ec);
  // The page is written last. Until it exists, WholeDays does not count the day, and Open removes
  // its folder.
  return ok && WriteSafely(pagePath, comics::ToWindowsText(page), error);
}

// Each page links to its neighbours in sorted order, and a page is written again only when its bar
// actually changed.
void ArchiveStore::LinkDays() {
  const std::vector<long> days = WholeDays();
  for (size_t i = 0; i < days.size(); ++i) {
    const fs::path path = DayPagePath(days[i]);
    std::string page = comics::FromWindowsText(ReadAll(path));
    const std::string before = page;
    const std::optional<long> previous = i > 0 ? std::optional<long>(days[i - 1]) : std::nullopt;
    const std::optional<long> next =
        i + 1 < days.size() ? std::optional<long>(days[i + 1]) : std::nullopt;
    if (SetDayNavigation(&page, previous, next) && page != before) {
      comics::WriteFileSafely(path.string(), comics::ToWindowsText(page));
    }
  }
}

void ArchiveStore::RemoveDays(const std::vector<long>& days, std::time_t now) {
  if (days.empty()) return;
  std::string error;
  // Only what the index no longer lists may go.
  if (!WriteIndexAndFeed(now, days, &error)) return;
  // A page is deleted only if it carries the day mark. The listed files go either way.
  std::error_code ec;
  for (long day : days) {
    if (IsOwnPage(DayPagePath(day))) fs::remove(DayPagePath(day), ec);
    RemoveDayFiles(day);
  }
}

bool ArchiveStore::WriteIndexAndFeed(std::time_t now, long except, std::string* error) {
  return WriteIndexAndFeed(now, std::vector<long>{except}, error);
}

bool ArchiveStore::WriteIndexAndFeed(std::time_t now, const std::vector<long>& except,
                                     std::string* error) {
  std::vector<long> days;
  std::vector<std::vector<std::string>> images;
  std::vector<size_t> counts;
  std::vector<std::time_t> updated;
  const std::vector<long> whole = WholeDays();
  // Walking the ascending days in reverse puts the newest first, as IndexPage and AtomFeed expect.
  for (auto day = whole.rbegin(); day != whole.rend(); ++day) {
    if (std::find(except.begin(), except.end(), *day) != except.end()) continue;
    days.push_back(*day);
    images.push_back(DayFiles(*day));
    counts.push_back(images.back().size());
    // An entry's update time is its page's last write time.
    updated.push_back(WriteTime(DayPagePath(*day)));
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(dir_, ec);
  // The absolute path is preferred; if it can't be resolved, the folder's path is used as given.
  // generic_string gives "/" separators.
  const std::string base = FileAddress((ec ? dir_ : absolute).generic_string());
  // The feed is written only when the index was written.
  return WriteSafely(dir_ / "index.htm", comics::ToWindowsText(IndexPage(days, images)), error) &&
         WriteSafely(dir_ / "feed.xml", AtomFeed(days, updated, counts, now, base), error);
}

}  // namespace funnex
