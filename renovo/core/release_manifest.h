#pragma once

// The manifest of a data release on the update server. A text file, lines
// ended by LF or CR LF:
//
//   data 7
//   file comics.ini 5120 <SHA-256 as 64 lower-case hex digits>
//   file update.txt 2210 <...>
//   file ReadMe.txt 9034 <...>
//
// The first line gives the release's data number; then one line for each of
// the release's files, with its size in bytes and its SHA-256. The files are
// exactly the three above, each once, in any order: a manifest can't name a
// path, so nothing outside the comics directory can be written through it.
// The manifest is signed (Ed25519, over its exact bytes) with the update key.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/comics_files.h"

namespace renovo {

// The files of every data release, in the order they are installed.
inline constexpr std::array<const char*, 3> kReleaseFiles = {comics::kRuleFile,
                                                             comics::kCatalogueUpdate, "ReadMe.txt"};

// No release file may be larger; the manifest itself is far smaller.
inline constexpr long long kMaxReleaseFileSize = 4LL << 20;
inline constexpr size_t kMaxManifestSize = 4096;

struct ManifestFile {
  std::string name;
  long long size = 0;
  std::string sha256;  // 64 lower-case hex digits
};

struct ReleaseManifest {
  int data = 0;
  std::vector<ManifestFile> files;  // in kReleaseFiles' order
};

// Reads |text| into |*manifest|. False, with |*error| saying what is wrong,
// for anything but the form above.
bool ParseManifest(std::string_view text, ReleaseManifest* manifest, std::string* error);

}  // namespace renovo
