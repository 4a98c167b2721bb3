/*
 * Makes an HTTP client with default bounds, runs the strip check through it and prints the report
 * as text or JSON; with the html option it also writes the check page and hands its name to
 * |openPage|. The exit status is 1 when the client can't be made, when the page can't be written,
 * or when the report is not all good.
 */
#include "reader/check/check_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/text_file.h"
#include "reader/check/check_report.h"
#include "reader/check/strip_check.h"
#include "web/web_access.h"

namespace funnex {
namespace {

// Flushed at once, so that text sent to standard output and standard error comes out in the order
// it was written.
void Put(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int RunCheckCommand(const FunnexOptions& options, const ReaderSettings& settings,
                    const std::function<void(const std::string& fileName)>& openPage) {
  const HttpClientOptions bounds;
  std::string failure;
  // Cleared so that strerror shows an error set while the client was being made, not one left over
  // from earlier.
  errno = 0;
  std::unique_ptr<HttpClient> client = NewHttpClient(bounds, &failure);
  if (client == nullptr) {
    Put(stderr, "funnex: " + failure + ":  " + std::strerror(errno) + "\n");
    return 1;
  }
  CWebAccess web(std::move(client), settings.port);
  const CheckReport report = RunStripCheck(web, settings, bounds, settings.clock(), options.all);

  Put(stdout, options.json ? FormatCheckJson(report) : FormatCheckText(report));
  if (options.html) {
    const comics::WriteResult written =
        comics::WriteFileSafely(kCheckPage, comics::ToWindowsText(FormatCheckHtml(report)));
    if (written.failure != comics::WriteFailure::kNone) {
      Put(stderr, std::string("funnex: can't write ") + kCheckPage + ": " +
                      std::strerror(written.errnum) + "\n");
      return 1;
    }
    openPage(kCheckPage);
  }
  return report.AllGood() ? 0 : 1;
}

}  // namespace funnex
