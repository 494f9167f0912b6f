// The daemon's-line check: finds a daemon's command line shown as something
// to type in the gathered strings and returns one finding line per listed
// line and string, sorted by bytes.
#ifndef WORDS_LINE_CHECK_H_
#define WORDS_LINE_CHECK_H_

#include <string>
#include <vector>

#include "lists.h"
#include "text.h"

namespace words {

// Returns the finding lines for `lines` over `texts`, sorted in ascending
// byte order; empty when nothing is found.
std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts);

}  // namespace words

#endif  // WORDS_LINE_CHECK_H_
