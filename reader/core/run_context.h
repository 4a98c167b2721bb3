#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "reader/core/reader_settings.h"
#include "reader/core/run_access.h"
#include "reader/core/run_host.h"
#include "reader/core/strip_finder.h"
#include "reader/fetch/fetch_cache.h"
#include "reader/fetch/fetch_retry.h"
#include "web/http_client.h"
#include "web/web_access.h"

namespace funnex {

// The state of one run of the reader: it lives on the worker's stack for
// exactly one run, and every operation of the run is a call on it.
class CRunContext {
 public:
  // Takes over |client|; its life, and so the network library's, ends with
  // the context's.
  CRunContext(RunHost& host, std::unique_ptr<HttpClient> client, const ReaderSettings& settings);

  // Keeps what the fetch cache learnt, when there is one.
  ~CRunContext();

  CRunContext(const CRunContext&) = delete;
  CRunContext& operator=(const CRunContext&) = delete;

  // The whole run from comic_in.htm to comic_out.htm. True exactly when the
  // update check ran and found a newer number, so the updater is to start.
  bool GeneratePage();

  // Writes |page| to comic_out.htm. False, after a box, when it can't.
  bool WriteOutputPage(const std::string& page);

  // Inserts |line| at the top of the message list.
  void InsertLine(const std::string& line) { host_.InsertLine(line); }

  RunHost& host() { return host_; }
  CWebAccess& web() { return web_; }
  const ReaderSettings& settings() const { return settings_; }

  // The run's cache of fetches of strip pages and images; null when the
  // settings have none. Its entries are written back when the run ends.
  FetchCache* fetchCache() { return fetchCache_.get(); }
  // The second try of the settings, ended early when the run is abandoned.
  RetryPolicy retryPolicy() const;
  // What the parts of this run (the walk, the archive) use of it.
  RunAccess access();

  // True once this run has written comic_out.htm.
  bool outputWritten() const { return outputWritten_; }
  // True when the settings asked for an archive and this run filed no day
  // in it (the run has said why).
  bool archiveFailed() const { return archiveFailed_; }

 private:
  RunHost& host_;
  const ReaderSettings& settings_;
  CWebAccess web_;
  std::unique_ptr<FetchCache> fetchCache_;
  bool outputWritten_ = false;
  bool archiveFailed_ = false;
};

}  // namespace funnex
