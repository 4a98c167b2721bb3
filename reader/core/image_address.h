#pragma once

// The whole-address cut: an image's address read out of a page's markup.

#include <string>
#include <string_view>

namespace funnex {

// The longest address the cut gives; a longer one is taken for garbage.
constexpr size_t kMaxImageAddress = 2000;

// Why the cut gave no address.
enum class ImageAddressError {
  kNone,
  kNoMarker,    // the marker is not on the page
  kUnended,     // the value does not end within the page
  kEmpty,       // the value is empty or blank
  kTooLong,     // longer than kMaxImageAddress
  kMarkup,      // it holds "<", ">" or a control character
  kNotAddress,  // another scheme than http(s), or nothing an address resolves to
};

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
// than kMaxImageAddress characters; then |*error|, when given, says which.
// Pure: safe on any thread.
bool FindImageAddress(std::string_view page, std::string_view marker, std::string_view pageUrl,
                      std::string* address, ImageAddressError* error = nullptr);

// |raw| with its character references ("&amp;", "&#39;", "&#x2F;") decoded;
// a reference this does not know is kept as it stands. False when one names
// no character (such as "&#0;").
bool DecodeCharacterReferences(std::string_view raw, std::string* decoded);

}  // namespace funnex
