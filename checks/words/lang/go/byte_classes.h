// Classes of ASCII bytes for the Go tokenizer's runs: the stretches of an
// identifier, of blanks, or of a comment's or a literal's text that the
// tokenizer moves over without deciding anything at each byte, and the
// search for a run's end eight bytes at a time. No class holds a line feed,
// a NUL byte or a byte beyond ASCII, so moving over a run never records a
// line and never makes a complaint; those bytes are the tokenizer's to
// handle one at a time.
#ifndef WORDS_LANG_GO_BYTE_CLASSES_H_
#define WORDS_LANG_GO_BYTE_CLASSES_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace words {

// The classes, as bit flags of kGoByteClasses.
inline constexpr std::uint8_t kGoLetterByte = 1;  // a-z, A-Z, _
inline constexpr std::uint8_t kGoDigitByte = 2;   // 0-9
inline constexpr std::uint8_t kGoBlankByte = 4;   // space, tab, carriage return
// Inside a line comment: everything else.
inline constexpr std::uint8_t kGoLineCommentByte = 8;
// Inside a block comment: everything but '*'.
inline constexpr std::uint8_t kGoBlockCommentByte = 16;
// Inside an interpreted string: everything but '"' and '\'.
inline constexpr std::uint8_t kGoStringByte = 32;
// Inside a raw string: everything but '`' and a carriage return.
inline constexpr std::uint8_t kGoRawStringByte = 64;
inline constexpr std::uint8_t kGoHexByte = 128;  // 0-9, a-f, A-F

// The classes of each byte value; 0 for a line feed, a NUL and every byte
// from 0x80 up.
inline constexpr std::array<std::uint8_t, 256> kGoByteClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int b = 1; b < 0x80; ++b) {
    if (b == '\n') continue;
    std::uint8_t c = kGoLineCommentByte;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_') {
      c |= kGoLetterByte;
    }
    if (b >= '0' && b <= '9') c |= kGoDigitByte | kGoHexByte;
    if ((b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')) c |= kGoHexByte;
    if (b == ' ' || b == '\t' || b == '\r') c |= kGoBlankByte;
    if (b != '*') c |= kGoBlockCommentByte;
    if (b != '"' && b != '\\') c |= kGoStringByte;
    if (b != '`' && b != '\r') c |= kGoRawStringByte;
    classes[static_cast<std::size_t>(b)] = c;
  }
  return classes;
}();

namespace go_runs {

// Eight bytes side by side in one word: each test below leaves the high bit
// of a byte set exactly where the byte passes, with no carry from one byte
// into the next.
inline constexpr std::uint64_t kHigh = 0x8080808080808080;
inline constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F;

constexpr std::uint64_t repeated(std::uint8_t b) {
  return 0x0101010101010101 * b;
}
// Bytes equal to `b`, for b < 0x80.
constexpr std::uint64_t equal(std::uint64_t x, std::uint8_t b) {
  const std::uint64_t t = x ^ repeated(b);
  return ~(((t & kLow) + kLow) | t) & kHigh;
}
// Bytes below 0x80 that are above `b`, for b < 0x80.
constexpr std::uint64_t above(std::uint64_t x, std::uint8_t b) {
  return ((x & kLow) + repeated(static_cast<std::uint8_t>(0x7F - b))) & ~x &
         kHigh;
}
// Bytes from `low` to `high`, both below 0x80 and low > 0.
constexpr std::uint64_t within(std::uint64_t x, std::uint8_t low,
                               std::uint8_t high) {
  return above(x, static_cast<std::uint8_t>(low - 1)) & ~above(x, high);
}

// Whether stops() knows the run of `classes`: the long ones do; a run of
// blanks is short and searched a byte at a time.
template <std::uint8_t kClasses>
inline constexpr bool kByWords =
    kClasses == kGoLineCommentByte || kClasses == kGoBlockCommentByte ||
    kClasses == kGoStringByte || kClasses == kGoRawStringByte;

// The bytes of `x` that end a run of `classes`: those of none of them.
// REQUIRES: kByWords<kClasses>.
template <std::uint8_t kClasses>
constexpr std::uint64_t stops(std::uint64_t x) {
  // A line feed, a NUL and a byte beyond ASCII end every run.
  const std::uint64_t always = equal(x, '\n') | equal(x, 0) | (x & kHigh);
  if constexpr (kClasses == (kGoLetterByte | kGoDigitByte)) {
    const std::uint64_t name = within(x | repeated(0x20), 'a', 'z') |
                               within(x, '0', '9') | equal(x, '_');
    return ~name & kHigh;
  } else if constexpr (kClasses == kGoLineCommentByte) {
    return always;
  } else if constexpr (kClasses == kGoBlockCommentByte) {
    return always | equal(x, '*');
  } else if constexpr (kClasses == kGoStringByte) {
    return always | equal(x, '"') | equal(x, '\\');
  } else {
    static_assert(kClasses == kGoRawStringByte, "no such run");
    return always | equal(x, '`') | equal(x, '\r');
  }
}

}  // namespace go_runs

// Returns the offset of the first byte of `s` at or after `from` that is of
// none of `classes`, or s.size().
// Example: goRunEnd<kGoStringByte>("ab\"c", 0) gives 2.
// REQUIRES: from <= s.size().
template <std::uint8_t kClasses>
std::size_t goRunEnd(std::string_view s, std::size_t from) {
  std::size_t i = from;
  for (; go_runs::kByWords<kClasses> && s.size() - i >= 8; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, s.data() + i, 8);
    std::uint64_t stop = 0;
    if constexpr (go_runs::kByWords<kClasses>) {
      stop = go_runs::stops<kClasses>(x);
    }
    if (stop != 0) {
      const int bit = std::endian::native == std::endian::little
                          ? std::countr_zero(stop)
                          : std::countl_zero(stop);
      return i + static_cast<std::size_t>(bit / 8);
    }
  }
  while (i < s.size() &&
         (kGoByteClasses[static_cast<unsigned char>(s[i])] & kClasses) != 0) {
    ++i;
  }
  return i;
}

}  // namespace words

#endif  // WORDS_LANG_GO_BYTE_CLASSES_H_
