// Finding where a run of the Go tokenizer's byte classes ends, and where
// the plain code between string literals ends, many bytes at a time. The
// text of comments and strings ends at one of a few bytes (platform/bytes.h
// finds them); names, blanks and digits are short runs, taken a byte at a
// time through kGoByteClasses. Plain code is classified in blocks of 64
// bytes: 32 at a time with AVX2 where the processor has it (byte_runs.cc),
// sixteen with SSE2 on other x86-64 machines and a byte at a time
// elsewhere, with the same answer; most numbers in it are told by more
// masks of their block, the rest read where they stand. Which classes a
// run may be of, and what stops it, are byte_classes.h's.
#ifndef WORDS_LANG_GO_BYTE_RUNS_H_
#define WORDS_LANG_GO_BYTE_RUNS_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lang/go/byte_classes.h"
#include "lang/go/position.h"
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
// operators and delimiters other than `+` and `/`; a number in it is
// looked at on its own (plainNumberEnd()), since it may be at fault (`08`).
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

// The bytes of a block of 64 that matter to plain code, a bit each, the
// first byte in the lowest bit.
struct BlockMasks {
  std::uint64_t stop = 0;   // no plain code (kPlainClasses without kPlain)
  std::uint64_t digit = 0;  // 0-9
  std::uint64_t name = 0;   // a name's: letters, digits and `_`
  std::uint64_t lineFeed = 0;
  // controls but blanks and line feeds, and the bytes beyond ASCII
  std::uint64_t control = 0;
};

// The bytes of a block of 64 that decide its numbers, asked for only in a
// block where a number begins, a bit each as in BlockMasks.
struct NumberMasks {
  std::uint64_t point = 0;      // .
  std::uint64_t zero = 0;       // 0
  std::uint64_t hexLetter = 0;  // a-f, A-F
  std::uint64_t x = 0;          // x, X
};

// The number masks of the 64 bytes at `p`, a byte at a time.
inline NumberMasks tableNumberMasks(const char* p) {
  NumberMasks m;
  for (unsigned i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '.') m.point |= bit;
    if (p[i] == '0') m.zero |= bit;
    if ((p[i] | 0x20) >= 'a' && (p[i] | 0x20) <= 'f') m.hexLetter |= bit;
    if ((p[i] | 0x20) == 'x') m.x |= bit;
  }
  return m;
}

// The masks of the 64 bytes at `p`, a byte at a time.
inline BlockMasks tableMasks(const char* p) {
  BlockMasks m;
  for (unsigned i = 0; i < 64; ++i) {
    const std::uint8_t c = kPlainClasses[static_cast<unsigned char>(p[i])];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if ((c & kPlain) == 0) m.stop |= bit;
    if ((c & kDigit) != 0) m.digit |= bit;
    if ((c & kNameByte) != 0) m.name |= bit;
    if (p[i] == '\n') m.lineFeed |= bit;
    const auto b = static_cast<unsigned char>(p[i]);
    if ((b < 0x20 && (c & kSpace) == 0) || b >= 0x80) m.control |= bit;
  }
  return m;
}

#if defined(__SSE2__)
// The bytes of `x` from `low` to `high`, each as all ones.
inline __m128i sse2Within(__m128i x, char low, char high) {
  const __m128i shifted =
      _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(
      shifted, _mm_set1_epi8(static_cast<char>(0x80 + high - low + 1)));
}

// The top bits of the bytes of `m`, the first byte's lowest.
inline std::uint64_t sse2Bits(__m128i m) {
  return static_cast<std::uint64_t>(
      static_cast<unsigned>(_mm_movemask_epi8(m)));
}

