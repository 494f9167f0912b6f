// What the unit tests of whole runs share: the complaints and the summary
// that runs print, and a fixture that runs a table of small catalogues, each
// made afresh, and compares every printed line and the status.
#ifndef WORDS_TESTS_RUN_ROWS_H_
#define WORDS_TESTS_RUN_ROWS_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/fixtures.h"

namespace words {

inline const std::string kWordsEmpty =
    "words: retired-words lists no word \u2014 the check would pass on "
    "anything\n";
inline const std::string kModulesNotADirectory =
    "words: modules is not a directory \u2014 the check would pass on "
    "anything\n";
inline const std::string kLinesEmpty =
    "words: retired-lines lists no line \u2014 the check would pass on "
    "anything\n";

inline std::string clean(int words, int lines, int strings, int files) {
  return "words: " + std::to_string(words) + " retired words and " +
         std::to_string(lines) + " daemons' lines, none in the " +
         std::to_string(strings) + " strings of " + std::to_string(files) +
         " files\n";
}

class RunTest : public CatalogueTest {
 protected:
  struct Row {
    std::string name;
    std::function<void(RunTest&)> setup;
    int status;
    std::string out;  // "ROOT" stands for the catalogue's root
    std::string err;
  };

  void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      TearDown();
      SetUp();
      row.setup(*this);
      expectRun(
          {row.status, withRoot(row.out, dir()), withRoot(row.err, dir())});
    }
  }
};

}  // namespace words

#endif  // WORDS_TESTS_RUN_ROWS_H_
