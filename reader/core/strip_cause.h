#pragma once

// Why a strip could not be shown, in the words the user reads: for the
// console run's extra line ("xkcd.com: the name did not resolve") and for
// funnex --check.

#include <string>
#include <string_view>

#include "reader/core/rule_file.h"
#include "web/http_client.h"

namespace funnex {

// Why |outcome| brought no usable answer: the fetch failed (naming the
// bound it ran into, from |bounds|) or the status is not 2xx ("the site
// refuses automated requests (HTTP 403)"). Empty when a 2xx answer arrived
// whole.
std::string DescribeFetchFailure(const FetchOutcome& outcome, const HttpClientOptions& bounds);

// The host that |finalUrl| names when it is another than |askedHost|, a
// leading "www." on either side not counted; empty when it is the same, or
// when |finalUrl| is empty or not an http(s) address.
std::string MovedHost(std::string_view askedHost, std::string_view finalUrl);

// Why |rule| found no strip in |page|, fetched with |outcome|: the fetch's
// failure, a move to another host, the missing marker, or the cut. Never
// empty. |pageUrl| is the page's address as finally fetched.
std::string DescribeCutFailure(const UrlRule& rule, const FetchOutcome& outcome,
                               std::string_view page, std::string_view pageUrl,
                               const HttpClientOptions& bounds);

// Why an identifier cut by a rule of the identifier form can't make a
// working address: empty, too long, or holding markup. Empty when it can.
std::string DescribeIdentifierFault(std::string_view identifier);

// How often |marker| stands in |page|, counted without overlaps.
size_t CountMarker(std::string_view page, std::string_view marker);

// What the first bytes of a body are: "PNG", "JPEG", "GIF" or "WebP"; empty
// for anything else.
std::string ImageKind(std::string_view firstBytes);

}  // namespace funnex