// The masks of the 64 bytes at `p`, sixteen at a time.
inline BlockMasks sse2Masks(const char* p) {
  const auto is = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  BlockMasks m;
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i lineFeeds = is(v, '\n');
    const __m128i space =
        _mm_or_si128(_mm_or_si128(lineFeeds, is(v, '\t')), is(v, '\r'));
    // Controls other than blanks and line feeds, and (as negative bytes)
    // everything beyond ASCII; then the ASCII bytes that are no plain code.
    const __m128i control =
        _mm_andnot_si128(space, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    __m128i stop = _mm_or_si128(control, sse2Within(v, '"', '$'));  // " # $
    stop = _mm_or_si128(stop, _mm_or_si128(is(v, '\''), is(v, '+')));
    stop = _mm_or_si128(stop, _mm_or_si128(is(v, '/'), is(v, '\\')));
    stop = _mm_or_si128(stop, sse2Within(v, '?', '@'));
    stop = _mm_or_si128(stop, _mm_or_si128(is(v, '`'), is(v, '\x7F')));
    const __m128i digits = sse2Within(v, '0', '9');
    const __m128i names = _mm_or_si128(
        _mm_or_si128(sse2Within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'),
                     digits),
        is(v, '_'));
    m.stop |= sse2Bits(stop) << (16 * k);
    m.digit |= sse2Bits(digits) << (16 * k);
    m.name |= sse2Bits(names) << (16 * k);
    m.lineFeed |= sse2Bits(lineFeeds) << (16 * k);
    m.control |= sse2Bits(control) << (16 * k);
  }
  return m;
}

// The number masks of the 64 bytes at `p`, sixteen at a time.
inline NumberMasks sse2NumberMasks(const char* p) {
  NumberMasks m;
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letters = sse2Within(folded, 'a', 'f');  // and A-F
    m.point |= sse2Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))) << (16 * k);
    m.zero |= sse2Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('0'))) << (16 * k);
    m.hexLetter |= sse2Bits(letters) << (16 * k);
    m.x |= sse2Bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('x'))) << (16 * k);
  }
  return m;
}
#endif

// Returns where the number literal at `at` ends when it is a decimal
// integer, a lone 0 or a hexadecimal integer, without separators, point,
// exponent or i, which none of them can be at fault; std::string_view::npos
// for any other number literal. A number that begins with points (`.5`)
// reads alike from its first digit on.
// REQUIRES: the byte at `at` is a digit.
inline std::size_t plainNumberEnd(std::string_view s, std::size_t at) {
  // What may follow the digits of a literal that goes on: a separator, a
  // radix point, an exponent or the imaginary i.
  const auto goesOn = [&s](std::size_t i) {
    if (i == s.size()) return false;
    switch (s[i]) {
      case '_':
      case '.':
      case 'p':
      case 'P':
      case 'i':
      case 'e':
      case 'E':
        return true;
      default:
        return false;
    }
  };
  const auto run = [&s](std::size_t i, std::uint8_t classes) {
    while (i < s.size() &&
           (kGoByteClasses[static_cast<unsigned char>(s[i])] & classes) != 0) {
      ++i;
    }
    return i;
  };
  std::size_t i = at;
  if (s[i] == '0') {
    if (i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      const std::size_t digits = i + 2;
      i = run(digits, kGoHexByte);
      return i > digits && !goesOn(i) ? i : std::string_view::npos;
    }
    ++i;
    if (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] | 0x20) == 'o' ||
                         (s[i] | 0x20) == 'b')) {
      return std::string_view::npos;
    }
    return goesOn(i) ? std::string_view::npos : i;
  }
  i = run(i, kGoDigitByte);
  return goesOn(i) ? std::string_view::npos : i;
}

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

// Returns true iff the text of `s` from `at` on begins as a line
// directive's does, with "line ".
// REQUIRES: at <= s.size().
inline bool beginsLineDirective(std::string_view s, std::size_t at) {
  return s.size() - at >= 5 && std::memcmp(s.data() + at, "line ", 5) == 0;
}

// Returns true iff a line comment's text that plain code passes over ends
// at byte `at` of `s`: at the end of the text, at a line feed, or at a NUL
// or a byte beyond ASCII, about which the tokenizer has more to say.
inline bool endsLineComment(std::string_view s, std::size_t at) {
  if (at >= s.size()) return true;
  const auto b = static_cast<unsigned char>(s[at]);
  return b == '\n' || b == 0 || b >= 0x80;
}

