#include "reader/update/update_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/comics_files.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "reader/core/input_file.h"
#include "reader/core/make_executable.h"
#include "reader/update/version_file.h"
#include "web/signature.h"

namespace funnex {
namespace {

constexpr char kVersionPage[] = "/Software/comicversion.htm";
constexpr char kDownloadDirectory[] = "/Software/files/";
constexpr char kSignatureSuffix[] = ".sig";
constexpr char kDownloadFile[] = "temp.file";
constexpr char kNoDownloadFile[] = "Can't create file to hold downloads.";
// Far more than the version page and a signature need; a longer body is
// broken off rather than held in memory.
constexpr size_t kMaxVersionPage = 64 * 1024;
constexpr size_t kMaxSignature = 1024;

constexpr char kQuestion[] =
    "The updater program needs to be updated.  Press \"YES\" to update it now or \"NO\" to leave "
    "it alone.";
constexpr char kNotVerified[] =
    "The new updater program could not be verified, so it was not installed.  The updater you "
    "have is unchanged; the update will be offered again on the next check.";

// A download counts only when the server said 200 and the body arrived,
// not empty and as long as announced.
bool ArrivedWhole(const FetchOutcome& outcome) {
  return outcome.status == 200 && outcome.complete() && outcome.bodySize > 0;
}

// Downloads the updater into temp.file and its signature beside it. True only
// when temp.file then holds exactly the bytes that the update key signed.
// When temp.file can't be created, says so in a box and asks for nothing.
bool DownloadSignedUpdater(CWebAccess& web, RunHost& host, const ReaderSettings& settings) {
  const std::string path = kDownloadDirectory + settings.updaterName;
  const FileFetchOutcome download = web.FetchToFile(settings.updateHost, path, kDownloadFile);
  if (!download.created) {
    host.ShowMessage("Error", kNoDownloadFile);
    return false;
  }
  if (!ArrivedWhole(download.fetch)) return false;
  std::string signature;
  if (!ArrivedWhole(web.FetchToString(settings.updateHost, path + kSignatureSuffix, signature,
                                      kMaxSignature))) {
    return false;
  }
  std::string updater;
  if (!comics::ReadWholeFile(kDownloadFile, &updater)) return false;
  return VerifyEd25519(updater, comics::WithoutFinalLineEnd(signature), settings.updatePublicKey);
}

}  // namespace

UpdateCheck CheckForUpdates(CWebAccess& web, RunHost& host, const std::string& updateHost) {
  UpdateCheck check;
  std::string text;
  web.FetchToString(updateHost, kVersionPage, text, kMaxVersionPage);
  if (text.empty()) return check;
  check.server = ReadVersionRecord(host, text);

  ReadInputFile(host, comics::kVersionFile, text);
  if (text.empty()) return check;
  const VersionRecord local = ReadVersionRecord(host, text);

  check.newProgram = check.server.program > local.program;
  check.newData = check.server.data > local.data;
  check.newUpdater = check.server.updater > local.updater;
  return check;
}

// The new file takes the old one's place in one rename.
void UpdateUpdater(CWebAccess& web, RunHost& host, const ReaderSettings& settings,
                   const VersionRecord& server) {
  if (!host.AskYesNo("Funnex", kQuestion)) return;
  if (!DownloadSignedUpdater(web, host, settings)) {
    std::remove(kDownloadFile);
    host.ShowMessage("Error Message", kNotVerified);
    return;
  }
  if (!MakeExecutable(kDownloadFile) ||
      !comics::ReplaceFileAtomically(kDownloadFile, settings.updaterName)) {
    const std::string reason = std::strerror(errno);
    std::remove(kDownloadFile);
    host.ShowMessage("Error Message", "The new updater program could not take the place of " +
                                          settings.updaterName + ":  " + reason);
    return;
  }
  WriteVersionFile(server);
}

}  // namespace funnex
