// The extractor of the string literals of a Go source file, joined across
// `+`, through the Go tokenizer.
#ifndef WORDS_EXTRACT_GO_STRINGS_H_
#define WORDS_EXTRACT_GO_STRINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "platform/error.h"

namespace words {

// Stores in `out` the strings of the Go source `src`: each string literal's
// value, a chain of literals joined by `+` as one string on the line of its
// first literal, in the order in which they stand. Lines are resolved with
// the file's line directives. Returns the tokenizer's last complaint, as
// "POSITION: MESSAGE" with positions under the name `rel`, or no error.
// A literal that cannot be unquoted is kept as written, quotes and all (it
// always comes with a complaint).
Error goStrings(std::string_view src, std::string_view rel, FileTexts& out);

// Reads again the string that goStrings began at byte `at` of `src`: its
// value into `value` and its pieces into `pieces` (both cleared first), one
// per literal of its chain, whose valueAt count from the value's start.
void goPieces(std::string_view src, std::size_t at, std::string& value,
              std::vector<Piece>& pieces);

}  // namespace words

#endif  // WORDS_EXTRACT_GO_STRINGS_H_
