// Go-style quoting for the check's messages: a string in double quotes with
// backslash escapes, lists of quoted strings, and the plain forms of a
// boolean and an error. Finding lines and fault lines are built with these,
// so every byte a user sees is unambiguous.
#ifndef WORDS_PLATFORM_QUOTE_H_
#define WORDS_PLATFORM_QUOTE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace words {

// Returns `s` in double quotes. A double quote and a backslash get a
// backslash before them; \a \b \f \n \r \t \v stand for those controls; a
// byte that is not part of valid UTF-8 is written \xhh; any other character
// that is not printable (see isPrintable) is written \uhhhh, or \Uhhhhhhhh
// above U+FFFF; printable characters stand unchanged. Hex digits are lower
// case.
// Example: quote("a\tb\xff") == "\"a\\tb\\xff\""
std::string quote(std::string_view s);

// Returns "[", each string quoted, separated by single blanks, and "]".
std::string quoteList(const std::vector<std::string>& list);

// Returns "true" or "false".
std::string_view boolText(bool b);

// Returns the error's message, or "<nil>" for no error.
std::string errorText(const Error& err);

}  // namespace words

#endif  // WORDS_PLATFORM_QUOTE_H_
