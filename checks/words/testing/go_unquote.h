// The values of Go string literals, unquoted from their text alone: an
// interpreted literal in double quotes with its escapes decoded, a raw
// literal in backquotes as it stands. The tokenizer makes a literal's value
// while it scans it (GoScanner::stringValue()); this straightforward
// reading of the text is what the tests and the fuzz target hold those
// values against.
#ifndef WORDS_TESTING_GO_UNQUOTE_H_
#define WORDS_TESTING_GO_UNQUOTE_H_

#include <string>
#include <string_view>

#include "platform/error.h"

namespace words {

// Appends the value of the Go string literal `lit` (quotes included, as the
// tokenizer returns it) to `out`. A raw literal gives the bytes between its
// backquotes with carriage returns removed. An interpreted literal gives its
// bytes with the escapes \a \b \f \n \r \t \v \\ \" decoded, \ooo (three
// octal digits, at most 377) and \xhh as one byte, \uhhhh and \Uhhhhhhhh as
// the UTF-8 encoding of the code point; other bytes, invalid UTF-8 included,
// stand as they are. Fails, leaving `out` as it was, on a literal without
// its closing quote, an unknown escape (\' among them), an escape short of
// digits, an octal value above 377, a surrogate half or a code point above
// U+10FFFF, or a line feed inside double quotes.
Error appendUnquoted(std::string_view lit, std::string& out);

// Returns the value of the Go string literal `lit`, as appendUnquoted.
// Example: unquote(R"("a\x41\u00e9")") gives "aAé".
Result<std::string> unquote(std::string_view lit);

}  // namespace words

#endif  // WORDS_TESTING_GO_UNQUOTE_H_
