// The check as its test program calls it: `run` checks a catalogue and
// prints what it found as the check's text. The steps of the check are
// check.h's and the forms of a report are report.h's; this only joins the
// two.
#ifndef WORDS_MAIN_H_
#define WORDS_MAIN_H_

#include <iostream>
#include <string_view>

namespace words {

// Checks the catalogue at `root` (absolute, or relative to the working
// directory; "" is the working directory) and returns 0 when it is clean,
// 1 when findings were printed, 2 when a fault stopped the check or a list
// is empty. Findings and summaries go to `out`; a fault is one line on
// `err`, and then nothing goes to `out`. Keeps nothing between calls.
int run(std::string_view root, std::ostream& out = std::cout,
        std::ostream& err = std::cerr);

}  // namespace words

#endif  // WORDS_MAIN_H_
