// Byte search, many bytes at a time: the first byte of a kind in a text,
// how often a byte occurs, whether a text is all ASCII, where two bytes
// stand in a block of 64 and which bytes a run of escapes escapes. Sixteen
// bytes a step with SSE2 (every x86-64 machine has it), eight in a 64-bit
// word on every other machine; both kernels are always built, give the same
// answer and are tested against each other. What the bytes mean is the
// callers'.
#ifndef WORDS_PLATFORM_BYTES_H_
#define WORDS_PLATFORM_BYTES_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace words {

// The byte order mark, U+FEFF, in UTF-8 and as a character.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr char32_t kByteOrderMarkRune = 0xFEFF;

// Whether a byte from 0x80 up stops a search.
enum class NonAscii { kPasses, kStops };

// Where two bytes stand in a block of 64: bit i of `a` is set iff byte i of
// the block is the first byte, of `b` iff it is the second.
struct BlockMarks {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
};

namespace byte_kernels {

// Eight bytes in a word. Each test leaves the top bit of a lane set exactly
// where the lane's byte passes it, with no carry between lanes.
inline constexpr std::uint64_t kLanes = 0x0101010101010101;
inline constexpr std::uint64_t kTop = kLanes * 0x80;
inline constexpr std::uint64_t kLow = kLanes * 0x7F;

// Lanes whose byte is `b`.
constexpr std::uint64_t equalIn(std::uint64_t w, unsigned char b) {
  const std::uint64_t t = w ^ (kLanes * b);
  return ~(((t & kLow) + kLow) | t) & kTop;
}
// Lanes whose byte is below `bound`. REQUIRES: bound <= 0x80.
constexpr std::uint64_t belowIn(std::uint64_t w, unsigned char bound) {
  if (bound == 0) return 0;
  return ~(((w & kLow) + kLanes * (0x80 - bound)) | w) & kTop;
}
// Returns the lane of the first marked byte of `marks`, in memory order.
inline std::size_t firstLane(std::uint64_t marks) {
  const int bit = std::endian::native == std::endian::little
                      ? std::countr_zero(marks)
                      : std::countl_zero(marks);
  return static_cast<std::size_t>(bit / 8);
}
inline std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

template <unsigned char kBelow, NonAscii kNonAscii, char... kStops>
constexpr bool stopsAt(unsigned char b) {
  return b < kBelow || (kNonAscii == NonAscii::kStops && b >= 0x80) ||
         ((b == static_cast<unsigned char>(kStops)) || ...);
}

template <unsigned char kBelow, NonAscii kNonAscii, char... kStops>
std::size_t portableFindFirst(std::string_view s, std::size_t from) {
  static_assert(kBelow <= 0x80, "a bound beyond ASCII");
  std::size_t i = from;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t w = load8(s.data() + i);
    std::uint64_t marks = belowIn(w, kBelow);
    if constexpr (kNonAscii == NonAscii::kStops) marks |= w & kTop;
    ((marks |= equalIn(w, static_cast<unsigned char>(kStops))), ...);
    if (marks != 0) return i + firstLane(marks);
  }
  for (; i < s.size(); ++i) {
    if (stopsAt<kBelow, kNonAscii, kStops...>(
            static_cast<unsigned char>(s[i]))) {
      return i;
    }
  }
  return s.size();
}

inline std::size_t portableCount(std::string_view s, char c) {
  std::size_t n = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t marks =
        equalIn(load8(s.data() + i), static_cast<unsigned char>(c));
    n += static_cast<std::size_t>(std::popcount(marks));
  }
  for (; i < s.size(); ++i) n += s[i] == c;
  return n;
}

inline bool portableIsAscii(std::string_view s) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) any |= load8(s.data() + i);
  for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
  return (any & kTop) == 0;
}

// The top bits of the lanes of `marks` (each 0x80 or 0), lane i as bit i.
inline std::uint64_t laneBits(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::big) {
    marks = __builtin_bswap64(marks);
  }
  return ((marks >> 7) * 0x0102040810204080) >> 56;
}

template <char kA, char kB>
BlockMarks portableMarkBlock(const char* p) {
  BlockMarks m;
  for (int w = 0; w < 8; ++w) {
    const std::uint64_t word = load8(p + 8 * w);
    m.a |= laneBits(equalIn(word, static_cast<unsigned char>(kA))) << (8 * w);
    m.b |= laneBits(equalIn(word, static_cast<unsigned char>(kB))) << (8 * w);
  }
  return m;
}

#if defined(__SSE2__)

