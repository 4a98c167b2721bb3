// The weekly update check against the update server, and the replacement of
// the updater program by a signed download.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "reader/core/make_executable.h"
#include "reader/core/run_context.h"
#include "reader/core/version_file.h"
#include "web/signature.h"

namespace funnex {
namespace {

constexpr char kVersionPage[] = "/Software/comicversion.htm";
constexpr char kDownloadDirectory[] = "/Software/files/";
constexpr char kSignatureSuffix[] = ".sig";
constexpr char kDownloadFile[] = "temp.file";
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

std::string_view WithoutLineEnd(std::string_view text) {
  if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
  if (text.ends_with("\n")) return text.substr(0, text.size() - 1);
  return text;
}

// Downloads the updater into temp.file and its signature beside it. True only
// when temp.file then holds exactly the bytes that the update key signed.
bool DownloadSignedUpdater(CWebAccess& web, const ReaderSettings& settings) {
  const std::string path = kDownloadDirectory + settings.updaterName;
  if (!ArrivedWhole(web.FetchToFile(settings.updateHost, path, kDownloadFile))) return false;
  std::string signature;
  if (!ArrivedWhole(web.FetchToString(settings.updateHost, path + kSignatureSuffix, signature,
                                      kMaxSignature))) {
    return false;
  }
  std::string updater;
  if (!comics::ReadWholeFile(kDownloadFile, &updater)) return false;
  return VerifyEd25519(updater, WithoutLineEnd(signature), settings.updatePublicKey);
}

}  // namespace

bool CRunContext::CheckForUpdates(bool& newData, bool& newProgram, bool& newUpdater,
                                  int& serverData, int& serverProgram, int& serverUpdater) {
  newData = newProgram = newUpdater = false;
  std::string text;
  web_.FetchToString(settings_.updateHost, kVersionPage, text, kMaxVersionPage);
  if (text.empty()) return false;
  const VersionRecord server = ReadVersionRecord(*this, text);
  serverProgram = server.program;
  serverData = server.data;
  serverUpdater = server.updater;

  ReadTextFile(kVersionFileName, text);
  if (text.empty()) return false;
  const VersionRecord local = ReadVersionRecord(*this, text);

  newProgram = server.program > local.program;
  newData = server.data > local.data;
  newUpdater = server.updater > local.updater;
  return newData || newProgram || newUpdater;
}

// Nothing of the installed updater or of version.txt changes unless the
// download is complete and carries a valid signature; the new file then
// takes the old one's place in one rename.
void CRunContext::UpdateUpdater(int serverData, int serverProgram, int serverUpdater) {
  if (!host_.AskYesNo("Funnex", kQuestion)) return;
  if (!DownloadSignedUpdater(web_, settings_)) {
    std::remove(kDownloadFile);
    host_.ShowMessage("Error Message", kNotVerified);
    return;
  }
  if (!MakeExecutable(kDownloadFile) ||
      !comics::ReplaceFileAtomically(kDownloadFile, settings_.updaterName)) {
    const std::string reason = std::strerror(errno);
    std::remove(kDownloadFile);
    host_.ShowMessage("Error Message", "The new updater program could not take the place of " +
                                           settings_.updaterName + ":  " + reason);
    return;
  }
  WriteVersionFile(serverProgram, serverData, serverUpdater);
}

}  // namespace funnex
