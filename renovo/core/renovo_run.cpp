/*
 * Drives one update run. RunRenovo first finishes any interrupted install. Update::Run then reads
 * the server's version page and compares its data number with the installed one. When the server's
 * number is newer, InstallRelease fetches and verifies the signed manifest, fetches each file
 * against its size and SHA-256, plans the rules merge and carries the user's own strips. It then
 * hands FilesToInstall's ordered list to renovo::InstallRelease. Fetch, FetchManifest and
 * FetchFiles report their own failure through Fail, so their callers only return kFailed.
 */
#include "renovo/core/renovo_run.h"

#include <algorithm>
#include <vector>

#include "common/comics_files.h"
#include "common/text_file.h"
#include "common/text_util.h"
#include "renovo/core/own_strips.h"
#include "renovo/core/release_install.h"
#include "renovo/core/release_manifest.h"
#include "renovo/core/release_record.h"
#include "renovo/core/rules_install.h"
#include "web/sha256.h"
#include "web/signature.h"
#include "web/version_text.h"
#include "web/web_access.h"

namespace renovo {
namespace {

using funnex::Sha256Hex;

// Byte caps for bodies whose size no manifest gives.
constexpr size_t kMaxVersionPage = 64 * 1024;
constexpr size_t kMaxSignature = 1024;
// Appended to failures that happen before anything is written.
constexpr char kNothingInstalled[] = "; nothing was installed.";

// The data number of the release installed last: Renovo's record, or where
// there is none yet, the one version.txt gives. A record or a number that is
// malformed is not taken (a number past int's range would otherwise hold
// every later release off for good); the user is told.
ReleaseRecord InstalledRelease(Reporter& reporter) {
  std::string text, why;
  ReleaseRecord record;
  // A missing or non-regular renovo.txt falls through to version.txt without a message.
  if (ReadRegularFile(kRecordFileName, &text)) {
    if (ParseReleaseRecord(text, &record, &why)) return record;
    reporter.Line(std::string("Renovo's record ") + kRecordFileName + " can't be read: " + why +
                  "; the data number is taken from version.txt.");
  }
  // With neither file usable, data stays 0, so any release numbered above 0 is installed.
  record = {};
  if (comics::ReadWholeFile(comics::kVersionFile, &text)) {
    std::vector<std::string> outOfRange;
    const int data = funnex::ReadVersionText(text, nullptr, &outOfRange).data;
    // An out-of-range number leaves data at 0, so the server's release counts as newer.
    if (std::find(outOfRange.begin(), outOfRange.end(), "data") == outOfRange.end()) {
      record.data = data;
    } else {
      reporter.Line("The data number in version.txt is malformed; any release is taken as newer.");
    }
  }
  return record;
}

// What an install of release |manifest| writes, in the order it is done:
// the rules, the catalogue with the user's own strips, the guide, then the
// records, renovo.txt last. |fetched| holds the release's files in
// kReleaseFiles' order.
std::vector<InstallFile> FilesToInstall(const ReleaseManifest& manifest,
                                        std::vector<InstallFile> fetched, const RulesPlan& rules,
                                        const CarriedCatalogue& catalogue) {
  std::vector<InstallFile> files;
  // When the plan keeps the user's file whole, rules is empty and comics.ini is not rewritten.
  if (rules.rules) files.push_back({kRuleFile, *rules.rules});
  if (rules.conflicts) files.push_back({kRulesConflictFileName, *rules.conflicts});
  // fetched[1] is update.txt in kReleaseFiles' order; its bytes are replaced by the catalogue with
  // the user's own strips.
  files.push_back({fetched[1].target, catalogue.update});
  files.push_back(std::move(fetched[2]));
  std::string text;
  // version.txt is rewritten only when it exists, with just its data number changed.
  if (comics::ReadWholeFile(comics::kVersionFile, &text)) {
    funnex::VersionRecord version = funnex::ReadVersionText(text);
    version.data = manifest.data;
    files.push_back(
        {comics::kVersionFile, comics::ToWindowsText(funnex::VersionFileText(version))});
  }
  // The release's comics.ini becomes the base copy for the next merge. The digest recorded below
  // is what PlanRulesInstall checks that copy against.
  files.push_back({kBaseCopyFileName, std::move(fetched[0].bytes)});
  files.push_back({kOfferedFileName, catalogue.offered});
  // files[0] is comics.ini, the first of kReleaseFiles.
  files.push_back({kRecordFileName, comics::ToWindowsText(ReleaseRecordText(
                                        {manifest.data, manifest.files[0].sha256}))});
  return files;
}

class Update {
 public:
  Update(const RenovoSettings& settings, funnex::CWebAccess& web, Reporter& reporter)
      : settings_(settings), web_(web), reporter_(reporter) {}

