// The anchors: for each key, the pair of characters among its first ones
// that text holds least often (by a rough table of how often source text
// holds each byte), read as the bytes a string may hold for them. A letter
// is either case, "s" and "k" may also be the last or first byte of the
// long s and the Kelvin sign, a gap is any white-space byte, and a
// character outside ASCII is any byte from 0x80 up (a folded character
// comes only from characters outside ASCII, and a byte that is not valid
// UTF-8 is one too). An anchor lies among a key's first characters, so
// that a key holds few bytes besides white space before it.
#include "match/prefilter_anchors.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <utility>

#include "match/prefilter.h"
#include "platform/unicode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <tmmintrin.h>
#define WORDS_PREFILTER_SSSE3 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define WORDS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WORDS_ADDRESS_SANITIZER 1
#endif
#endif

namespace words {

namespace {

using ByteSet = std::array<std::uint64_t, 4>;

// The anchor may stand at most this many characters into a key, and at
// most this many bytes other than white space from its start (unless the
// key's first pair does).
constexpr std::size_t kAnchorDepth = 16;
constexpr std::size_t kMostReach = 16;
constexpr unsigned kBuckets = 8;

void addByte(ByteSet& set, unsigned char b) {
  set[b >> 6] |= std::uint64_t{1} << (b & 63);
}
bool holds(const ByteSet& set, unsigned b) {
  return (set[b >> 6] >> (b & 63) & 1) != 0;
}
void addUpper(ByteSet& set) { set[2] = set[3] = ~std::uint64_t{0}; }
// Calls f(b) for each byte b of the set, in order.
template <class F>
void forEachByte(const ByteSet& set, const F& f) {
  for (unsigned w = 0; w < 4; ++w) {
    for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
      f(w * 64 + static_cast<unsigned>(std::countr_zero(bits)));
    }
  }
}

// How often source text holds byte `b`, roughly, per ten thousand bytes.
int byteWeight(unsigned char b) {
  static constexpr std::array<int, 26> kLower = {
      550, 110, 300, 280, 700, 150, 120, 200, 500, 20, 50, 330, 200,
      500, 500, 200, 10,  480, 500, 600, 230, 80,  80, 40, 90,  10};
  if (b >= 'a' && b <= 'z') return kLower[b - 'a'];
  if (b >= 'A' && b <= 'Z') return std::max(2, kLower[b - 'A'] / 6);
  if (b >= '0' && b <= '9') return 50;
  if (b == ' ') return 1200;
  if (b == '\n') return 300;
  if (b == '\t') return 200;
  if (b >= 0x80 || b < 0x20 || b == 0x7F) return 1;
  constexpr std::string_view kCommon = "(){}[];,.=:\"'_-/*<>+!&|";
  return kCommon.find(static_cast<char>(b)) != std::string_view::npos ? 100
                                                                      : 20;
}

// The commonest pairs of letters in English and in code.
constexpr std::string_view kPairs[] = {
    "th", "he", "in", "er", "an", "re", "on", "at", "en", "nd", "ti", "es",
    "or", "te", "of", "ed", "is", "it", "al", "ar", "st", "to", "nt", "ng",
    "se", "ha", "as", "ou", "io", "le", "ve", "co", "me", "de", "hi", "ri",
    "ro", "ic", "ne", "ea", "ra", "ce", "li", "ch", "ll", "be", "ma", "si",
    "om", "ur", "ge", "et", "el", "ct", "pe", "ac", "ut", "un", "tr", "ue",
    "fi", "if", "ig", "fe", "ev", "rr", "nc", "ty", "ss", "ad", "ow", "no",
    "pr", "po", "lo", "ec", "ns", "rt", "ca", "ex", "id", "us"};

// Returns true iff text holds the letters `a` and `b` side by side often.
bool commonPair(unsigned char a, unsigned char b) {
  struct Table {
    Table() {
      for (std::string_view p : kPairs) common[p[0] - 'a'][p[1] - 'a'] = true;
    }
    bool common[26][26] = {};
  };
  static const Table table;
  if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return false;
  return table.common[a - 'a'][b - 'a'];
}

long weightOf(const ByteSet& set) {
  // Bytes from 0x80 up weigh one each; a set holds all of them or none.
  long w = set[2] != 0 || set[3] != 0 ? 128 : 0;
  forEachByte(ByteSet{set[0], set[1], 0, 0}, [&](unsigned b) {
    w += byteWeight(static_cast<unsigned char>(b));
  });
  return w;
}

// What a string may hold for one character of a key: its first and last
// byte, and how many bytes it may take at most.
struct KeyChar {
  ByteSet first{}, last{};
  std::size_t longest = 1;
  bool gap = false;
  unsigned char letter = 0;              // a lower-case ASCII letter, or 0
  long firstWeight = 0, lastWeight = 0;  // how often text holds them
};

std::vector<KeyChar> charsOf(std::string_view key, std::size_t most) {
  std::vector<KeyChar> chars;
  for (std::size_t i = 0; i < key.size() && chars.size() < most;) {
    KeyChar c;
    const auto b = static_cast<unsigned char>(key[i]);
    if (b == static_cast<unsigned char>(Prefilter::kGapByte)) {
      c.gap = true;
      for (const unsigned char w : {' ', '\t', '\n', '\f', '\r'}) {
        addByte(c.first, w);
      }
      c.last = c.first;
      ++i;
    } else if (b < 0x80) {
      if (b >= 'a' && b <= 'z') c.letter = b;
      addByte(c.first, b);
      if (b >= 'a' && b <= 'z') addByte(c.first, b - ('a' - 'A'));
      if (b == 's' || b == 'k') {
        addUpper(c.first);  // the long s, the Kelvin sign
        c.longest = b == 's' ? 2 : 3;
      }
      c.last = c.first;
      ++i;
    } else {
      addUpper(c.first);
      c.last = c.first;
      c.longest = 4;
      i += static_cast<std::size_t>(decodeRune(key, i).size);
    }
    c.firstWeight = weightOf(c.first);
    c.lastWeight = weightOf(c.last);
    chars.push_back(c);
  }
  return chars;
}

// A key's anchor: the bytes that may stand first and second in its pair,
// whether the second is any byte (a key of one character), and the most
// bytes other than white space from the key's start to the pair's first.
struct Anchor {
  ByteSet first{}, second{};
  bool oneChar = false;
  std::size_t reach = 0;
  // When the second character is one byte: the bytes that may follow it.
  bool hasThird = false;
  ByteSet third{};
};

Anchor anchorOf(std::string_view key) {
  const std::vector<KeyChar> chars = charsOf(key, kAnchorDepth + 1);
  Anchor best;
  if (chars.size() == 1) {
    best.first = chars[0].last;
    best.oneChar = true;
    best.reach = chars[0].longest;
    return best;
  }
  long bestWeight = -1;
  std::size_t reach = 0;
  for (std::size_t j = 0; j + 1 < chars.size(); ++j) {
    if (!chars[j].gap) reach += chars[j].longest;
    if (j > 0 && reach > kMostReach) break;
    // A pair further in costs the bytes before it at each place found.
    long w = chars[j].lastWeight * chars[j + 1].firstWeight *
             static_cast<long>(8 + j);
    if (commonPair(chars[j].letter, chars[j + 1].letter)) w *= 6;
    if (bestWeight < 0 || w < bestWeight) {
      bestWeight = w;
      best = {chars[j].last, chars[j + 1].first, false, reach, false, {}};
      const KeyChar& second = chars[j + 1];
      if (j + 2 < chars.size() && !second.gap && second.longest == 1 &&
          second.first[2] == 0) {
        best.hasThird = true;
        best.third = chars[j + 2].first;
      }
    }
  }
  return best;
}

#if defined(WORDS_PREFILTER_SSSE3)

// The bytes of `v` that may begin or end a pair of each bucket, one bit per
// bucket: looked up by low nibble and by high nibble, bytes from 0x80 up
// all at once.
[[gnu::target("ssse3"), gnu::always_inline]] inline __m128i sieve(
    __m128i v, __m128i low, __m128i high, __m128i upper) {
  // A byte from 0x80 up looks up zero.
  const __m128i byLow = _mm_shuffle_epi8(low, v);
  const __m128i byHigh = _mm_shuffle_epi8(
      high, _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F)));
  const __m128i above = _mm_cmplt_epi8(v, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(byLow, byHigh),
                      _mm_and_si128(above, upper));
}

