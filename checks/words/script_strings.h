// The extractor of the string literals of a TypeScript or JavaScript file, by a
// single hand-written pass over its bytes.
#ifndef WORDS_SCRIPT_STRINGS_H_
#define WORDS_SCRIPT_STRINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "text.h"

namespace words {

// Reads the file at `path` whole and returns its strings as text records
// whose `file` is `rel`, in the order in which they stand in the file.
// A read error comes back unchanged, without records.
Result<std::vector<text>> scriptStrings(const std::string& path,
                                        const std::string& rel);

// The same for source bytes already in memory.
Result<std::vector<text>> scriptStringsIn(std::string_view src,
                                          const std::string& rel);

}  // namespace words

#endif  // WORDS_SCRIPT_STRINGS_H_
