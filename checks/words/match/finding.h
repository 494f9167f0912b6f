// What the matchers find, as data: for one string, which entry of which
// list matched and the bytes of the found part. The file and line of the
// string, the line of the match, the excerpt round it and the finding line
// are made by those who know the string's record; printing is left to the
// reports.
#ifndef WORDS_MATCH_FINDING_H_
#define WORDS_MATCH_FINDING_H_

#include <cstdint>

#include "platform/regex.h"

namespace words {

// Which list an entry is in, and so what its finding found.
enum class FindingKind { kRetiredWord, kDaemonsLine };

// One match of an entry in a string: the entry by its index in its list,
// the list by its kind, and the bytes of the found part (the expression's
// first group).
struct Match {
  FindingKind kind = FindingKind::kRetiredWord;
  std::uint32_t entry = 0;
  Span found;

  bool operator==(const Match&) const = default;
};

}  // namespace words

#endif  // WORDS_MATCH_FINDING_H_