// The places in the sixteen bytes from `p` whose pair passes the sieve,
// one bit each, the first in the lowest.
[[gnu::target("ssse3"), gnu::always_inline]] inline unsigned passes(
    const char* p, __m128i l0, __m128i h0, __m128i u0, __m128i l1, __m128i h1,
    __m128i u1) {
  const auto load = [](const void* q) {
    return _mm_loadu_si128(static_cast<const __m128i*>(q));
  };
  const __m128i both =
      _mm_and_si128(sieve(load(p), l0, h0, u0), sieve(load(p + 1), l1, h1, u1));
  return static_cast<unsigned>(
             _mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_setzero_si128()))) ^
         0xFFFFu;
}

// Returns the first offset from `from` at which both bytes pass the sieve
// and `pairAt` holds, or the size; the last byte, after which the string
// ends, only when `endsKeys` (a key of one character may end there). The
// last bytes of a short string are
// sieved from a copy with zeros after them, which the sieve may pass and
// pairAt refuses.
template <class PairAt>
[[gnu::target("ssse3")]] std::size_t ssse3Sieve(
    std::string_view s, std::size_t from, const std::uint8_t* low0,
    const std::uint8_t* high0, const std::uint8_t* low1,
    const std::uint8_t* high1, std::uint8_t upper0, std::uint8_t upper1,
    bool endsKeys, const PairAt& pairAt) {
  const auto load = [](const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  };
  const __m128i l0 = load(low0), h0 = load(high0);
  const __m128i l1 = load(low1), h1 = load(high1);
  const __m128i u0 = _mm_set1_epi8(static_cast<char>(upper0));
  const __m128i u1 = _mm_set1_epi8(static_cast<char>(upper1));
  std::size_t i = from;
  for (; i + 17 <= s.size(); i += 16) {
    for (unsigned mask = passes(s.data() + i, l0, h0, u0, l1, h1, u1);
         mask != 0; mask &= mask - 1) {
      const std::size_t at =
          i + static_cast<std::size_t>(std::countr_zero(mask));
      if (pairAt(at)) return at;
    }
  }
  if (i == s.size()) return i;
  if (s.size() >= 17) {
    // The last seventeen bytes, of which those before i were sieved, and
    // then the last byte, after which the string ends.
    const std::size_t last = s.size() - 17;
    unsigned mask = passes(s.data() + last, l0, h0, u0, l1, h1, u1) &
                    ~((1u << (i - last)) - 1);
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t at =
          last + static_cast<std::size_t>(std::countr_zero(mask));
      if (pairAt(at)) return at;
    }
    return endsKeys && pairAt(s.size() - 1) ? s.size() - 1 : s.size();
  }
  alignas(16) char rest[32] = {};
  std::memcpy(rest, s.data() + i, s.size() - i);
  unsigned mask =
      passes(rest, l0, h0, u0, l1, h1, u1) & ((1u << (s.size() - i)) - 1);
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
    if (pairAt(at)) return at;
  }
  return s.size();
}

