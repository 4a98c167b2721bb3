// A data release's manifest, as the update server sends it. A manifest that
// is read names each release file once, in the install's order, with a size
// within the bound and a SHA-256 of 64 lower-case hex digits; written back
// in its own form, it reads the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "renovo/core/release_manifest.h"

using comics::fuzz::Check;

namespace {

bool IsLowerHex(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  renovo::ReleaseManifest manifest;
  std::string error;
  if (!renovo::ParseManifest(text, &manifest, &error)) {
    Check(!error.empty(), "a refused manifest says why");
    return 0;
  }
  Check(manifest.data >= 0, "the data number is a whole number");
  Check(manifest.files.size() == renovo::kReleaseFiles.size(), "every release file is named");
  std::string again = "data " + std::to_string(manifest.data) + "\n";
  for (size_t i = 0; i < manifest.files.size(); ++i) {
    const renovo::ManifestFile& file = manifest.files[i];
    Check(file.name == renovo::kReleaseFiles[i], "the files come in the install's order");
    Check(file.size >= 0 && file.size <= renovo::kMaxReleaseFileSize, "a size within the bound");
    Check(IsLowerHex(file.sha256), "a SHA-256 of 64 lower-case hex digits");
    again += "file " + file.name + " " + std::to_string(file.size) + " " + file.sha256 + "\n";
  }
  renovo::ReleaseManifest reread;
  Check(renovo::ParseManifest(again, &reread, &error), "the manifest's own form reads");
  Check(reread.data == manifest.data && reread.files.size() == manifest.files.size(),
        "the manifest's own form reads the same");
  for (size_t i = 0; i < reread.files.size(); ++i) {
    Check(reread.files[i].size == manifest.files[i].size &&
              reread.files[i].sha256 == manifest.files[i].sha256,
          "each file reads the same");
  }
  return 0;
}