// Where the run of plain code from `from` ends, blocks of 64 bytes
// classified by `classify`: at the first byte that is no plain code, or at
// a number that plainNumberEnd() cannot pass over, as plainStop() says. A
// number begins at a digit that follows no name's byte. After the run's
// first byte, a division and a line comment that is no line directive and
// ends at a line feed or at the end of the text, with only ASCII and no
// NUL in it, are plain code too; a comment at `from` is not, so that the
// caller sees whether a token came before it. In a block where
// numbers begin, `numbers` classifies it further, and the masks decide
// most of them: digits that end at a byte that is neither a name's nor a
// point, after a first digit other than 0 or a lone 0, and 0x with hex
// digits that end so, are what plainNumberEnd() would pass over; the rest
// (1.5, 08, 0b1, 1e9, and the numbers that reach the next block) are asked
// of it. Records in `file` the lines that begin after the line feeds in
// the run.
template <BlockMasks (*classify)(const char*),
          NumberMasks (*numbers)(const char*)>
inline std::size_t plainEndBy(std::string_view s, std::size_t from,
                              GoFile& file) {
  const auto fromBit = [](std::size_t n) {
    return n >= 64 ? 0 : ~std::uint64_t{0} << n;
  };
  const auto highest = [](std::uint64_t bits) {
    return std::uint64_t{1} << (63 - std::countl_zero(bits));
  };
  std::uint64_t carry = 0;  // 1 when the byte before the block is a name's
  std::size_t past = from;  // the end of the last number passed over
  for (std::size_t base = from;;) {
    // NUL bytes, no plain code, stand for the end of the text.
    char last[64];
    const char* p = s.data() + base;
    if (s.size() - base < 64) {
      std::memset(last, 0, sizeof last);
      std::memcpy(last, p, s.size() - base);
      p = last;
    }
    const BlockMasks m = classify(p);
    std::size_t next = base + 64;  // where the next block begins
    const std::uint64_t live = past > base ? fromBit(past - base) : ~0ULL;
    std::uint64_t starts = m.digit & ~(m.name << 1 | carry) & live;
    carry = m.name >> 63;
    std::uint64_t asked = m.stop & live;
    std::uint64_t odd = 0;  // the bytes after numbers that may go on
    if (starts != 0) {
      // Each number's digits carry over to the byte after them, and out of
      // the block when they reach its end; a hexadecimal one's from the
      // byte after its x on.
      const NumberMasks n = numbers(p);
      const std::uint64_t hexStarts = starts & n.zero & (n.x >> 1);
      const std::uint64_t sum = m.digit + starts;
      const std::uint64_t hex = m.digit | n.hexLetter;
      const std::uint64_t hexSum = hex + (hexStarts << 2);
      odd = ((sum & ~m.digit & ~(hexStarts << 1)) | (hexSum & ~hex)) &
            (m.name | n.point);
      // 0 and a digit, and 0x without one, are asked about at once.
      asked |= (starts & n.zero & (m.digit >> 1)) | (hexStarts & ~(hex >> 2));
      if (sum < m.digit) asked |= highest(starts);
      if (hexSum < hex) asked |= highest(hexStarts);
    }
    for (;;) {
      std::uint64_t at = asked;
      if (odd != 0) {
        // The number whose digits end there: the last to begin before.
        const std::uint64_t before =
            starts & ~fromBit(static_cast<unsigned>(std::countr_zero(odd)));
        if (before != 0) at |= highest(before);
      }
      if (at == 0) break;
      const auto bit = static_cast<unsigned>(std::countr_zero(at));
      const std::size_t stop = base + bit;
      if ((m.stop >> bit & 1) == 0 && stop < s.size()) {
        past = plainNumberEnd(s, stop);
        if (past != std::string_view::npos) {
          const std::uint64_t keep = fromBit(past - base);
          asked &= keep;
          starts &= keep;
          odd &= fromBit(past - base + 1);
          continue;
        }
      }
      if (stop > from && stop < s.size() && s[stop] == '/') {
        const char after = stop + 1 < s.size() ? s[stop + 1] : ' ';
        if (after != '/' && after != '*') {
          asked &= asked - 1;  // a division
          continue;
        }
        if (after == '/' && !beginsLineDirective(s, stop + 2)) {
          // Where the comment ends: at its first line feed, NUL or byte
          // beyond ASCII, in the block or after it.
          std::uint64_t ends = (m.lineFeed | m.control) & fromBit(bit + 2);
          while (ends != 0 &&
                 !endsLineComment(s, base + static_cast<std::size_t>(
                                                std::countr_zero(ends)))) {
            ends &= ends - 1;
          }
          const std::size_t end =
              ends != 0
                  ? base + static_cast<std::size_t>(std::countr_zero(ends))
                  : findFirstStop<1, NonAscii::kStops, '\n'>(
                        s, std::min(std::max(stop + 2, next), s.size()));
          if (end >= s.size()) {
            file.addLineFeeds(base, m.lineFeed & ~fromBit(bit));
            return s.size();
          }
          if (s[end] == '\n' && ends != 0) {
            const std::uint64_t keep = fromBit(end - base);
            asked &= keep;
            starts &= keep;
            odd &= keep;
            continue;
          }
          if (s[end] == '\n') {
            // On from the line feed, in a block of its own.
            file.addLineFeeds(base, m.lineFeed & ~fromBit(bit));
            next = end;
            past = end;
            break;
          }
        }
      }
      file.addLineFeeds(base, m.lineFeed & ~fromBit(bit));
      return plainStop(s, from, std::min(stop, s.size()));
    }
    if (next == base + 64) file.addLineFeeds(base, m.lineFeed);
    if (next >= s.size()) return s.size();
    base = next;
  }
}

