// Finding the first of a few bytes in a text, sixteen bytes at a time with
// SSE2 where the machine has it, one at a time elsewhere; both give the
// same answer. What the bytes mean is the callers' business.
#ifndef WORDS_PLATFORM_BYTES_H_
#define WORDS_PLATFORM_BYTES_H_

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace words {

// Returns the offset of the first byte at or after `from` in `s` that is
// one of `kStops`, or s.size() when there is none.
// Example: findFirstOf<'"', '\\'>("ab\\c", 0) == 2
template <char... kStops>
std::size_t findFirstOf(std::string_view s, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(kStops)))), ...);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (((c == kStops) || ...)) return i;
  }
  return s.size();
}

}  // namespace words

#endif  // WORDS_PLATFORM_BYTES_H_
