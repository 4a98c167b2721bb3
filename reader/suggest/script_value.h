#pragma once

// Image addresses written as strings in scripts and JSON: what a quoted
// value means once its escapes are undone, and whether it is an address.

#include <string>
#include <string_view>

namespace funnex::suggest {

// |raw|, the text between a string's quotes in a script, with its escapes
// undone: "\/" as "/", "\u0026" and "\x26" as "&", "\\" as "\"; a string
// that holds another string's escapes ("https:\\/\\/...") is undone again,
// at most three times in all.
std::string UnescapeScriptString(std::string_view raw);

// One round of that: each escape undone once.
std::string UnescapeOnce(std::string_view raw);

// Whether |raw|, once unescaped, is an image's address: a whole http(s)
// address, or a path, holding a file name with an image's extension and a
// name before it. A bare extension (".png"), a fragment, a template
// ("{{src}}.png", "${name}.jpg") or text with blanks or quotes is none.
// Gives the unescaped address in |address|.
bool ScriptImageAddress(std::string_view raw, std::string* address);

// Whether |address| is a well-formed absolute http or https address that
// a rule may give: a host, and no blanks, control characters, quotes,
// backslashes or markup.
bool IsWellFormedHttpAddress(std::string_view address);

}  // namespace funnex::suggest