inline __m128i load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The lanes of `v` that stop the search, one bit each, the first byte in
// the lowest bit.
template <unsigned char kBelow, NonAscii kNonAscii, char... kStops>
[[gnu::always_inline]] inline unsigned stopMask(__m128i v) {
  __m128i hit = _mm_setzero_si128();
  if constexpr (kBelow == 1) {
    hit = _mm_cmpeq_epi8(v, _mm_setzero_si128());
  } else if constexpr (kBelow > 1 && kNonAscii == NonAscii::kStops) {
    // Bytes from 0x80 up compare below as signed bytes, and stop anyway.
    hit = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(kBelow)));
  } else if constexpr (kBelow > 1) {
    // v < kBelow iff the smaller of v and kBelow - 1 is v.
    const __m128i top = _mm_set1_epi8(static_cast<char>(kBelow - 1));
    hit = _mm_cmpeq_epi8(_mm_min_epu8(v, top), v);
  }
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(kStops)))), ...);
  auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
  if constexpr (kNonAscii == NonAscii::kStops) {
    mask |= static_cast<unsigned>(_mm_movemask_epi8(v));
  }
  return mask;
}

// The search of the fewer than 16 bytes of `s` from `i` on, which end it.
// Apart from the loop, so that the loop stays small enough to be inlined.
template <unsigned char kBelow, NonAscii kNonAscii, char... kStops>
[[gnu::noinline]] std::size_t sse2FindInTail(std::string_view s,
                                             std::size_t i) {
  if (s.size() < 16) {
    return portableFindFirst<kBelow, kNonAscii, kStops...>(s, i);
  }
  // The last 16 bytes, of which those before `i` were searched already.
  const std::size_t last = s.size() - 16;
  const unsigned mask =
      stopMask<kBelow, kNonAscii, kStops...>(load16(s.data() + last)) >>
      (i - last);
  if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  return s.size();
}

template <unsigned char kBelow, NonAscii kNonAscii, char... kStops>
std::size_t sse2FindFirst(std::string_view s, std::size_t from) {
  static_assert(kBelow <= 0x80, "a bound beyond ASCII");
  std::size_t i = from;
  for (; i + 16 <= s.size(); i += 16) {
    const unsigned mask =
        stopMask<kBelow, kNonAscii, kStops...>(load16(s.data() + i));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
  if (i == s.size()) return i;
  return sse2FindInTail<kBelow, kNonAscii, kStops...>(s, i);
}

// Whole blocks of 16, the last one ending at the end of `s` (so it may
// overlap the one before): no byte is looked at one by one, and there is no
// stop to return early at.
template <char... kStops>
bool sse2ContainsAny(std::string_view s) {
  if (s.size() < 16) {
    return portableFindFirst<0, NonAscii::kPasses, kStops...>(s, 0) != s.size();
  }
  unsigned any = 0;
  for (std::size_t i = 0; i + 16 < s.size(); i += 16) {
    any |= stopMask<0, NonAscii::kPasses, kStops...>(load16(s.data() + i));
  }
  any |= stopMask<0, NonAscii::kPasses, kStops...>(
      load16(s.data() + s.size() - 16));
  return any != 0;
}

// Counts in byte lanes, each of which holds at most 255 before the lanes
// are summed. The last bytes, fewer than 16, are counted from one load of
// the 16 that end the text, the ones counted already masked out.
inline std::size_t sse2Count(std::string_view s, char c) {
  if (s.size() < 16) return portableCount(s, c);
  // 16 zeros, then 16 lanes of ones: from `16 - k` on, the last k lanes.
  alignas(16) static constexpr unsigned char kLast[32] = {
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const __m128i needle = _mm_set1_epi8(c);
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    __m128i lanes = _mm_setzero_si128();
    int k = 0;
    // Four blocks a step, then one.
    for (; k < 252 && i + 64 <= s.size(); k += 4, i += 64) {
      const __m128i n0 = _mm_cmpeq_epi8(load16(s.data() + i), needle);
      const __m128i n1 = _mm_cmpeq_epi8(load16(s.data() + i + 16), needle);
      const __m128i n2 = _mm_cmpeq_epi8(load16(s.data() + i + 32), needle);
      const __m128i n3 = _mm_cmpeq_epi8(load16(s.data() + i + 48), needle);
      lanes = _mm_sub_epi8(
          lanes, _mm_add_epi8(_mm_add_epi8(n0, n1), _mm_add_epi8(n2, n3)));
    }
    for (; k < 255 && i + 16 <= s.size(); ++k, i += 16) {
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load16(s.data() + i), needle));
    }
    if (k < 255 && i < s.size()) {
      const __m128i last =
          _mm_cmpeq_epi8(load16(s.data() + s.size() - 16), needle);
      const __m128i fresh =
          load16(reinterpret_cast<const char*>(kLast) + (s.size() - i));
      lanes = _mm_sub_epi8(lanes, _mm_and_si128(last, fresh));
      i = s.size();
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
  return n;
}

inline bool sse2IsAscii(std::string_view s) {
  __m128i any = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 16 <= s.size(); i += 16)
    any = _mm_or_si128(any, load16(s.data() + i));
  return _mm_movemask_epi8(any) == 0 && portableIsAscii(s.substr(i));
}