// sieve() for thirty-two bytes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i sieve32(
    __m256i v, __m256i low, __m256i high, __m256i upper) {
  const __m256i byLow = _mm256_shuffle_epi8(low, v);
  const __m256i byHigh = _mm256_shuffle_epi8(
      high, _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F)));
  const __m256i above = _mm256_cmpgt_epi8(_mm256_setzero_si256(), v);
  return _mm256_or_si256(_mm256_and_si256(byLow, byHigh),
                         _mm256_and_si256(above, upper));
}

// A table of sixteen bytes in both halves.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i table32(
    const std::uint8_t* p) {
  return _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load32(
    const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// passes() for the thirty-two bytes from `p`.
[[gnu::target("avx2"), gnu::always_inline]] inline std::uint32_t passes32(
    const char* p, __m256i l0, __m256i h0, __m256i u0, __m256i l1, __m256i h1,
    __m256i u1) {
  const __m256i both = _mm256_and_si256(sieve32(load32(p), l0, h0, u0),
                                        sieve32(load32(p + 1), l1, h1, u1));
  return ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(both, _mm256_setzero_si256())));
}

// Whether the thirty-three bytes from `p` may be read though the string
// ends before them: they stand in one page, which is readable as a whole
// when its first byte is. The bytes past the string's end are masked off
// before anything is decided on them. Not under AddressSanitizer, which
// would report the read.
inline bool mayReadPast(const char* p) {
#if defined(WORDS_ADDRESS_SANITIZER)
  (void)p;
  return false;
#else
  constexpr std::uintptr_t kPage = 4096;
  return (reinterpret_cast<std::uintptr_t>(p) & (kPage - 1)) <= kPage - 33;
#endif
}

