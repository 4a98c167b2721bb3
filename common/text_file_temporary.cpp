#include "common/text_file_temporary.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <utility>

#include "common/text_file.h"

namespace comics {
namespace {

constexpr std::string_view kMarker = ".tmp";
constexpr size_t kSuffixLength = 8;
constexpr std::string_view kSuffixCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";

bool AllOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// A new suffix for each call. Names need not be unpredictable, only unlikely
// to meet another writer's, since a taken name is refused and drawn again.
std::string FreshSuffix() {
  thread_local std::mt19937_64 engine([] {
    std::random_device device;
    std::seed_seq seed{
        static_cast<uint64_t>(device()), static_cast<uint64_t>(device()),
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()),
        static_cast<uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id()))};
    return std::mt19937_64(seed);
  }());
  std::uniform_int_distribution<size_t> pick(0, kSuffixCharacters.size() - 1);
  std::string suffix;
  for (size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kSuffixCharacters[pick(engine)]);
  return suffix;
}

// Splits |path| into its directory, with the separator ("" for none), and
// its last name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t end = path.find_last_of(kDirectorySeparators);
  if (end == std::string::npos) return {"", path};
  return {path.substr(0, end + 1), path.substr(end + 1)};
}

}  // namespace

bool IsTemporaryName(std::string_view name, std::string_view targetName) {
  if (targetName.empty() || name.size() <= targetName.size() + kMarker.size()) return false;
  if (name.substr(0, targetName.size()) != targetName) return false;
  name.remove_prefix(targetName.size());
  if (name.substr(0, kMarker.size()) != kMarker) return false;
  name.remove_prefix(kMarker.size());
  // The older writes numbered their temporaries .tmp0 to .tmp99.
  if (name.size() <= 2 && AllOf(name, "0123456789")) return true;
  return name.size() == kSuffixLength && AllOf(name, kSuffixCharacters);
}

void RemoveAbandonedTemporaries(const std::string& target) {
  const auto [directory, targetName] = SplitPath(target);
  if (targetName.empty()) return;
  const std::string prefix = targetName + std::string(kMarker);
  for (const std::string& name : ListNamesStartingWith(directory, prefix)) {
    if (IsTemporaryName(name, targetName)) RemoveIfAbandoned(directory + name);
  }
}

TemporaryFile::~TemporaryFile() { Release(); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept { *this = std::move(other); }

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Release();
    stream_ = std::exchange(other.stream_, nullptr);
    name_ = std::exchange(other.name_, {});
    hold_ = std::exchange(other.hold_, -1);
    placed_ = std::exchange(other.placed_, false);
  }
  return *this;
}

bool TemporaryFile::Create(const std::string& target) {
  Release();
  // With eight random characters a taken name is all but impossible; the
  // bound only keeps a broken random source from looping for ever.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = target + std::string(kMarker) + FreshSuffix();
    errno = 0;
    if (CreateHeldFile(name, &stream_, &hold_)) {
      name_ = name;
      placed_ = false;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TemporaryFile::CloseStream() {
  if (stream_ == nullptr) return true;
  errno = 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  return closed;
}

bool TemporaryFile::ReplaceTarget(const std::string& target) {
  if (name_.empty() || !CloseStream()) return false;
  if (!ReplaceFileAtomically(name_, target)) return false;
  placed_ = true;
  Release();
  return true;
}

void TemporaryFile::Release() {
  const int savedErrno = errno;
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!name_.empty() && !placed_) std::remove(name_.c_str());
  // The hold goes last, so that no other writer takes the file for an
  // abandoned one while it still exists under its name.
  if (hold_ != -1) ReleaseHold(hold_);
  hold_ = -1;
  name_.clear();
  placed_ = false;
  errno = savedErrno;
}

}  // namespace comics
