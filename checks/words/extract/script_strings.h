// The extractor of the string literals of a TypeScript or JavaScript file,
// by a single hand-written pass over its bytes.
#ifndef WORDS_EXTRACT_SCRIPT_STRINGS_H_
#define WORDS_EXTRACT_SCRIPT_STRINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "platform/error.h"

namespace words {

// Stores in `out` the strings of the script `src`, each on the line of its
// opening quote, in the order in which they open; literals joined by "+"
// make one string. No escape is decoded, and nothing fails: the result is
// always no error. `rel` is not used; every extractor takes it.
Error scriptStrings(std::string_view src, std::string_view rel, FileTexts& out);

// Reads again the string that scriptStrings began at byte `at` of `src`
// (its first literal's opening quote): its value into `value` and its
// pieces into `pieces` (both cleared first), one per literal and one per
// escape or interpolation, whose valueAt count from the value's start.
void scriptPieces(std::string_view src, std::size_t at, std::string& value,
                  std::vector<Piece>& pieces);

}  // namespace words

#endif  // WORDS_EXTRACT_SCRIPT_STRINGS_H_
