// FNV-1a, the 64-bit form: a plain, stable hash of bytes, the same on every
// machine and in every run, for identifiers that others may compute again
// (it is no defence against anyone who chooses the bytes).
#ifndef WORDS_PLATFORM_FNV_H_
#define WORDS_PLATFORM_FNV_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace words {

inline constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325u;
inline constexpr std::uint64_t kFnvPrime = 0x100000001b3u;

// Returns the FNV-1a hash of `bytes` continued from `hash`: for each byte,
// hash ^= byte, then hash *= kFnvPrime (mod 2^64).
// Example: fnv1a("a") == 0xaf63dc4c8601ec8c
constexpr std::uint64_t fnv1a(std::string_view bytes,
                              std::uint64_t hash = kFnvOffsetBasis) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

// Returns `hash` as 16 lower-case hexadecimal digits.
inline std::string hex64(std::uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) out[i] = kDigits[hash & 0xf];
  return out;
}

}  // namespace words

#endif  // WORDS_PLATFORM_FNV_H_
