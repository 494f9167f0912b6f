// The plain code kernels that are compiled for more than the machine that
// every build may assume: AVX2 on x86-64, taken only where the processor
// has it, and the choice among the kernels.
#include "lang/go/byte_runs.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace words {

namespace go_runs {

#if defined(__x86_64__)

namespace {

// A byte's classes are the AND of one table's entry for its low half and
// another's for its high half. Stops are the union of six such
// rectangles, one bit each; bit 7 marks the digits.
constexpr std::uint8_t kDigitBit = 0x80;
constexpr std::uint8_t kStopBits = 0x3F;
constexpr std::array<std::uint8_t, 16> kStopByLow = [] {
  std::array<std::uint8_t, 16> t{};
  for (unsigned lo = 0; lo < 16; ++lo) {
    std::uint8_t c = 0;
    // Controls and bytes beyond ASCII but \t, \n and \r; then the rest.
    c |= lo == 9 || lo == 10 || lo == 13 ? 2 : 1;
    if (lo == 2 || lo == 3 || lo == 4 || lo == 7 || lo == 11 || lo == 15) {
      c |= 4;  // " # $ ' + /
    }
    if (lo == 15) c |= 8;   // ? DEL
    if (lo == 0) c |= 16;   // @ `
    if (lo == 12) c |= 32;  // backslash
    if (lo <= 9) c |= kDigitBit;
    t[lo] = c;
  }
  return t;
}();
constexpr std::array<std::uint8_t, 16> kStopByHigh = {
    1,     1 | 2, 4,     8 | kDigitBit, 16,    32,    16,    8,
    1 | 2, 1 | 2, 1 | 2, 1 | 2,         1 | 2, 1 | 2, 1 | 2, 1 | 2};
// Names: @-O and `-o but their first, P-Z and p-z, `_`, the digits.
constexpr std::array<std::uint8_t, 16> kNameByLow = [] {
  std::array<std::uint8_t, 16> t{};
  for (unsigned lo = 0; lo < 16; ++lo) {
    t[lo] = static_cast<std::uint8_t>((lo >= 1 ? 1 : 0) | (lo <= 10 ? 2 : 0) |
                                      (lo == 15 ? 4 : 0) | (lo <= 9 ? 8 : 0));
  }
  return t;
}();
constexpr std::array<std::uint8_t, 16> kNameByHigh = {
    0, 0, 0, 8, 1, 2 | 4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};

// A table of 16 in both halves of a vector, or a byte in all its lanes, in
// memory: loaded as it is, without being put together at each block.
struct alignas(32) Lanes {
  std::array<std::uint8_t, 32> bytes;
};

constexpr Lanes twice(const std::array<std::uint8_t, 16>& t) {
  Lanes l{};
  for (std::size_t i = 0; i < 32; ++i) l.bytes[i] = t[i % 16];
  return l;
}

constexpr Lanes all(std::uint8_t b) {
  Lanes l{};
  for (std::size_t i = 0; i < 32; ++i) l.bytes[i] = b;
  return l;
}

constexpr Lanes kStopLow = twice(kStopByLow);
constexpr Lanes kStopHigh = twice(kStopByHigh);
constexpr Lanes kNameLow = twice(kNameByLow);
constexpr Lanes kNameHigh = twice(kNameByHigh);

// The vectors of one byte, each in all its lanes.
struct alignas(32) Splats {
  Lanes nibble = all(0x0F);
  Lanes stops = all(kStopBits);
  Lanes lineFeeds = all('\n');
  Lanes controls = all(3);
  Lanes points = all('.');
  Lanes zeros = all('0');
  Lanes fold = all(0x20);
  Lanes xs = all('x');
  // After folding and adding letterShift, a-f are the bytes from -128
  // below letterBound.
  Lanes letterShift = all(0x80 - 'a');
  Lanes letterBound = all(0x80 + 6);
};
constexpr Splats kSplats;

[[gnu::target("avx2")]] inline __m256i table(const Lanes& t) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(t.bytes.data()));
}

// The vectors of one byte, in memory.
// NOTE: reached through a pointer opaque to the compiler, which would
// otherwise make each vector anew from an immediate (three instructions for
// a load) and keep them all on the stack from the start of every call. So
// they are loaded where they are used, most as an operand of the
// instruction that uses them.
[[gnu::target("avx2")]] inline const Splats& splats() {
  const Splats* s = &kSplats;
  asm("" : "+r"(s));
  return *s;
}

struct Avx2Tables {
  __m256i stopLow, stopHigh, nameLow, nameHigh;
};

