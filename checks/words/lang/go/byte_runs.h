// Finding where a run of the Go tokenizer's byte classes ends, and where
// the plain code between string literals ends, many bytes at a time. The
// text of comments and strings ends at one of a few bytes (platform/bytes.h
// finds them); names, blanks and digits are short runs, taken a byte at a
// time through kGoByteClasses. Plain code is classified sixteen bytes at a
// time with SSE2 and a byte at a time elsewhere, with the same answer.
// Which classes a run may be of, and what stops it, are byte_classes.h's.
#ifndef WORDS_LANG_GO_BYTE_RUNS_H_
#define WORDS_LANG_GO_BYTE_RUNS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lang/go/byte_classes.h"
#include "platform/ascii.h"
#include "platform/bytes.h"

namespace words {

namespace go_runs {

constexpr std::uint8_t kName = kGoLetterByte | kGoDigitByte;

// Returns the end of the run of name bytes at `from`. Names are short, and
// the reader of strings passes over most of them as plain code, so a table
// does (bench/go_strings_bench.cc found sixteen bytes at a time no quicker).
inline std::size_t nameEnd(std::string_view s, std::size_t from) {
  while (from < s.size() &&
         (kGoByteClasses[static_cast<unsigned char>(s[from])] & kName) != 0) {
    ++from;
  }
  return from;
}

// Plain code: what a reader of strings may pass over without scanning
// tokens, since none of it can hold a literal, a comment, a `+` or a fault.
// Its bytes are ASCII letters, digits and `_`, blanks, line feeds and the
// operators and delimiters other than `+` and `/`; a digit belongs to it
// only inside a name, since a number may be at fault (`08`).
inline constexpr std::uint8_t kPlain = 1;
inline constexpr std::uint8_t kNameByte = 2;
inline constexpr std::uint8_t kDigit = 4;
inline constexpr std::uint8_t kSpace = 8;  // blank or line feed
inline constexpr std::array<std::uint8_t, 256> kPlainClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  constexpr std::string_view kOperators = "!%&()*,-.:;<=>[]^{|}~";
  for (int b = 0; b < 0x80; ++b) {
    std::uint8_t c = 0;
    const bool letter =
        (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_';
    const bool digit = b >= '0' && b <= '9';
    if (letter || digit) c |= kPlain | kNameByte;
    if (digit) c |= kDigit;
    if (b == ' ' || b == '\t' || b == '\r' || b == '\n') c |= kPlain | kSpace;
    if (kOperators.find(static_cast<char>(b)) != std::string_view::npos) {
      c |= kPlain;
    }
    classes[static_cast<std::size_t>(b)] = c;
  }
  return classes;
}();

// What a run of plain code held.
struct PlainRun {
  std::size_t end = 0;    // the first byte after it
  bool token = false;     // a byte that is no blank and no line feed
  bool lineFeed = false;  // a line feed
};

// Where plain code that stops at `at` ends, given that `from` begins a
// token: a number that begins with points (`.5`) is the tokenizer's from
// the first of them on, and a name that goes on beyond ASCII (`x١`,
// where the digit may only go on a name) from its first byte on.
inline std::size_t plainStop(std::string_view s, std::size_t from,
                             std::size_t at) {
  if (at == s.size()) return at;
  const auto b = static_cast<unsigned char>(s[at]);
  if ((kPlainClasses[b] & kDigit) != 0) {
    while (at > from && s[at - 1] == '.') --at;
  } else if (b >= 0x80) {
    while (at > from && (kPlainClasses[static_cast<unsigned char>(s[at - 1])] &
                         kNameByte) != 0) {
      --at;
    }
  }
  return at;
}

// The run of plain code from `i` on, a byte at a time; `afterName` says
// whether the byte before `i` is a name's, and `run` holds what came
// before `i` since `from`.
template <class OnLineFeed>
PlainRun tablePlainEnd(std::string_view s, std::size_t from, std::size_t i,
                       bool afterName, PlainRun run, OnLineFeed& onLineFeed) {
  for (; i < s.size(); ++i) {
    const std::uint8_t c = kPlainClasses[static_cast<unsigned char>(s[i])];
    if ((c & kPlain) == 0 || ((c & kDigit) != 0 && !afterName)) break;
    afterName = (c & kNameByte) != 0;
    if ((c & kSpace) == 0) run.token = true;
    if (s[i] == '\n') {
      run.lineFeed = true;
      onLineFeed(i);
    }
  }
  run.end = plainStop(s, from, i);
  return run;
}

#if defined(__SSE2__)
template <class OnLineFeed>
PlainRun plainEnd(std::string_view s, std::size_t from,
                  OnLineFeed& onLineFeed) {
  const auto is = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  const auto within = [](__m128i x, char low, char high) {
    const __m128i shifted =
        _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - low)));
    return _mm_cmplt_epi8(
        shifted, _mm_set1_epi8(static_cast<char>(0x80 + high - low + 1)));
  };
  const auto bits = [](__m128i m) {
    return static_cast<unsigned>(_mm_movemask_epi8(m));
  };
  PlainRun run;
  unsigned carry = 0;  // 1 when the byte before the block is a name's
  std::size_t i = from;
  for (; s.size() - i >= 16; i += 16) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i lineFeeds = is(v, '\n');
    const __m128i space = _mm_or_si128(_mm_or_si128(lineFeeds, is(v, ' ')),
                                       _mm_or_si128(is(v, '\t'), is(v, '\r')));
    // Controls other than blanks and line feeds, and (as negative bytes)
    // everything beyond ASCII; then the ASCII bytes that are no plain code.
    __m128i stop =
        _mm_andnot_si128(space, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    stop = _mm_or_si128(stop, within(v, '"', '$'));  // " # $
    stop = _mm_or_si128(stop, _mm_or_si128(is(v, '\''), is(v, '+')));
    stop = _mm_or_si128(stop, is(v, '/'));
    stop = _mm_or_si128(stop, within(v, '?', '@'));
    stop = _mm_or_si128(stop, is(v, '\\'));
    stop = _mm_or_si128(stop, is(v, '`'));
    stop = _mm_or_si128(stop, is(v, '\x7F'));
    const __m128i digits = within(v, '0', '9');
    const __m128i names = _mm_or_si128(
        _mm_or_si128(within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'),
                     digits),
        is(v, '_'));
    const unsigned nameBits = bits(names);
    const unsigned numbers = bits(digits) & ~((nameBits << 1) | carry);
    const unsigned stops = (bits(stop) | numbers) & 0xFFFF;
    const unsigned before =
        stops == 0 ? 0xFFFF : (1u << std::countr_zero(stops)) - 1;
    if ((~bits(space) & before) != 0) run.token = true;
    for (unsigned lf = bits(lineFeeds) & before; lf != 0; lf &= lf - 1) {
      run.lineFeed = true;
      onLineFeed(i + static_cast<std::size_t>(std::countr_zero(lf)));
    }
    if (stops != 0) {
      const std::size_t at =
          i + static_cast<std::size_t>(std::countr_zero(stops));
      run.end = plainStop(s, from, at);
      return run;
    }
    carry = nameBits >> 15 & 1;
  }
  return tablePlainEnd(s, from, i, carry != 0, run, onLineFeed);
}
#else
template <class OnLineFeed>
PlainRun plainEnd(std::string_view s, std::size_t from,
                  OnLineFeed& onLineFeed) {
  return tablePlainEnd(s, from, from, false, PlainRun{}, onLineFeed);
}
#endif

}  // namespace go_runs