  int Run() {
    std::string page;
    if (!Fetch(kVersionPage, kMaxVersionPage, -1, &page)) return kFailed;
    std::vector<std::string> missing, outOfRange;
    const funnex::VersionRecord server = funnex::ReadVersionText(page, &missing, &outOfRange);
    // A missing number and a malformed one get separate messages; either stops the run before
    // anything is fetched.
    if (std::find(missing.begin(), missing.end(), "data") != missing.end()) {
      return Fail("The update server's version page gives no data number" +
                  std::string(kNothingInstalled));
    }
    if (std::find(outOfRange.begin(), outOfRange.end(), "data") != outOfRange.end()) {
      return Fail("The update server's version page gives a malformed data number" +
                  std::string(kNothingInstalled));
    }
    TellOfNewProgram(server.program);
    const ReleaseRecord installed = InstalledRelease(reporter_);
    // An equal or lower server number installs nothing, so an older release never replaces a newer
    // one.
    if (server.data <= installed.data) {
      reporter_.Line("The data is up to date: release " + std::to_string(installed.data) +
                     " is installed.");
      return kUpToDate;
    }
    return InstallRelease(server.data, installed);
  }

 private:
  int Fail(const std::string& text) {
    reporter_.Failure(text);
    return kFailed;
  }

  std::string ReleasePath(int data, const std::string& name) const {
    // For example, data 7 and "manifest.txt" give "/Software/files/data-7/manifest.txt".
    return std::string(kReleaseDirectory) + "data-" + std::to_string(data) + "/" + name;
  }

  // Fetches |path| into |*body|. With |expectedSize| from 0 on, a body that
  // is announced or arrives at another size fails. False after one failure
  // line.
  bool Fetch(const std::string& path, size_t maxBytes, long long expectedSize, std::string* body) {
    const funnex::FetchOutcome outcome = web_.FetchRequest(Request(path), *body, maxBytes);
    if (!outcome.sent) {
      Fail("Can't reach the update server " + settings_.updateHost + kNothingInstalled);
    } else if (outcome.status != 200) {
      Fail("The update server answered " + std::to_string(outcome.status) + " for " + path +
           kNothingInstalled);
    } else if (expectedSize >= 0 && outcome.contentLength >= 0 &&
               outcome.contentLength != expectedSize) {
      Fail(path + " does not have the size its manifest gives" + kNothingInstalled);
    } else if (!outcome.complete()) {
      Fail("The download of " + path + " broke off" + kNothingInstalled);
    } else {
      return true;
    }
    return false;
  }

  funnex::HttpRequest Request(const std::string& path) const {
    funnex::HttpRequest request;
    request.host = settings_.updateHost;
    request.port = settings_.port;
    request.path = path;
    return request;
  }

  void TellOfNewProgram(int serverProgram) {
    std::string text;
    if (!comics::ReadWholeFile(comics::kVersionFile, &text)) return;
    std::vector<std::string> missing;
    const funnex::VersionRecord local = funnex::ReadVersionText(text, &missing);
    // Without a local program number, no notice is given.
    if (!missing.empty() && missing.front() == "program") return;
    if (serverProgram <= local.program) return;
    reporter_.Line(
        "A new release of the programs is out; Renovo does not install programs.  "
        "Get it from http://" +
        settings_.updateHost + kReleasePage + " (on Linux, from your package manager).");
  }

  // The signed manifest of release |data|. False after one failure line.
  bool FetchManifest(int data, ReleaseManifest* manifest) {
    const std::string name = "data release " + std::to_string(data);
    std::string text, signature;
    if (!Fetch(ReleasePath(data, "manifest.txt"), kMaxManifestSize, -1, &text) ||
        !Fetch(ReleasePath(data, "manifest.txt.sig"), kMaxSignature, -1, &signature)) {
      return false;
    }
    // The .sig body is hex with a line end, which is stripped. The manifest's bytes are verified
    // exactly as fetched, before they are parsed.
    if (!funnex::VerifyEd25519(text, comics::WithoutTrailingLineEnds(signature),
                               settings_.publicKey)) {
      Fail("The manifest of " + name + " is not signed with the update key" + kNothingInstalled);
      return false;
    }
    std::string error;
    if (!ParseManifest(text, manifest, &error)) {
      Fail("The manifest of " + name + " is not valid: " + error + kNothingInstalled);
      return false;
    }
    // A correctly signed manifest of another release, served under this release's path, is
    // refused.
    if (manifest->data != data) {
      Fail("The manifest of " + name + " is that of release " + std::to_string(manifest->data) +
           kNothingInstalled);
      return false;
    }
    return true;
  }

