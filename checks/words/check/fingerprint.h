// The fingerprint of a finding: what identifies it whatever line it moved
// to, so that a report can be compared with an earlier one of the same
// catalogue and a finding followed from commit to commit.
#ifndef WORDS_CHECK_FINGERPRINT_H_
#define WORDS_CHECK_FINGERPRINT_H_

#include <cstdint>
#include <string_view>

#include "check/outcome.h"

namespace words {

// Returns the fingerprint of `finding`, whose found part reads `found` in
// its string: FNV-1a 64 over, in this order and each followed by a 0x00
// byte, the kind ("retired-word" or "daemons-line"), the file relative to
// the catalogue, the entry as listed (the word, or the daemon and then the
// command), the found text and the excerpt. The line and the place play no
// part, so a finding keeps its fingerprint when lines move above it;
// findings that agree in all of these have the same one.
std::uint64_t fingerprintOf(const Finding& finding, std::string_view found);

}  // namespace words

#endif  // WORDS_CHECK_FINGERPRINT_H_