// The run of plain code at `from`, a byte at a time.
inline std::size_t tablePlainEnd(std::string_view s, std::size_t from,
                                 GoFile& file) {
  return plainEndBy<tableMasks, tableNumberMasks>(s, from, file);
}

#if defined(__SSE2__)
// The run of plain code at `from`, sixteen bytes at a time.
inline std::size_t sse2PlainEnd(std::string_view s, std::size_t from,
                                GoFile& file) {
  return plainEndBy<sse2Masks, sse2NumberMasks>(s, from, file);
}
#endif

#if defined(__x86_64__)
// The run of plain code at `from`, 32 bytes at a time with AVX2, whose
// byte shuffle classifies a byte by its two halves.
// REQUIRES: the processor has AVX2 (hasAvx2()).
std::size_t avx2PlainEnd(std::string_view s, std::size_t from, GoFile& file);
// The masks of the 64 bytes at `p`, as avx2PlainEnd() makes them.
// REQUIRES: the processor has AVX2.
BlockMasks avx2BlockMasks(const char* p);
NumberMasks avx2NumberMasks(const char* p);
// Returns true iff the processor has AVX2.
bool hasAvx2();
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

// Returns the end of the run of characters beyond ASCII at `from` that are
// valid UTF-8 and no byte order mark: what the tokenizer passes over
// without a word in the text of a literal or a comment.
// Example: goUtf8RunEnd("\xC3\xA9\xE2\x82\xACz", 0) gives 5.
// REQUIRES: from <= s.size().
inline std::size_t goUtf8RunEnd(std::string_view s, std::size_t from) {
  const auto byte = [&s](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  while (from < s.size()) {
    const unsigned char b0 = byte(from);
    std::size_t size = 2;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b0 < 0xC2) break;                   // ASCII, or no first byte
    if (b0 >= 0xE0) {
      if (b0 <= 0xEF) {
        size = 3;
        if (b0 == 0xE0) low = 0xA0;   // no overlong forms
        if (b0 == 0xED) high = 0x9F;  // no surrogate halves
      } else if (b0 <= 0xF4) {
        size = 4;
        if (b0 == 0xF0) low = 0x90;   // no overlong forms
        if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
      } else {
        break;
      }
    }
    if (s.size() - from < size) break;
    const unsigned char b1 = byte(from + 1);
    if (b1 < low || b1 > high) break;
    if (size >= 3) {
      const unsigned char b2 = byte(from + 2);
      if ((b2 & 0xC0) != 0x80) break;
      if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) break;  // U+FEFF
      if (size == 4 && (byte(from + 3) & 0xC0) != 0x80) break;
    }
    from += size;
  }
  return from;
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