template <char kA, char kB>
BlockMarks sse2MarkBlock(const char* p) {
  BlockMarks m;
  const __m128i a = _mm_set1_epi8(kA);
  const __m128i b = _mm_set1_epi8(kB);
  for (int k = 0; k < 4; ++k) {
    const __m128i v = load16(p + 16 * k);
    m.a |= std::uint64_t{static_cast<std::uint16_t>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(v, a)))}
           << (16 * k);
    m.b |= std::uint64_t{static_cast<std::uint16_t>(
               _mm_movemask_epi8(_mm_cmpeq_epi8(v, b)))}
           << (16 * k);
  }
  return m;
}

#endif

}  // namespace byte_kernels

// Returns the offset of the first byte at or after `from` in `s` that is
// below `kBelow`, from 0x80 up when kNonAscii is kStops, or one of
// `kStops`; s.size() when there is none.
// Example: findFirstStop<0x20, NonAscii::kStops, '"'>("ab\x01", 0) == 2
// REQUIRES: from <= s.size(); kBelow <= 0x80.
template <unsigned char kBelow, NonAscii kNonAscii, char... kStops>
std::size_t findFirstStop(std::string_view s, std::size_t from) {
#if defined(__SSE2__)
  return byte_kernels::sse2FindFirst<kBelow, kNonAscii, kStops...>(s, from);
#else
  return byte_kernels::portableFindFirst<kBelow, kNonAscii, kStops...>(s, from);
#endif
}

// Returns the offset of the first byte at or after `from` in `s` that is
// one of `kStops`, or s.size() when there is none.
// Example: findFirstOf<'"', '\\'>("ab\\c", 0) == 2
template <char... kStops>
std::size_t findFirstOf(std::string_view s, std::size_t from) {
  return findFirstStop<0, NonAscii::kPasses, kStops...>(s, from);
}

// Returns true iff some byte of `s` is one of `kStops`: findFirstOf for a
// short text that seldom holds one.
// Example: containsAnyOf<'<', '&'>("a&b") == true
template <char... kStops>
bool containsAnyOf(std::string_view s) {
#if defined(__SSE2__)
  return byte_kernels::sse2ContainsAny<kStops...>(s);
#else
  return findFirstOf<kStops...>(s, 0) != s.size();
#endif
}

// Returns the offset of the first byte at or after `from` in `s` whose value
// is below `kBound`, or s.size(). REQUIRES: kBound <= 0x80.
// Example: findFirstBelow<0x20>("ab\tc", 0) == 2
template <unsigned char kBound>
std::size_t findFirstBelow(std::string_view s, std::size_t from) {
  return findFirstStop<kBound, NonAscii::kPasses>(s, from);
}

// Returns how many bytes of `s` are `c`.
// Example: countByte("a\nb\n", '\n') == 2
inline std::size_t countByte(std::string_view s, char c) {
#if defined(__SSE2__)
  return byte_kernels::sse2Count(s, c);
#else
  return byte_kernels::portableCount(s, c);
#endif
}

// Returns true iff every byte of `s` is below 0x80.
inline bool isAscii(std::string_view s) {
#if defined(__SSE2__)
  return byte_kernels::sse2IsAscii(s);
#else
  return byte_kernels::portableIsAscii(s);
#endif
}

// Returns the marks of kA and kB in the 64 bytes at `p`. REQUIRES: 64
// bytes can be read at `p`.
template <char kA, char kB>
BlockMarks markBlock(const char* p) {
#if defined(__SSE2__)
  return byte_kernels::sse2MarkBlock<kA, kB>(p);
#else
  return byte_kernels::portableMarkBlock<kA, kB>(p);
#endif
}

// Returns the marks of the bytes of a block that an odd run of escape bytes
// stands right before, where `escapes` marks the block's escape bytes: the
// bytes escaped when each escape takes the byte after it. `carry`
// says whether the block's first byte is escaped by the block before, and
// becomes whether the block's last byte escapes the next block's first;
// false before the first block.
// Example: the bytes "\\\"" (backslash, backslash, quote): no mark.
inline std::uint64_t escapedMarks(std::uint64_t escapes, bool& carry) {
  constexpr std::uint64_t kEven = 0x5555555555555555;  // bits 0, 2, 4, …
  const std::uint64_t fromBefore = carry ? 1 : 0;
  // A first byte that the block before escapes begins no run.
  escapes &= ~fromBefore;
  const std::uint64_t follows = (escapes << 1) | fromBefore;
  // Adding each run's first bit to the run carries past its end. Taking
  // the runs that begin on odd bits that way leaves the bit past each such
  // run set and clears the runs, so the parity of a byte's place says
  // whether an odd run ends right before it, flipped for the runs that
  // begin on even bits.
  const std::uint64_t oddStarts = escapes & ~kEven & ~follows;
  std::uint64_t evenStartsEnd;
  carry = __builtin_add_overflow(oddStarts, escapes, &evenStartsEnd);
  const std::uint64_t invert = evenStartsEnd << 1;
  return (kEven ^ invert) & follows;
}

}  // namespace words

#endif  // WORDS_PLATFORM_BYTES_H_
