#pragma once

// Absolute web addresses: splitting them into requests, writing them back,
// and resolving a page's references against the page's own address.

#include <string>
#include <string_view>

#include "web/http_client.h"

namespace funnex {

// Splits an absolute http or https address into |*request| (its scheme,
// host, port and path; the path "/" when the address has none; a fragment
// dropped; the host lower-cased; the scheme's own port, written or not, as
// 0). False, with |*request| unchanged, for any other scheme, a
// missing host, user information, a port outside 1 to 65535, or a blank or
// control character anywhere.
bool ParseHttpUrl(std::string_view url, HttpRequest* request);

// The written form of |request|'s address: the scheme's own port left out.
std::string FormatHttpUrl(const HttpRequest& request);

// Resolves |reference| against the absolute http or https address |base|,
// as a browser does (absolute, "//host/...", "/path", "path", "../path",
// "?query"), dot segments removed and a fragment dropped. Blanks around
// |reference| are ignored, tabs and line breaks inside it dropped and blanks
// inside it written as %20. The result is in FormatHttpUrl's form. False,
// with |*absolute| unchanged, when |base| is not an http or https address
// or the result is not one.
bool ResolveHttpUrl(std::string_view base, std::string_view reference, std::string* absolute);

}  // namespace funnex