// Appends the bytes of `run`, a run of \xHH escapes, to `out`: through a
// buffer rather than a byte at a time.
// REQUIRES: goHexEscapesEnd(run, 0) == run.size().
inline void appendGoHexEscapes(std::string_view run, std::string& out) {
  char bytes[256];
  while (!run.empty()) {
    const std::size_t n = std::min(run.size() / 4, sizeof bytes);
    for (std::size_t k = 0; k < n; ++k) {
      bytes[k] = static_cast<char>(hexPairValue(run.data() + 4 * k + 2));
    }
    out.append(bytes, n);
    run.remove_prefix(4 * n);
  }
}

// Appends the bytes of the run of \xHH escapes at `from` to `out`, as
// appendGoHexEscapes() would, and returns the run's end, as
// goHexEscapesEnd() would: four escapes at a time where SSE2 is.
// Example: takeGoHexEscapes("\\x41\\x42z", 0, out) appends "AB", gives 8.
// REQUIRES: from <= s.size().
inline std::size_t takeGoHexEscapes(std::string_view s, std::size_t from,
                                    std::string& out) {
  if (s.size() - from < 4 || s[from] != '\\' || s[from + 1] != 'x') {
    return from;
  }
#if defined(__SSE2__)
  char bytes[256];
  std::size_t n = 0;
  while (s.size() - from >= 16) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + from));
    // Each four bytes: a backslash and an x, then two hex digits.
    const __m128i marks = _mm_set1_epi32(0xFFFF);
    const __m128i hex = _mm_or_si128(
        go_runs::sse2Within(v, '0', '9'),
        go_runs::sse2Within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'f'));
    const __m128i good = _mm_or_si128(
        _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi32(0x785C)), marks),
        _mm_andnot_si128(marks, hex));
    const unsigned bad =
        ~static_cast<unsigned>(_mm_movemask_epi8(good)) & 0xFFFF;
    const std::size_t escapes =
        bad == 0 ? 4 : static_cast<std::size_t>(std::countr_zero(bad)) / 4;
    // A hex digit's value is its low half, and 9 more for a letter (bit
    // 6); each escape's pair then makes the byte of its four.
    const __m128i letter =
        _mm_and_si128(_mm_srli_epi16(v, 6), _mm_set1_epi8(1));
    const __m128i value =
        _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x0F)),
                     _mm_add_epi8(_mm_slli_epi16(letter, 3), letter));
    const __m128i pairs = _mm_or_si128(
        _mm_and_si128(_mm_srli_epi32(value, 12), _mm_set1_epi32(0xF0)),
        _mm_srli_epi32(value, 24));
    const __m128i packed =
        _mm_packus_epi16(_mm_packs_epi32(pairs, pairs), _mm_setzero_si128());
    if (n > sizeof bytes - 4) {
      out.append(bytes, n);
      n = 0;
    }
    const int four = _mm_cvtsi128_si32(packed);
    std::memcpy(bytes + n, &four, 4);
    n += escapes;
    from += 4 * escapes;
    if (escapes < 4) {
      out.append(bytes, n);
      return from;  // the run ends in these sixteen bytes
    }
  }
  out.append(bytes, n);
#endif
  // The run's last escapes, in the last sixteen bytes of `s`, or all of it
  // without SSE2.
  const std::size_t end = goHexEscapesEnd(s, from);
  appendGoHexEscapes(s.substr(from, end - from), out);
  return end;
}

// Returns where the run of plain code (go_runs::kPlainClasses) at `from`
// ends, which begins a token or the blanks before one: at its first byte
// that is no plain code, or at a number literal that may be at fault (or
// the points before it), or at a name that goes on beyond ASCII. Number
// literals that cannot be at fault (go_runs::plainNumberEnd) are plain code,
// and so are, after the run's first byte, divisions and the line comments
// of ASCII that are no line directive (go_runs::plainEndBy).
// Records in `file` the line that begins after each line feed in the run.
// Example: goPlainCode("x := y(z) + 1", 0, file) gives 10, at the `+`.
// REQUIRES: from <= s.size() == file.size().
std::size_t goPlainCode(std::string_view s, std::size_t from, GoFile& file);

}  // namespace words

#endif  // WORDS_LANG_GO_BYTE_RUNS_H_
