// The test runner over GoogleTest: runs the registered cases in the order
// of their definition, prints a terse report (the reports of failed cases,
// then the verdict line "PASS" or "FAIL"), and gives each case that asks for
// one a fresh temporary directory, removed with its content when the case
// ends. GoogleTest's own flags keep working; "-v" or "--verbose" shows every
// case as it runs.
#ifndef WORDS_TESTING_RUNNER_H_
#define WORDS_TESTING_RUNNER_H_

#include <string>

#include "platform/error.h"

namespace words {

// Runs every selected case and returns 0 when none failed and 1 otherwise;
// 2 when the command line holds an argument that is no runner option, or
// when standard output could not be written (then with one line on
// standard error; a pipe whose reader is gone is no such failure).
int runTests(int argc, char** argv);

// Returns a fresh directory for the running case; it is removed with all it
// holds when the case ends. REQUIRES: called from a running case.
Result<std::string> caseTempDir();

}  // namespace words

#endif  // WORDS_TESTING_RUNNER_H_
