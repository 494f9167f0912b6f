// The extractor of the string literals of a TypeScript or JavaScript file,
// by a single hand-written pass over its bytes.
#ifndef WORDS_EXTRACT_SCRIPT_STRINGS_H_
#define WORDS_EXTRACT_SCRIPT_STRINGS_H_

#include <string_view>

#include "extract/text.h"
#include "platform/error.h"

namespace words {

// Stores in `out` the strings of the script `src`, each on the line of its
// opening quote, in the order in which they open; literals joined by "+"
// make one string. No escape is decoded, and nothing fails: the result is
// always no error. `rel` is not used; every extractor takes it.
Error scriptStrings(std::string_view src, std::string_view rel, FileTexts& out);

}  // namespace words

#endif  // WORDS_EXTRACT_SCRIPT_STRINGS_H_
