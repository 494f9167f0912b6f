// Reading a finding's place back from its file: the bytes between two
// places given as lines and columns, and the text that those bytes write
// once their escapes are resolved. It is the oracle that the places the
// check reports are held against; the check's own mapping is
// extract/source_map.h's.
#ifndef WORDS_TESTING_SOURCE_TEXT_H_
#define WORDS_TESTING_SOURCE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace words {

// The bytes of `src` from line `startLine`, column `startColumn` up to line
// `endLine`, column `endColumn` (the character after the last), counting
// lines by line feeds and columns by code points, an invalid byte as one.
// "<no start>" or "<no end>" when a place is not in `src`.
std::string textAt(std::string_view src, std::int64_t startLine,
                   std::int64_t startColumn, std::int64_t endLine,
                   std::int64_t endColumn);

// How a literal's escapes read.
enum class LiteralRules {
  // Go's interpreted literals and JSON strings: \n, \t, \r, \b, \f, \v,
  // \a, a backslash before a quote, a slash or a backslash, \xhh, \ooo,
  // and \uhhhh (a surrogate pair as one character) and \Uhhhhhhhh.
  kEscapes,
  // A script's literals as the check reads them: a backslash gives the
  // byte after it as it is, a line feed included, and decodes nothing.
  kBackslashTakesNext,
};

// Returns `written`, a piece of a string literal between its quotes, with
// its escapes resolved by `rules`. Every other byte stands as it is.
std::string unescaped(std::string_view written, LiteralRules rules);

// The rules of the literals of the file named `rel`, by its name: a
// module.json's JSON, a .go file's Go, a script's otherwise.
LiteralRules literalRulesOf(std::string_view rel);

}  // namespace words

#endif  // WORDS_TESTING_SOURCE_TEXT_H_
