// What the fuzz targets share: a check of a property that must hold for
// every input, which stops the run with a message when it does not, so that
// libFuzzer keeps the input as a finding. Generating the inputs is
// libFuzzer's; each target says which properties it checks.
#ifndef WORDS_FUZZ_FUZZ_CHECK_H_
#define WORDS_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

// Aborts with `what` and the place when `cond` does not hold.
#define FUZZ_CHECK(cond, what)                                            \
  do {                                                                    \
    if (!(cond)) {                                                        \
      std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", __FILE__, \
                   __LINE__, what, #cond);                                \
      std::abort();                                                       \
    }                                                                     \
  } while (false)

#endif  // WORDS_FUZZ_FUZZ_CHECK_H_
