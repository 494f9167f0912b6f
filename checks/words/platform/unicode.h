// The few Unicode facts the check needs: UTF-8 decoding and encoding with the
// rule that each byte of an invalid sequence stands alone, the White_Space
// set used wherever the check trims or splits text, case folding, and
// general categories (letters, digits, printable characters), the last two
// taken from utf8proc.
#ifndef WORDS_PLATFORM_UNICODE_H_
#define WORDS_PLATFORM_UNICODE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace words {

inline constexpr char32_t kReplacementChar = 0xFFFD;
inline constexpr char32_t kMaxRune = 0x10FFFF;

// One decoded character: the code point and how many bytes it took.
// `valid` is false for a byte that does not begin a valid UTF-8 sequence;
// then `rune` is U+FFFD and `size` is 1, so each byte of an invalid sequence
// is taken on its own. Overlong forms, surrogate halves and code points above
// U+10FFFF are invalid.
struct Decoded {
  char32_t rune;
  int size;
  bool valid;
};

// Decodes the character that starts at byte `at` of `s`.
// REQUIRES: at < s.size().
Decoded decodeRune(std::string_view s, std::size_t at);

// Returns true iff `s` is valid UTF-8 throughout.
bool isValidUtf8(std::string_view s);

// Appends the UTF-8 encoding of `r` to `out`; a surrogate half or a value
// above U+10FFFF is appended as U+FFFD.
void appendRune(std::string& out, char32_t r);

// Returns true iff `r` has the Unicode property White_Space: U+0009 to
// U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000.
bool isWhiteSpace(char32_t r);

// Returns `s` without the white space at either end. A byte that is not
// part of valid UTF-8 is never white space.
std::string_view trimSpace(std::string_view s);

// Returns the pieces of `s` between runs of white space; white space at
// either end gives no empty piece. The pieces point into `s`.
std::vector<std::string_view> splitFields(std::string_view s);

// Returns one representative of the letters that match `r` under simple
// case folding, the same for every letter of one such class: "K", "k" and
// the Kelvin sign U+212A all give "k", "S", "s" and the long s U+017F give
// "s". Two characters that an expression matches as one under (?i) always
// give the same representative; a few that it keeps apart give one too
// (U+0130 and "i"), so the representative can tell that a string may hold
// a word, never that it does not. Characters without case stand for
// themselves.
char32_t foldCase(char32_t r);

// Appends `s` to `out` with every character replaced by foldCase of it and
// each byte that is not part of valid UTF-8 by U+FFFD, the way an
// expression reads such a byte.
void appendFolded(std::string_view s, std::string& out);

// General categories, from utf8proc's tables (Unicode 15.0 in Debian 12's
// utf8proc 2.8).
bool isLetter(char32_t r);  // category L
bool isDigit(char32_t r);   // category Nd
// Returns true iff `r` is a letter, mark, number, punctuation or symbol
// (categories L, M, N, P, S) or the ASCII space.
bool isPrintable(char32_t r);
// Returns true iff `r` is a format character (category Cf): U+00AD, U+200B
// to U+200F, U+2060, U+FEFF, the bidirectional controls and the like, which
// a text does not show.
bool isFormat(char32_t r);

}  // namespace words

#endif  // WORDS_PLATFORM_UNICODE_H_