// Returns the offset of the first byte of `s` at or after `from` that is of
// none of `kClasses` (a sum of kGo*Byte), or s.size(). A line feed, a NUL
// and a byte beyond ASCII end every run.
// Example: goRunEnd<kGoStringByte>("ab\"c", 0) gives 2.
// REQUIRES: from <= s.size().
template <std::uint8_t kClasses>
[[gnu::always_inline]] inline std::size_t goRunEnd(std::string_view s,
                                                   std::size_t from) {
  constexpr NonAscii kEnds = NonAscii::kStops;
  if constexpr (kClasses == go_runs::kName) {
    return go_runs::nameEnd(s, from);
  } else if constexpr (kClasses == kGoLineCommentByte) {
    return findFirstStop<1, kEnds, '\n'>(s, from);
  } else if constexpr (kClasses == kGoBlockCommentByte) {
    return findFirstStop<1, kEnds, '\n', '*'>(s, from);
  } else if constexpr (kClasses == kGoStringByte) {
    return findFirstStop<1, kEnds, '\n', '"', '\\'>(s, from);
  } else if constexpr (kClasses == kGoRawStringByte) {
    return findFirstStop<1, kEnds, '\n', '`', '\r'>(s, from);
  } else {
    // Blanks and digits come in short runs: a byte at a time.
    while (from < s.size() &&
           (kGoByteClasses[static_cast<unsigned char>(s[from])] & kClasses) !=
               0) {
      ++from;
    }
    return from;
  }
}

// Returns the end of the run of \xHH escapes (two hex digits each) at
// `from`, or `from` when none begins there.
// Example: goHexEscapesEnd("\\x1f\\x8bz", 0) gives 8.
// REQUIRES: from <= s.size().
inline std::size_t goHexEscapesEnd(std::string_view s, std::size_t from) {
  while (s.size() - from >= 4 && s[from] == '\\' && s[from + 1] == 'x' &&
         hexPairValue(s.data() + from + 2) <= 0xFF) {
    from += 4;
  }
  return from;
}

// Returns the run of plain code (go_runs::kPlainClasses) at `from`, which
// begins a token or the blanks before one, and calls onLineFeed(offset)
// for each line feed in it, in order.
// Example: goPlainCode("x := y(z) + 1", 0, f).end gives 10, at the `+`.
// REQUIRES: from <= s.size().
template <class OnLineFeed>
go_runs::PlainRun goPlainCode(std::string_view s, std::size_t from,
                              OnLineFeed&& onLineFeed) {
  return go_runs::plainEnd(s, from, onLineFeed);
}

}  // namespace words

#endif  // WORDS_LANG_GO_BYTE_RUNS_H_