// ssse3Sieve(), thirty-two bytes a step: while thirty-three are left, then
// the rest in one step where it may be read past its end, else as
// ssse3Sieve() from there.
template <class PairAt>
[[gnu::target("avx2"), gnu::always_inline]] inline std::size_t avx2Sieve(
    std::string_view s, std::size_t from, const std::uint8_t* low0,
    const std::uint8_t* high0, const std::uint8_t* low1,
    const std::uint8_t* high1, std::uint8_t upper0, std::uint8_t upper1,
    bool endsKeys, const PairAt& pairAt) {
  std::size_t i = from;
  if (s.size() - i < 2 || (s.size() - i <= 32 && !mayReadPast(s.data() + i))) {
    return ssse3Sieve(s, i, low0, high0, low1, high1, upper0, upper1, endsKeys,
                      pairAt);
  }
  const __m256i l0 = table32(low0), h0 = table32(high0);
  const __m256i l1 = table32(low1), h1 = table32(high1);
  const __m256i u0 = _mm256_set1_epi8(static_cast<char>(upper0));
  const __m256i u1 = _mm256_set1_epi8(static_cast<char>(upper1));

  for (; i + 33 <= s.size(); i += 32) {
    for (std::uint32_t mask = passes32(s.data() + i, l0, h0, u0, l1, h1, u1);
         mask != 0; mask &= mask - 1) {
      const std::size_t at =
          i + static_cast<std::size_t>(std::countr_zero(mask));
      if (pairAt(at)) return at;
    }
  }
  const std::size_t left = s.size() - i;  // at most 32
  if (left < 2 || !mayReadPast(s.data() + i)) {
    return ssse3Sieve(s, i, low0, high0, low1, high1, upper0, upper1, endsKeys,
                      pairAt);
  }
  // The pairs that the string holds whole, and then its last byte.
  for (std::uint32_t mask = passes32(s.data() + i, l0, h0, u0, l1, h1, u1) &
                            ((std::uint32_t{1} << (left - 1)) - 1);
       mask != 0; mask &= mask - 1) {
    const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
    if (pairAt(at)) return at;
  }
  return endsKeys && pairAt(s.size() - 1) ? s.size() - 1 : s.size();
}

#endif

}  // namespace

bool PrefilterAnchors::available(Kernel kernel) {
  if (kernel == Kernel::kPortable) return true;
#if defined(WORDS_PREFILTER_SSSE3)
  return kernel == Kernel::kAvx2 ? __builtin_cpu_supports("avx2") != 0
                                 : __builtin_cpu_supports("ssse3") != 0;
#else
  return false;
#endif
}

PrefilterAnchors::PrefilterAnchors(const std::vector<std::string>& keys) {
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    if (b >= 'A' && b <= 'Z') c = static_cast<unsigned char>(b + ('a' - 'A'));
    if (Prefilter::isGapByte(c)) c = ' ';
    if (b >= 0x80) c = 0x80;
    class_[b] = c;
  }
  if (available(Kernel::kSsse3)) kernel_ = Kernel::kSsse3;
  if (available(Kernel::kAvx2)) kernel_ = Kernel::kAvx2;
  // Keys that share an anchor share its bucket's bits.
  std::set<std::pair<std::pair<ByteSet, ByteSet>, bool>> distinct;
  for (const std::string& key : keys) {
    if (key.empty()) continue;
    const Anchor a = anchorOf(key);
    none_ = false;
    reach_ = std::max(reach_, a.reach);
    distinct.insert({{a.first, a.second}, a.oneChar});
    addThirds(a.first,
              a.oneChar ? ByteSet{~0ull, ~0ull, ~0ull, ~0ull} : a.second,
              a.hasThird ? &a.third : nullptr);
  }
  // A bucket's sieve passes the pairs of any byte of its anchors' low
  // nibbles and any of their high ones: so anchors alike in their high
  // nibbles share a bucket, each kind one of its own while there are few.
  struct Ranked {
    unsigned kind;  // the high nibbles of both bytes, one bit each
    const std::pair<std::pair<ByteSet, ByteSet>, bool>* anchor;
  };
  const auto highNibbles = [](const ByteSet& set, bool any) {
    if (any) return 0x1FFu;
    unsigned mask = 0;
    forEachByte(set, [&](unsigned b) { mask |= 1u << std::min(b >> 4, 8u); });
    return mask;
  };
  std::vector<Ranked> ranked;
  for (const auto& a : distinct) {
    ranked.push_back({highNibbles(a.first.first, false) << 9 |
                          highNibbles(a.first.second, a.second),
                      &a});
  }
  std::stable_sort(
      ranked.begin(), ranked.end(),
      [](const Ranked& x, const Ranked& y) { return x.kind < y.kind; });
  std::size_t kinds = 0;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    kinds += i == 0 || ranked[i].kind != ranked[i - 1].kind;
  }
  unsigned kind = 0;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    kind += i > 0 && ranked[i].kind != ranked[i - 1].kind;
    const unsigned bucket =
        kinds <= kBuckets ? kind
                          : static_cast<unsigned>(i * kBuckets / ranked.size());
    const auto& [sets, oneChar] = *ranked[i].anchor;
    addPairs(sets.first, sets.second, oneChar, bucket);
  }
}