  // Every file of the release, each checked against the manifest.
  bool FetchFiles(const ReleaseManifest& manifest, std::vector<InstallFile>* files) {
    for (const ManifestFile& file : manifest.files) {
      std::string bytes;
      const std::string path = ReleasePath(manifest.data, file.name);
      // The manifest's size caps the download. Size and digest are then checked again on the bytes
      // themselves.
      if (!Fetch(path, static_cast<size_t>(file.size), file.size, &bytes)) return false;
      if (static_cast<long long>(bytes.size()) != file.size || Sha256Hex(bytes) != file.sha256) {
        Fail(file.name + " of data release " + std::to_string(manifest.data) +
             " does not match its manifest" + kNothingInstalled);
        return false;
      }
      files->push_back({file.name, std::move(bytes)});
    }
    return true;
  }

  // The release's update.txt with the user's own strips added, and the
  // record of the names offered so far.
  CarriedCatalogue CarryCatalogue(const std::string& releaseUpdate) {
    std::string catalogue, offered;
    // A missing catalogue leaves an empty string, since ReadRegularFile clears it first.
    ReadRegularFile(comics::kCatalogueFile, &catalogue);
    // With no offered record yet, CarryOwnStrips gets null instead of an empty text.
    const bool recorded = ReadRegularFile(kOfferedFileName, &offered);
    return CarryOwnStrips(releaseUpdate, catalogue, recorded ? &offered : nullptr);
  }

  int InstallRelease(int data, const ReleaseRecord& installed) {
    const std::string name = "data release " + std::to_string(data);
    reporter_.Line("Fetching " + name + ".");
    ReleaseManifest manifest;
    std::vector<InstallFile> fetched;
    // fetched follows manifest.files, hence kReleaseFiles' order: comics.ini, update.txt,
    // ReadMe.txt.
    if (!FetchManifest(data, &manifest) || !FetchFiles(manifest, &fetched)) return kFailed;
    // The release's files, in kReleaseFiles' order.
    RulesPlan rules;
    std::string error;
    // Planning writes nothing, so a failure here leaves every file as it was.
    if (!PlanRulesInstall(installed, fetched[0].bytes, &rules, &error)) {
      return Fail("The rules of " + name + " can't be merged with yours: " + error +
                  kNothingInstalled);
    }
    const CarriedCatalogue catalogue = CarryCatalogue(fetched[1].bytes);

    const std::vector<InstallFile> files =
        FilesToInstall(manifest, std::move(fetched), rules, catalogue);
    bool unfinished = false;
    if (!renovo::InstallRelease(files, &error, &unfinished)) {
      // Past the journal the new release is committed: the next start
      // completes it, so "nothing was installed" would be untrue.
      return Fail(
          "Data release " + std::to_string(data) + " could not be installed: " + error +
          (unfinished ? "; Renovo completes the install when it next starts." : kNothingInstalled));
    }
    reporter_.Line("Installed data release " + std::to_string(data) + ".");
    for (const std::string& line : rules.news) reporter_.Line(line);
    if (!catalogue.ownNames.empty()) {
      std::string names;
      for (const std::string& own : catalogue.ownNames) names += (names.empty() ? "" : ", ") + own;
      reporter_.Line("Your own strips stay in the catalogue: " + names + ".");
    }
    reporter_.Line("Run Pikora to take in the new catalogue.");
    // An install counts as success, the same status as up to date.
    return kUpToDate;
  }

  const RenovoSettings& settings_;
  funnex::CWebAccess& web_;
  Reporter& reporter_;
};

}  // namespace

int RunRenovo(const RenovoSettings& settings, std::unique_ptr<funnex::HttpClient> client,
              Reporter& reporter) {
  std::string error;
  // Recovery comes before the version page is read, so the installed record compared later
  // reflects any completed interrupted install.
  switch (FinishInterruptedInstall(&error)) {
    case Recovery::kFailed:
      reporter.Failure("An interrupted install could not be finished: " + error + ".");
      return kFailed;
    case Recovery::kFinished:
      reporter.Line("Finished installing the data release that was interrupted.");
      break;
    case Recovery::kNothing:
    // A cleared journal needs no message, the same as no journal at all.
    case Recovery::kCleared:
      break;
  }
  funnex::CWebAccess web(std::move(client), settings.port);
  reporter.Line("Asking " + settings.updateHost + " for new data.");
  return Update(settings, web, reporter).Run();
}

}  // namespace renovo
