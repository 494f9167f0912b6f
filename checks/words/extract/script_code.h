// The stretches of a script between the bytes that the script extractor has
// rules for (quotes, backquotes, slashes and "+"), moved over in one pass
// that also counts their line feeds and notes whether they hold anything but
// blanks. Sixteen bytes a step with SSE2, eight in a 64-bit word elsewhere;
// both kernels are always built and give the same answer. What the stops
// mean is script_strings.cc's.
#ifndef WORDS_EXTRACT_SCRIPT_CODE_H_
#define WORDS_EXTRACT_SCRIPT_CODE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace words {

// What the code from one place up to the next stop held.
struct ScriptCode {
  std::size_t end = 0;        // the stop, or the size of the text
  std::size_t lineFeeds = 0;  // line feeds before it
  bool onlyBlanks = true;     // every byte a blank or a line feed
};

namespace script_code {

// Returns the number of set bits of `v`. Without a population count in the
// instruction set std::popcount is a library call; line feeds are a few to
// a block, so clearing them one by one costs less.
inline unsigned bitCount(std::uint64_t v) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(std::popcount(v));
#else
  unsigned n = 0;
  for (; v != 0; v &= v - 1) ++n;
  return n;
#endif
}

inline bool isStop(char c) {
  return c == '\'' || c == '"' || c == '`' || c == '/' || c == '+';
}
inline bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes from `i` on, one at a time, adding to `run`.
inline ScriptCode byteByByte(std::string_view s, std::size_t i,
                             ScriptCode run) {
  for (; i < s.size() && !isStop(s[i]); ++i) {
    run.lineFeeds += s[i] == '\n';
    if (!isBlank(s[i])) run.onlyBlanks = false;
  }
  run.end = i;
  return run;
}

inline ScriptCode portable(std::string_view s, std::size_t from) {
  using namespace byte_kernels;
  ScriptCode run;
  std::size_t i = from;
  for (; s.size() - i >= 8; i += 8) {
    const std::uint64_t w = load8(s.data() + i);
    const std::uint64_t stops = equalIn(w, '\'') | equalIn(w, '"') |
                                equalIn(w, '`') | equalIn(w, '/') |
                                equalIn(w, '+');
    const std::uint64_t lineFeeds = equalIn(w, '\n');
    const std::uint64_t blanks =
        lineFeeds | equalIn(w, ' ') | equalIn(w, '\t') | equalIn(w, '\r');
    if (stops != 0) return byteByByte(s, i, run);
    run.lineFeeds += bitCount(lineFeeds);
    if (blanks != kTop) run.onlyBlanks = false;
  }
  return byteByByte(s, i, run);
}

#if defined(__SSE2__)
inline ScriptCode sse2(std::string_view s, std::size_t from) {
  const auto is = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  ScriptCode run;
  std::size_t i = from;
  for (; s.size() - i >= 16; i += 16) {
    const __m128i v = byte_kernels::load16(s.data() + i);
    const __m128i lineFeeds = is(v, '\n');
    const __m128i blanks = _mm_or_si128(_mm_or_si128(lineFeeds, is(v, ' ')),
                                        _mm_or_si128(is(v, '\t'), is(v, '\r')));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(is(v, '\''), is(v, '"')),
                                  _mm_or_si128(is(v, '`'), is(v, '/'))),
                     is(v, '+'));
    const auto stopBits = static_cast<unsigned>(_mm_movemask_epi8(stops));
    const unsigned before =
        stopBits == 0 ? 0xFFFF : (1u << std::countr_zero(stopBits)) - 1;
    const auto lineFeedBits =
        static_cast<unsigned>(_mm_movemask_epi8(lineFeeds));
    run.lineFeeds += bitCount(lineFeedBits & before);
    if ((~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & before) != 0) {
      run.onlyBlanks = false;
    }
    if (stopBits != 0) {
      run.end = i + static_cast<std::size_t>(std::countr_zero(stopBits));
      return run;
    }
  }
  return byteByByte(s, i, run);
}
#endif

}  // namespace script_code

// Returns the code of `s` from `from` up to the first quote, backquote,
// slash or "+" at or after it (or the end), with its line feeds counted.
// Example: scriptCode("a = \n b + c", 0) gives end 7, one line feed, and
// onlyBlanks false.
// REQUIRES: from <= s.size().
inline ScriptCode scriptCode(std::string_view s, std::size_t from) {
#if defined(__SSE2__)
  return script_code::sse2(s, from);
#else
  return script_code::portable(s, from);
#endif
}

}  // namespace words

#endif  // WORDS_EXTRACT_SCRIPT_CODE_H_