void PrefilterAnchors::addPairs(const ByteSet& first, const ByteSet& second,
                                bool oneChar, unsigned bucket) {
  const auto bit = static_cast<std::uint8_t>(1u << bucket);
  ByteSet any;
  any.fill(~std::uint64_t{0});
  const ByteSet& after = oneChar ? any : second;
  // The sieve, and the classes of each side.
  ByteSet classes[2]{};
  const auto sieveOf = [&](int side, const ByteSet& set) {
    forEachByte(set, [&](unsigned b) {
      addByte(classes[side], class_[b]);
      if (b >= 0x80) {
        upper_[side] |= bit;
      } else {
        low_[side][b & 15] |= bit;
        high_[side][b >> 4] |= bit;
      }
    });
  };
  sieveOf(0, first);
  sieveOf(1, after);
  forEachByte(classes[0], [&](unsigned a) {
    if (oneChar) {
      addByte(lastOfString_, static_cast<unsigned char>(a));
      endsKeys_ = true;
    }
    forEachByte(classes[1], [&](unsigned b) {
      const unsigned pair = (a << 8) | b;
      pairs_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    });
  });
}

void PrefilterAnchors::addThirds(const ByteSet& first, const ByteSet& second,
                                 const ByteSet* third) {
  ByteSet classes[3]{};
  for (int side = 0; side < 3; ++side) {
    const ByteSet* set = side == 0 ? &first : side == 1 ? &second : third;
    if (set == nullptr) break;
    forEachByte(*set, [&](unsigned b) { addByte(classes[side], class_[b]); });
  }
  forEachByte(classes[0], [&](unsigned a) {
    forEachByte(classes[1], [&](unsigned b) {
      const unsigned pair = (a << 8) | b;
      if (third == nullptr) {
        alone_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
        return;
      }
      forEachByte(classes[2], [&](unsigned c) {
        const unsigned t = tripleOf(a, b, c);
        triples_[t >> 6] |= std::uint64_t{1} << (t & 63);
      });
    });
  });
}

bool PrefilterAnchors::pairAt(std::string_view s, std::size_t i) const {
  const unsigned a = classOf(static_cast<unsigned char>(s[i]));
  if (i + 1 == s.size()) return holds(lastOfString_, a);
  const unsigned b = classOf(static_cast<unsigned char>(s[i + 1]));
  const unsigned pair = (a << 8) | b;
  const auto bit = [](const auto& bits, unsigned k) {
    return (bits[k >> 6] >> (k & 63) & 1) != 0;
  };
  if (!bit(pairs_, pair)) return false;
  if (bit(alone_, pair)) return true;
  if (i + 2 == s.size()) return false;
  return bit(triples_,
             tripleOf(a, b, classOf(static_cast<unsigned char>(s[i + 2]))));
}

std::size_t PrefilterAnchors::portableNext(std::string_view s,
                                           std::size_t from) const {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (pairAt(s, i)) return i;
  }
  return s.size();
}

std::size_t PrefilterAnchors::ssse3Next(std::string_view s,
                                        std::size_t from) const {
#if defined(WORDS_PREFILTER_SSSE3)
  return ssse3Sieve(s, from, low_[0].data(), high_[0].data(), low_[1].data(),
                    high_[1].data(), upper_[0], upper_[1], endsKeys_,
                    [&](std::size_t i) { return pairAt(s, i); });
#else
  return portableNext(s, from);
#endif
}

#if defined(WORDS_PREFILTER_SSSE3)
[[gnu::target("avx2")]]
#endif
std::size_t
PrefilterAnchors::avx2Next(std::string_view s, std::size_t from) const {
#if defined(WORDS_PREFILTER_SSSE3)
  return avx2Sieve(s, from, low_[0].data(), high_[0].data(), low_[1].data(),
                   high_[1].data(), upper_[0], upper_[1], endsKeys_,
                   [&](std::size_t i) { return pairAt(s, i); });
#else
  return portableNext(s, from);
#endif
}

}  // namespace words
