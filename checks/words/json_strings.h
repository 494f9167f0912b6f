// The extractor of the description strings of a module.json, each with the
// line on which its encoded form first stands. Which strings count is this
// file's; decoding JSON is the platform's reader, and looking for retired
// words in the strings is the matchers'.
#ifndef WORDS_JSON_STRINGS_H_
#define WORDS_JSON_STRINGS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "text.h"

namespace words {

// Reads the file at `path` whole and returns its description strings as
// text records whose `file` is `rel`, in the order in which they stand in
// the file. A read error or the JSON reader's error comes back unchanged,
// without records.
Result<std::vector<text>> jsonStrings(const std::string& path,
                                      const std::string& rel);

// The same for source bytes already in memory. A string is taken iff it
// stands under a member named exactly "description": as that member's value
// or inside arrays that are, at any depth. An object resets this by its own
// members' names, so an object under "description" yields only what its own
// "description" members hold. The top value stands under no member.
Result<std::vector<text>> jsonStringsIn(std::string_view src,
                                        const std::string& rel);

// Returns the line, counted from 1 by line feeds, on which the first
// occurrence in `src` of `s` as the JSON writer writes it (quotes included)
// begins, or 0 when `src` holds no such occurrence. The occurrence may be
// anywhere: another member's value, a name, even the tail of a longer string.
// Example: lineOf("{\n\"a\": \"x\"}", "x") == 2; lineOf("\"\\u00e9\"", "é") ==
// 0
std::int64_t lineOf(std::string_view src, std::string_view s);

// Returns lineOf(src, s) for each s of `strings`, in their order, in one
// pass over `src` however many strings there are: the cost grows with the
// size of `src` plus the sizes of the distinct strings, not with their
// product. The strings may repeat; each gives the same line.
std::vector<std::int64_t> linesOf(std::string_view src,
                                  const std::vector<std::string_view>& strings);

}  // namespace words

#endif  // WORDS_JSON_STRINGS_H_
