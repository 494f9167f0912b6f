// The check's steps one after another, as their rules read: the lists
// read, modules/ walked in turn, every string gathered, and then every
// expression run over every string, with none of the check's workers,
// budgets or prefilter. It is the oracle that the whole check is held
// against, and the straightforward check that the benchmarks time.
#ifndef WORDS_TESTING_IN_TURN_H_
#define WORDS_TESTING_IN_TURN_H_

#include <string>

#include "testing/run_output.h"

namespace words {

// Returns what a check of the catalogue at `root` prints, and its status,
// made by the check's steps in turn: on standard output the finding lines
// and a summary (status 0 or 1), or the one fault line on standard error
// (status 2). Keeps nothing between calls.
RunOutput checkInTurn(const std::string& root);

}  // namespace words

#endif  // WORDS_TESTING_IN_TURN_H_
