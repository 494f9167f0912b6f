// The lines of description strings in a module.json: where the encoded form
// of each string first stands in the source. lineOf searches for one string;
// findLines finds many in one pass over the source, since a file may hold
// tens of thousands of descriptions. Both give the same line for every
// string; which strings to look for is json_strings.h's.
#ifndef WORDS_EXTRACT_JSON_LINES_H_
#define WORDS_EXTRACT_JSON_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "extract/text.h"

namespace words {

// Returns the line, counted from 1 by line feeds, on which the first
// occurrence in `src` of `s` as the JSON writer writes it (quotes included)
// begins, or 0 when `src` holds no such occurrence. The occurrence may be
// anywhere: another member's value, a name, even the tail of a longer string.
// Example: lineOf("{\n\"a\": \"x\"}", "x") == 2;
//          lineOf("\"\\u00e9\"", "é") == 0
std::int64_t lineOf(std::string_view src, std::string_view s);

// What findLines may be told of the token at a string's srcAt.
// kPlainToken: the string was read from a plain token there: its bytes
// between quotes, with no escape and no byte beyond ASCII or below the
// space. kWrittenToken: the string was read from the JSON string token
// there, which the JSON writer writes back from it as it stands.
// kRewrittenToken: the string was read from the JSON string token there,
// which the writer writes otherwise. kUnknownToken: nothing is known.
inline constexpr std::uint8_t kUnknownToken = 0;
inline constexpr std::uint8_t kPlainToken = 1;
inline constexpr std::uint8_t kWrittenToken = 2;
inline constexpr std::uint8_t kRewrittenToken = 3;

// A string's token as findLines may be told of it: `kind` is one of the
// above, and `size` the token's size, quotes included.
struct TokenSeen {
  std::size_t size = 0;
  std::uint8_t kind = kUnknownToken;
};

// Sets the line of each string of `texts` from string `first` on to
// lineOf(src, its value), in one pass over `src` however many strings there
// are: the cost grows with the size of `src` plus the sizes of the distinct
// strings, not with their product, and the memory with the number of
// distinct strings. The strings may repeat; each gives the same line.
// tokens[i - first], where there is one, says what is known of the token at
// the srcAt of string i, which is then not compared with the string again.
// REQUIRES: first <= texts.size(); each of `tokens` holds.
void findLines(std::string_view src, FileTexts& texts, std::size_t first,
               const std::vector<TokenSeen>& tokens = {});

}  // namespace words

#endif  // WORDS_EXTRACT_JSON_LINES_H_