[[gnu::target("avx2"), gnu::always_inline]] inline void avx2Half(
    const Avx2Tables& t, const char* p, std::uint32_t& stop,
    std::uint32_t& digit, std::uint32_t& name, std::uint32_t& lineFeed,
    std::uint32_t& control) {
  const Splats& c = splats();
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i nibble = table(c.nibble);
  const __m256i low = _mm256_and_si256(v, nibble);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  const __m256i stops = _mm256_and_si256(_mm256_shuffle_epi8(t.stopLow, low),
                                         _mm256_shuffle_epi8(t.stopHigh, high));
  const __m256i names = _mm256_and_si256(_mm256_shuffle_epi8(t.nameLow, low),
                                         _mm256_shuffle_epi8(t.nameHigh, high));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i plain =
      _mm256_cmpeq_epi8(_mm256_and_si256(stops, table(c.stops)), zero);
  stop = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(plain));
  lineFeed = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, table(c.lineFeeds))));
  digit = static_cast<std::uint32_t>(_mm256_movemask_epi8(stops));
  // Bits 0 and 1 of the stops: controls and bytes beyond ASCII.
  control = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_and_si256(stops, table(c.controls)), zero)));
  name = ~static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(names, zero)));
}

[[gnu::target("avx2")]] inline BlockMasks avx2Masks(const char* p) {
  const Avx2Tables t = {table(kStopLow), table(kStopHigh), table(kNameLow),
                        table(kNameHigh)};
  std::uint32_t stop[2], digit[2], name[2], lineFeed[2], control[2];
  avx2Half(t, p, stop[0], digit[0], name[0], lineFeed[0], control[0]);
  avx2Half(t, p + 32, stop[1], digit[1], name[1], lineFeed[1], control[1]);
  const auto join = [](const std::uint32_t* halves) {
    return halves[0] | std::uint64_t{halves[1]} << 32;
  };
  return {join(stop), join(digit), join(name), join(lineFeed), join(control)};
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t avx2Bits(
    __m256i low, __m256i high) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
             << 32;
}

[[gnu::target("avx2")]] inline NumberMasks avx2Numbers(const char* p) {
  __m256i point[2], zero[2], hex[2], x[2];  // hex: the letters only
  const Splats& c = splats();
  for (int k = 0; k < 2; ++k) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    const __m256i folded = _mm256_or_si256(v, table(c.fold));
    point[k] = _mm256_cmpeq_epi8(v, table(c.points));
    zero[k] = _mm256_cmpeq_epi8(v, table(c.zeros));
    x[k] = _mm256_cmpeq_epi8(folded, table(c.xs));
    hex[k] = _mm256_cmpgt_epi8(table(c.letterBound),
                               _mm256_add_epi8(folded, table(c.letterShift)));
  }
  return {avx2Bits(point[0], point[1]), avx2Bits(zero[0], zero[1]),
          avx2Bits(hex[0], hex[1]), avx2Bits(x[0], x[1])};
}

}  // namespace

[[gnu::target("avx2")]] BlockMasks avx2BlockMasks(const char* p) {
  return avx2Masks(p);
}

[[gnu::target("avx2")]] NumberMasks avx2NumberMasks(const char* p) {
  return avx2Numbers(p);
}

// NOTE: flattened, so that the classification is inlined where AVX2 may be
// used; the classifier alone may not be inlined into the generic loop.
[[gnu::target("avx2"), gnu::flatten]] std::size_t avx2PlainEnd(
    std::string_view s, std::size_t from, GoFile& file) {
  return plainEndBy<avx2Masks, avx2Numbers>(s, from, file);
}

bool hasAvx2() {
  // NOTE: asked before main too, when not every constructor has run.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace go_runs

namespace {

using PlainEnd = std::size_t (*)(std::string_view, std::size_t, GoFile&);

std::size_t baselinePlainEnd(std::string_view s, std::size_t from,
                             GoFile& file) {
#if defined(__SSE2__)
  return go_runs::sse2PlainEnd(s, from, file);
#else
  return go_runs::tablePlainEnd(s, from, file);
#endif
}

PlainEnd choosePlainEnd() {
#if defined(__x86_64__)
  if (go_runs::hasAvx2()) return &go_runs::avx2PlainEnd;
#endif
  return &baselinePlainEnd;
}

// Chosen once, before main.
const PlainEnd kPlainEnd = choosePlainEnd();

}  // namespace

std::size_t goPlainCode(std::string_view s, std::size_t from, GoFile& file) {
  return kPlainEnd(s, from, file);
}

}  // namespace words
