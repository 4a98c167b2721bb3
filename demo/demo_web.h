#pragma once

// The demo's made-up comic sites: what each of their hosts answers, for a
// given moment. Each site's front page shows its latest strip, whose
// identifier follows the site's publishing days, so two days give two pages.

#include <ctime>
#include <string>

namespace demo {

struct DemoReply {
  int status = 200;
  std::string body;
};

// The reply of |host| (without a port) to a GET of |path| at |now|.
// Hosts that are not demo hosts are refused with 403; the demo's dead host
// answers 502 as a proxy does for a server that is down. The update server's
// version page (DEMO_UPDATE_HOST) offers nothing newer than demo/version.txt.
DemoReply AnswerDemoRequest(const std::string& host, const std::string& path, std::time_t now);

}  // namespace demo
