#pragma once

// The weekly update check against the update server, and the replacement of
// the updater program by a signed download. Both run on the worker thread,
// in the current directory, which holds version.txt and the updater.

#include <string>

#include "reader/core/reader_settings.h"
#include "reader/core/run_host.h"
#include "web/version_text.h"
#include "web/web_access.h"

namespace funnex {

// What the update server's version page says beside version.txt.
struct UpdateCheck {
  // The page's numbers; all 0 when no page arrived.
  VersionRecord server;
  // Each set when the page's number is higher than version.txt's; none is
  // set when either text is missing.
  bool newProgram = false;
  bool newData = false;
  bool newUpdater = false;

  bool found() const { return newProgram || newData || newUpdater; }
};

// Fetches the version page from |updateHost| and compares it with
// version.txt. A word missing from either text adds a line to |host|'s
// message list; a version.txt that can't be opened shows a box.
UpdateCheck CheckForUpdates(CWebAccess& web, RunHost& host, const std::string& updateHost);

// Asks the user, then replaces the updater (|settings|' updaterName) by the
// download that |settings|' update key signs, and records |server| in
// version.txt. Nothing of the installed updater or of version.txt changes
// unless the download is complete and its signature valid; every failure
// is told in a box.
void UpdateUpdater(CWebAccess& web, RunHost& host, const ReaderSettings& settings,
                   const VersionRecord& server);

}  // namespace funnex
