#pragma once

// One run of Renovo, the updater: brings the comics directory (the current
// directory) up to the newest data release on the update server.

#include <memory>
#include <string>

#include "renovo/core/reporter.h"
#include "web/http_client.h"

namespace renovo {

// What a run takes from outside besides its files. The defaults are the
// installed program's; tests set their own.
struct RenovoSettings {
  std::string updateHost = FUNNEX_UPDATE_HOST;
  int port = 80;
  // Hex Ed25519 public key that every release manifest must be signed with.
  std::string publicKey = FUNNEX_UPDATE_PUBLIC_KEY;
};

// Where the version page and the releases lie on the update server. A
// release N is under kReleaseDirectory "data-N/": manifest.txt,
// manifest.txt.sig (128 hex digits and a line end: the Ed25519 signature of
// manifest.txt's bytes, as scripts/sign_updater.sh writes it) and
// the files that the manifest names.
inline constexpr char kVersionPage[] = "/Software/comicversion.htm";
inline constexpr char kReleaseDirectory[] = "/Software/files/";
// The page where new program releases are offered, as the update notice on
// Funnex's page names it.
inline constexpr char kReleasePage[] = "/Software/Comics.html";

// Exit statuses of a run.
inline constexpr int kUpToDate = 0;  // up to date, or a release was installed
inline constexpr int kFailed = 1;

// Finishes an install that was interrupted, reads the version page, and
// when the server's data release is newer than the one last installed,
// verifies and installs it. Reports through |reporter|; a failure is one
// call of Failure, after which every old file is as it was and no file of
// the run is left behind. Returns the exit status.
int RunRenovo(const RenovoSettings& settings, std::unique_ptr<funnex::HttpClient> client,
              Reporter& reporter);

}  // namespace renovo
