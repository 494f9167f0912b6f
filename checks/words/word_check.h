// The retired-word check: finds each retired word, or its plural, standing
// whole in the gathered strings and returns one finding line per word and
// string, sorted by bytes.
#ifndef WORDS_WORD_CHECK_H_
#define WORDS_WORD_CHECK_H_

#include <string>
#include <vector>

#include "text.h"

namespace words {

// Returns the finding lines for `words` over `texts`, sorted in ascending
// byte order; empty when nothing is found.
std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_WORD_CHECK_H_
