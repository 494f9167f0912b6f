// The escapes of Go literals: the letters that stand for a control
// character, and the numeric forms with their digits, base and largest
// value. The tokenizer reads escapes by these tables as it scans a literal
// and decodes them into its value; where a literal begins and ends is the
// tokenizer's business.
#ifndef WORDS_LANG_GO_ESCAPES_H_
#define WORDS_LANG_GO_ESCAPES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ascii.h"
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

}  // namespace words

#endif  // WORDS_LANG_GO_ESCAPES_H_
