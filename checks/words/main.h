// The check run: reads the list of retired words, walks a catalogue's
// modules gathering every string they show, hands the strings to the
// retired-word check and then to the daemon's-line check and decides the
// exit status. `evaluate` hands the result back as data; `run` prints it as
// the check's text (the other forms are report.h's).
#ifndef WORDS_MAIN_H_
#define WORDS_MAIN_H_

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word_check.h"

namespace words {

// What one check of a catalogue came to.
struct Outcome {
  // 0 clean, 1 findings, 2 a fault stopped the check or a list is empty.
  int status = 0;
  // Status 2: the one line for standard error ("words: " and the fault's
  // message, or the complaint about an empty list), without a line break.
  std::string fault;
  // Status 1: the findings of the one matcher that found something, in the
  // order of their finding lines; all of one kind.
  std::vector<Finding> findings;
  // The entries of retired-words.
  std::int64_t words = 0;
  // The entries of retired-lines; empty when the check ended before reading
  // it (retired words were found).
  std::optional<std::int64_t> lines;
  // The strings gathered from the modules, and the files they came from.
  std::int64_t strings = 0;
  std::int64_t files = 0;
};

// How evaluate carries out a check. Only kFull is the check; the others
// exist to measure its parts in benchmarks.
enum class CheckMode {
  kFull,             // the check
  kExtractOnly,      // walk, read and extract; no list of lines, no matching
  kStraightforward,  // every expression over every string in turn
};

// Checks the catalogue at `root` (absolute, or relative to the working
// directory; "" is the working directory) and returns what it came to,
// printing nothing. The steps and their order are those of run: the
// retired words are read, the modules walked, the retired-word check run,
// and only when it found nothing are the retired lines read and checked. A
// fault ends the check at once with status 2; the counts and findings of an
// outcome with status 2 are not meaningful. Keeps nothing between calls.
Outcome evaluate(std::string_view root, CheckMode mode = CheckMode::kFull);

// Checks the catalogue at `root` as evaluate does and returns 0 when it is
// clean, 1 when findings were printed, 2 when a fault stopped the check or
// a list is empty. Findings and summaries go to `out`; a fault is one line on
// `err`, and then nothing goes to `out`. Keeps nothing between calls.
int run(std::string_view root, std::ostream& out = std::cout,
        std::ostream& err = std::cerr);

}  // namespace words

#endif  // WORDS_MAIN_H_
