// The check's test program: run from checks/words of a catalogue, it runs
// four cases in order (the pattern of a retired word, the pattern of a
// daemon's line, the reader of retired-lines, and the whole check over the
// catalogue two directory levels up), prints its verdict and exits 0 when
// every case passed and 1 otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists.h"
#include "main.h"
#include "platform/fs.h"
#include "platform/quote.h"
#include "platform/runner.h"

namespace words {
namespace {

// The suite's name is the identity under which the build knows the check.
TEST(words, TestRetiredLinesAreReadAsDaemonAndCommand) {
  auto [dir, dirErr] = caseTempDir();
  if (dirErr) FAIL() << dirErr.message();
  const std::string path = dir + "/retired-lines";

  if (Error err = writeFile(path,
                            "# the list\n"
                            "trel-controller push\n"
                            "trel-controller module \u2026\n"
                            "\n"
                            "qir-trel-host hand-over\n",
                            0644)) {
    FAIL() << err.message();
  }
  auto [lines, err] = readLines(path);
  const std::vector<retiredLine> want = {
      {"trel-controller", "push", false},
      {"trel-controller", "module", true},
      {"qir-trel-host", "hand-over", false},
  };
  if (err || lines != want) {
    FAIL() << "read " << formatLines(lines) << ", " << errorText(err);
  }

  if (Error writeErr = writeFile(path, "trel-controller\n", 0644)) {
    FAIL() << writeErr.message();
  }
  if (!readLines(path).err) FAIL() << "a line with no command was read";
}

TEST(words, TestTheCatalogueHoldsNoRetiredWordAndNoDaemonsLine) {
  const int code = run("../..");
  if (code != 0) {
    FAIL() << "the check of the real catalogue exits " << code
           << " (see what it printed above)";
  }
}

}  // namespace
}  // namespace words

int main(int argc, char** argv) { return words::runTests(argc, argv); }
