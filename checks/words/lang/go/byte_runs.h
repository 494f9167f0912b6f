// Finding where a run of the Go tokenizer's byte classes ends, many bytes
// at a time: sixteen with SSE2 where the machine has it, eight in a 64-bit
// word elsewhere, and one at a time through kGoByteClasses for what is
// left. Every way gives the same answer as the table; which classes a run
// may be of, and what stops it, are byte_classes.h's.
#ifndef WORDS_LANG_GO_BYTE_RUNS_H_
#define WORDS_LANG_GO_BYTE_RUNS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lang/go/byte_classes.h"

namespace words {

namespace go_runs {

// The runs that may be searched many bytes at a time: names, and the text
// of comments and strings. Blanks and digits come in short runs and are
// searched a byte at a time.
constexpr std::uint8_t kName = kGoLetterByte | kGoDigitByte;
template <std::uint8_t kClasses>
inline constexpr bool kWide =
    kClasses == kName || kClasses == kGoLineCommentByte ||
    kClasses == kGoBlockCommentByte || kClasses == kGoStringByte ||
    kClasses == kGoRawStringByte;

#if defined(__SSE2__)

inline constexpr std::size_t kWidth = 16;

// The bytes of `v` that end a run of `kClasses`, one bit each, the first
// byte in the lowest bit.
template <std::uint8_t kClasses>
[[gnu::always_inline]] inline unsigned stops(__m128i v) {
  const auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  if constexpr (kClasses == kName) {
    // A byte from `low` to `high` moved to the bottom of the signed range.
    const auto within = [](__m128i x, char low, char high) {
      const __m128i shifted =
          _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - low)));
      return _mm_cmplt_epi8(
          shifted, _mm_set1_epi8(static_cast<char>(0x80 + high - low + 1)));
    };
    const __m128i letters =
        within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i name =
        _mm_or_si128(_mm_or_si128(letters, within(v, '0', '9')), is('_'));
    return ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFF;
  } else {
    // A line feed, a NUL and a byte beyond ASCII end every run.
    __m128i stop = _mm_or_si128(is('\n'), is('\0'));
    if constexpr (kClasses == kGoBlockCommentByte) {
      stop = _mm_or_si128(stop, is('*'));
    } else if constexpr (kClasses == kGoStringByte) {
      stop = _mm_or_si128(stop, _mm_or_si128(is('"'), is('\\')));
    } else if constexpr (kClasses == kGoRawStringByte) {
      stop = _mm_or_si128(stop, _mm_or_si128(is('`'), is('\r')));
    } else {
      static_assert(kClasses == kGoLineCommentByte, "no such run");
    }
    return static_cast<unsigned>(_mm_movemask_epi8(stop)) |
           static_cast<unsigned>(_mm_movemask_epi8(v));
  }
}

// The runs searched a block at a time.
template <std::uint8_t kClasses>
inline constexpr bool kByBlocks = kWide<kClasses>;

// Returns true iff one of the kWidth bytes at `p` ends the run, and sets
// `at` to the first of them.
template <std::uint8_t kClasses>
[[gnu::always_inline]] inline bool blockStop(const char* p, std::size_t& at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned stop = stops<kClasses>(v);
  at = static_cast<std::size_t>(std::countr_zero(stop));
  return stop != 0;
}

#else  // eight bytes in a word

inline constexpr std::size_t kWidth = 8;

// Each test below leaves the high bit of a byte set exactly where the byte
// passes, with no carry from one byte into the next.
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

// The bytes of `x` that end a run of `kClasses`, by their high bits.
template <std::uint8_t kClasses>
constexpr std::uint64_t stops(std::uint64_t x) {
  // A line feed, a NUL and a byte beyond ASCII end every run.
  const std::uint64_t always = equal(x, '\n') | equal(x, 0) | (x & kHigh);
  if constexpr (kClasses == kGoBlockCommentByte) {
    return always | equal(x, '*');
  } else if constexpr (kClasses == kGoStringByte) {
    return always | equal(x, '"') | equal(x, '\\');
  } else if constexpr (kClasses == kGoRawStringByte) {
    return always | equal(x, '`') | equal(x, '\r');
  } else {
    static_assert(kClasses == kGoLineCommentByte, "no such run");
    return always;
  }
}

// The runs searched a block at a time. Names are short, and a word's worth
// of tests costs more than the table for them.
template <std::uint8_t kClasses>
inline constexpr bool kByBlocks = kWide<kClasses>&& kClasses != kName;

// Returns true iff one of the kWidth bytes at `p` ends the run, and sets
// `at` to the first of them.
template <std::uint8_t kClasses>
[[gnu::always_inline]] inline bool blockStop(const char* p, std::size_t& at) {
  std::uint64_t x;
  std::memcpy(&x, p, kWidth);
  const std::uint64_t stop = stops<kClasses>(x);
  const int bit = std::endian::native == std::endian::little
                      ? std::countr_zero(stop)
                      : std::countl_zero(stop);
  at = static_cast<std::size_t>(bit / 8);
  return stop != 0;
}

#endif

}  // namespace go_runs

// Returns the offset of the first byte of `s` at or after `from` that is of
// none of `kClasses` (a sum of kGo*Byte), or s.size().
// Example: goRunEnd<kGoStringByte>("ab\"c", 0) gives 2.
// REQUIRES: from <= s.size().
template <std::uint8_t kClasses>
[[gnu::always_inline]] inline std::size_t goRunEnd(std::string_view s,
                                                   std::size_t from) {
  std::size_t i = from;
  if constexpr (go_runs::kByBlocks<kClasses>) {
    for (; s.size() - i >= go_runs::kWidth; i += go_runs::kWidth) {
      if (std::size_t at; go_runs::blockStop<kClasses>(s.data() + i, at)) {
        return i + at;
      }
    }
  }
  while (i < s.size() &&
         (kGoByteClasses[static_cast<unsigned char>(s[i])] & kClasses) != 0) {
    ++i;
  }
  return i;
}

}  // namespace words

#endif  // WORDS_LANG_GO_BYTE_RUNS_H_
