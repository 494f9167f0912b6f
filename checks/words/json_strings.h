// The extractor of the description strings of a module.json, each with the line on which its encoded form first stands.
#ifndef WORDS_JSON_STRINGS_H_
#define WORDS_JSON_STRINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "text.h"

namespace words {

// Reads the file at `path` whole and returns its strings as text records
// whose `file` is `rel`, in the order in which they stand in the file.
// A read error comes back unchanged, without records.
Result<std::vector<text>> jsonStrings(const std::string& path,
                                  const std::string& rel);

// The same for source bytes already in memory.
Result<std::vector<text>> jsonStringsIn(std::string_view src,
                                    const std::string& rel);

}  // namespace words

#endif  // WORDS_JSON_STRINGS_H_
