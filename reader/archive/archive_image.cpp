/*
 * Names and checks the archive's images, without touching the disk. ImageKind tells a kind from an
 * image's first bytes. ImageFileName turns an address into a file name in four steps: LastSegment
 * takes the last path segment and reads its escapes, Clean keeps a safe set of bytes, the result
 * is cut to fit, and a Windows device stem is marked. UniqueFileName then keeps names distinct
 * within one set of taken names, without regard to case. IsStripPlaceholder looks for the
 * not-found word standing as a whole word anywhere in an address.
 */
#include "reader/archive/archive_image.h"

#include <algorithm>
#include <cctype>

#include "common/comics_files.h"
#include "common/text_util.h"

namespace funnex {
namespace {

// The limit includes the dot and the extension, so for "webp" the name before it may hold 75
// characters.
constexpr size_t kMaxNameLength = 80;

using comics::Lower;

// -1 lets the caller check both digits of an escape before decoding any of it.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The last segment of the address's path, percent escapes read.
std::string LastSegment(std::string_view address) {
  address = address.substr(0, address.find_first_of("?#"));
  const size_t scheme = address.find("://");
  if (scheme != std::string_view::npos) {
    const size_t path = address.find('/', scheme + 3);
    address = path == std::string_view::npos ? std::string_view() : address.substr(path);
  }
  const size_t slash = address.find_last_of("/\\");
  if (slash != std::string_view::npos) address.remove_prefix(slash + 1);
  std::string segment;
  for (size_t i = 0; i < address.size(); ++i) {
    // Both hex digits must be present and valid: "a%20b" becomes "a b", while a trailing "%4" or
    // "%zz" stays as written.
    if (address[i] == '%' && i + 2 < address.size() && HexValue(address[i + 1]) >= 0 &&
        HexValue(address[i + 2]) >= 0) {
      segment.push_back(static_cast<char>(HexValue(address[i + 1]) * 16 + HexValue(address[i + 2])));
      i += 2;
    } else {
      segment.push_back(address[i]);
    }
  }
  // An escaped slash must not bring a folder back.
  const size_t escapedSlash = segment.find_last_of("/\\");
  if (escapedSlash != std::string::npos) segment.erase(0, escapedSlash + 1);
  return segment;
}

// Letters, digits, "-", "_" and single inner dots; other bytes become "_".
std::string Clean(const std::string& segment) {
  std::string name;
  for (char c : segment) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII letters and digits pass, whatever the locale. For example, "..My Strip!.png"
    // becomes "My_Strip_.png".
    if (u < 128 && (std::isalnum(u) || c == '-' || c == '_')) {
      name.push_back(c);
    } else if (c == '.' && !name.empty() && name.back() != '.') {
      name.push_back('.');
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && (name.back() == '.' || name.back() == '_')) name.pop_back();
  return name;
}

bool SameKind(std::string_view extension, std::string_view kind) {
  if (extension == kind) return true;
  // This keeps "photo.jpeg" as it is for a JPEG instead of making it "photo.jpeg.jpg".
  return kind == "jpg" && (extension == "jpeg" || extension == "jpe");
}

// Windows gives these names, with any extension, to devices.
bool IsDeviceName(const std::string& stem) {
  static const char* const kDevices[] = {"con", "prn", "aux", "nul"};
  const std::string lower = Lower(stem);
  for (const char* device : kDevices) {
    if (lower == device) return true;
  }
  // This matches "com" or "lpt" followed by exactly one digit.
  return lower.size() == 4 && (lower.rfind("com", 0) == 0 || lower.rfind("lpt", 0) == 0) &&
         std::isdigit(static_cast<unsigned char>(lower[3]));
}

}  // namespace

std::string_view ImageKind(std::string_view bytes) {
  // A short input gives a short substring that simply fails to match, so it yields the empty kind.
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "png";
  if (bytes.substr(0, 3) == "\xff\xd8\xff") return "jpg";
  if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return "gif";
  // The size check comes first because substr(8, 4) would throw on fewer than eight bytes.
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") {
    return "webp";
  }
  return {};
}

bool IsStripPlaceholder(std::string_view address) {
  constexpr std::string_view kWord = comics::kNotFound;
  const auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  // Every occurrence is tried, so a first one inside a longer word ("MyNotFound") does not hide a
  // later whole one.
  for (size_t at = address.find(kWord); at != std::string_view::npos;
       at = address.find(kWord, at + 1)) {
    const size_t end = at + kWord.size();
    // The word's edges must be the address's ends or non-alphanumeric bytes. So "NotFound.png" and
    // "?id=NotFound" match.
    if ((at == 0 || !isWordByte(address[at - 1])) &&
        (end == address.size() || !isWordByte(address[end]))) {
      return true;
    }
  }
  return false;
}

std::string ImageFileName(std::string_view address, std::string_view kind) {
  std::string name = Clean(LastSegment(address));
  const size_t room = kMaxNameLength - kind.size() - 1;
  // Cutting can leave a trailing dot or "_", so the trim runs again after it.
  if (name.size() > room) name.resize(room);
  while (!name.empty() && (name.back() == '.' || name.back() == '_')) name.pop_back();
  if (name.empty()) name = "image";
  const size_t dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  // The stem ends at the first dot, so "con.png" and "con.tar.png" both count. The "_" goes right
  // behind the stem: "con.png" becomes "con_.png".
  if (IsDeviceName(stem)) {
    // The mark may take the name past its room; "nul_" itself stays.
    name.insert(stem.size(), 1, '_');
    if (name.size() > room) {
      name.resize(room);
      // The second trim stops at the stem plus its "_", so the device mark survives the cut.
      while (name.size() > stem.size() + 1 && (name.back() == '.' || name.back() == '_'))
        name.pop_back();
    }
  }
  const size_t lastDot = name.rfind('.');
  // The room reserved earlier keeps the added extension within 80 characters. For example,
  // "photo.gif" of kind png becomes "photo.gif.png".
  if (lastDot == std::string::npos || !SameKind(Lower(name.substr(lastDot + 1)), kind)) {
    name += ".";
    name += kind;
  }
  return name;
}

std::string UniqueFileName(const std::string& name, std::set<std::string>* taken) {
  std::string chosen = name;
  const size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  // For example, "A.png" against a taken "a.png" gives "A-2.png", then "A-3.png". A name with no
  // dot gets the number at its end: "image-2".
  for (int n = 2; taken->count(Lower(chosen)) != 0; ++n) {
    chosen = stem + "-" + std::to_string(n) + extension;
  }
  taken->insert(Lower(chosen));
  return chosen;
}

}  // namespace funnex
