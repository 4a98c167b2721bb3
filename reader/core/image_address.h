#pragma once

// The whole-address cut: an image's address read out of a page's markup.

#include <string>
#include <string_view>

namespace funnex {

// The longest address the cut gives; a longer one is taken for garbage.
constexpr size_t kMaxImageAddress = 2000;

// Sets |*address| to the absolute http or https address that |page| holds
// in the attribute value where its first |marker| ends. The marker may end
// right before the value ('src="', 'content='), or inside it
// ('example.net/comics/'), whose whole text then counts. The value ends at
// the quote that opened it, or, unquoted, at a blank, ">" or a quote.
// Character references ("&amp;", "&quot;", "&#39;", "&#x2F;") are decoded,
// and the result is resolved against |pageUrl|, the page's own address as
// finally fetched, so "//host/a.png", "/a.png" and "a.png" work as in a
// browser.
//
// False, with |*address| empty, when the marker is missing, the value does
// not end, is empty, holds a control character or markup, names any scheme
// other than http or https (javascript:, data:, file:), or comes to more
// than kMaxImageAddress characters. Pure: safe on any thread.
bool FindImageAddress(std::string_view page, std::string_view marker, std::string_view pageUrl,
                      std::string* address);

}  // namespace funnex
