// The extractor of the description strings of a module.json, each with the
// line on which its encoded form first stands. Which strings count is this
// file's; decoding JSON is the JSON reader's, and finding the lines is
// json_lines.h's.
#ifndef WORDS_EXTRACT_JSON_STRINGS_H_
#define WORDS_EXTRACT_JSON_STRINGS_H_

#include <string_view>

#include "extract/text.h"
#include "platform/error.h"

namespace words {

// Stores in `out` the description strings of the module.json `src`, in the
// order in which they stand in the file, each on the line that lineOf gives
// (0 when its encoded form stands nowhere). A string is taken iff it stands
// under a member named exactly "description": as that member's value or
// inside arrays that are, at any depth. An object resets this by its own
// members' names, so an object under "description" yields only what its
// own "description" members hold. The top value stands under no member.
// Returns the JSON reader's error, and then stores nothing. `rel` is not
// used; every extractor takes it.
Error jsonStrings(std::string_view src, std::string_view rel, FileTexts& out);

}  // namespace words

#endif  // WORDS_EXTRACT_JSON_STRINGS_H_
