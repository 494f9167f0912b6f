// The values of Go string literals: an interpreted literal in double quotes
// with its escapes decoded, a raw literal in backquotes as it stands. The
// tokenizer finds where a literal begins and ends and complains about its
// faults; this only turns a literal's text into its value, failing where the
// language's rules fail.
#ifndef WORDS_LANG_GO_UNQUOTE_H_
#define WORDS_LANG_GO_UNQUOTE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/unicode.h"

namespace words {

// A numeric escape of Go literals, by the character after its backslash: an
// octal digit is the first of three octal digits, x is followed by two hex
// digits, u by four and U by eight; `max` is the largest value it may give.
// `digits` is 0 for a character that begins no numeric escape.
struct GoNumericEscape {
  int digits = 0;
  int base = 16;
  std::uint32_t max = kMaxRune;
};

constexpr GoNumericEscape goNumericEscape(char32_t c) {
  if (c >= '0' && c <= '7') return {3, 8, 255};
  if (c == 'x') return {2, 16, 255};
  if (c == 'u') return {4, 16, kMaxRune};
  if (c == 'U') return {8, 16, kMaxRune};
  return {};
}

// The control character that the escape letter `c` stands for ('\n' for
// 'n'), or 0 when it is none of a b f n r t v: controlOfEscape by a table,
// since real code holds an escape every few lines.
inline constexpr std::array<char, 0x80> kGoEscapedControls = [] {
  std::array<char, 0x80> controls{};
  for (std::size_t c = 0; c < controls.size(); ++c) {
    controls[c] = controlOfEscape(static_cast<char>(c));
  }
  return controls;
}();
constexpr char goControlOfEscape(char32_t c) {
  return c < kGoEscapedControls.size() ? kGoEscapedControls[c] : '\0';
}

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

#endif  // WORDS_LANG_GO_UNQUOTE_H_
