// The hash that tells apart the daemon's lines that share a key, which
// differ only in case: of the line's characters as listed, each run of
// white space as one kGapRune. The matcher's building hashes the daemon and
// the command as listed, its search the characters where the key stands,
// and the two must be made alike.
#ifndef WORDS_MATCH_LINE_HASH_H_
#define WORDS_MATCH_LINE_HASH_H_

#include <cstdint>
#include <string_view>

#include "platform/unicode.h"

namespace words {

// What a line's hash holds for a run of white space: no character.
constexpr std::uint64_t kGapRune = 0x110000;
constexpr std::uint64_t kLineHashSeed = 0xCBF29CE484222325u;

// Returns hash `h` with the character (or kGapRune) `rune` added.
inline std::uint64_t mixLineHash(std::uint64_t h, std::uint64_t rune) {
  return (h ^ rune) * 0x100000001B3u;
}

// Returns hash `h` with each character of `s` added in turn.
inline std::uint64_t hashLineRunes(std::uint64_t h, std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decodeRune(s, i);
    h = mixLineHash(h, d.rune);
    i += static_cast<std::size_t>(d.size);
  }
  return h;
}

}  // namespace words

#endif  // WORDS_MATCH_LINE_HASH_H_
