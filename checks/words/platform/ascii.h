// Small facts about bytes that several readers and writers share: hex
// digits in both directions, the one-letter escapes of control characters
// (\a \b \f \n \r \t \v), and the UTF-8 bytes of U+FFFD, which stands in for
// a byte that is not part of valid UTF-8. What a format does with them is
// left to its reader or writer.
#ifndef WORDS_PLATFORM_ASCII_H_
#define WORDS_PLATFORM_ASCII_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace words {

inline constexpr std::string_view kLowerHex = "0123456789abcdef";
inline constexpr std::string_view kUpperHex = "0123456789ABCDEF";

// The UTF-8 encoding of U+FFFD, the replacement character.
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Returns the value of the hex digit `c` (0-9, a-f, A-F), or 16 for any
// other character: more than a digit of any base up to 16 can be, so that
// `hexDigitValue(c) >= base` rejects what is no digit of `base`.
constexpr int hexDigitValue(std::int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 16;
}

// hexDigitValue of every byte, for loops that read many digits.
inline constexpr auto kHexDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  for (int b = 0; b < 256; ++b) {
    values[static_cast<std::size_t>(b)] =
        static_cast<std::uint8_t>(hexDigitValue(b));
  }
  return values;
}();

// Returns the value of the two hex digits at `s[0]` and `s[1]`, or a value
// above 0xFF when either is no hex digit. REQUIRES: two bytes at `s`.
inline unsigned hexPairValue(const char* s) {
  const unsigned hi = kHexDigitValues[static_cast<unsigned char>(s[0])];
  const unsigned lo = kHexDigitValues[static_cast<unsigned char>(s[1])];
  return (hi | lo) < 16 ? hi << 4 | lo : 0x100;
}

// Appends the lowest `count` hex digits of `value`, most significant first,
// in the case of `digits` (kLowerHex or kUpperHex).
// Example: appendHex(s, 0xE9, 4, kLowerHex) appends "00e9".
inline void appendHex(std::string& out, std::uint32_t value, int count,
                      std::string_view digits = kLowerHex) {
  for (int shift = 4 * (count - 1); shift >= 0; shift -= 4) {
    out += digits[(value >> shift) & 0xF];
  }
}

// The control characters that have a one-letter escape, and the letters.
inline constexpr std::string_view kEscapedControls = "\a\b\f\n\r\t\v";
inline constexpr std::string_view kEscapeLetters = "abfnrtv";

// Returns the letter of the one-letter escape of control character `c`
// ('n' for a line feed), or 0 when it has none.
constexpr char escapeLetterOf(char32_t c) {
  if (c == 0 || c >= 0x80) return '\0';
  const std::size_t at = kEscapedControls.find(static_cast<char>(c));
  return at == std::string_view::npos ? '\0' : kEscapeLetters[at];
}

// Returns the control character that the escape letter `letter` stands for
// ('\n' for 'n'), or 0 when it is none of a b f n r t v.
constexpr char controlOfEscape(char letter) {
  const std::size_t at = kEscapeLetters.find(letter);
  return at == std::string_view::npos ? '\0' : kEscapedControls[at];
}

}  // namespace words

#endif  // WORDS_PLATFORM_ASCII_H_
