// What one run of the check or of the words command printed, and its
// status, as the tests and the benchmarks capture it.
#ifndef WORDS_TESTING_RUN_OUTPUT_H_
#define WORDS_TESTING_RUN_OUTPUT_H_

#include <string>

namespace words {

// What one run printed, and its status.
struct RunOutput {
  int status = -1;
  std::string out;
  std::string err;
};

}  // namespace words

#endif  // WORDS_TESTING_RUN_OUTPUT_H_
