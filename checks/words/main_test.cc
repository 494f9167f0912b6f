// The check's test program: run from checks/words of a catalogue, it runs
// four cases in order (the pattern of a retired word, the pattern of a
// daemon's line, the reader of retired-lines, and the whole check over the
// catalogue two directory levels up), prints its verdict and exits 0 when
// every case passed and 1 otherwise.
#include "main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "check/lists.h"
#include "check/text_checks.h"
#include "platform/fs.h"
#include "platform/quote.h"
#include "testing/runner.h"

namespace words {
namespace {

// The suite's name is the identity under which the build knows the check.
TEST(words, TestPatternMatchesTheWordAndItsPlural) {
  struct Case {
    std::string word;
    std::string text;
    bool want;
  };
  const std::vector<Case> cases = {
      {"control plane", "ask the control plane", true},
      {"control plane", "two control planes", true},
      {"control plane", "two control\n\tplanes", true},
      {"substrate", "the substrates", true},
      {"flavor", "flavors of a module", true},
      {"flavor", "flavored", false},
      {"node tools", "node toolsets", false},
      {"trel-console", "the trel-consoles", true},
      {"trel-console", "trel-console-x", false},
  };
  for (const Case& c : cases) {
    const bool got = pattern(c.word).matches(c.text);
    if (got != c.want) {
      ADD_FAILURE() << "pattern(" << quote(c.word) << ") on " << quote(c.text)
                    << " = " << boolText(got) << ", want " << boolText(c.want);
    }
  }
}

TEST(words, TestADaemonsLineIsFoundWhole) {
  const retiredLine push = {"trel-controller", "push", false};
  const retiredLine module = {"trel-controller", "module", true};
  const retiredLine handOver = {"qir-trel-host", "hand-over", false};
  struct Case {
    retiredLine line;
    std::string text;
    bool want;
  };
  const std::vector<Case> cases = {
      {push, "run `trel-controller push laptop` after", true},
      {push, "trel-controller push", true},
      {push, "trel-controller\n  push", true},
      {push, "trel-controller pushed it", false},
      {push, "the trel-controller pushes", false},
      {push, "trel-controller-push", false},
      {module, "`trel-controller module check modules/*/module.json`", true},
      {module, "run\n  $ trel-controller module check x", true},
      {module, "the trel-controller module is assigned", false},
      {module, "trel-controller module", false},
      {module, "`trel-controller module`", false},
      {handOver, "`qir-trel-host hand-over /srv/x` at the machine", true},
      {handOver, "`qir node hand-over laptop /srv/x`", false},
      {{"trel-host", "hand-over", false}, "qir-trel-host hand-over", false},
  };
  for (const Case& c : cases) {
    const bool got = linePattern(c.line).matches(c.text);
    if (got != c.want) {
      ADD_FAILURE() << c.line.daemon << " " << c.line.command << " on "
                    << quote(c.text) << " = " << boolText(got) << ", want "
                    << boolText(c.want);
    }
  }

  const std::vector<std::string> found =
      checkLines({push, module}, {{"m/a.go", 3, "say\n`trel-controller push`"},
                                  {"m/b.go", 1, "the trel-controller module"}});
  const std::vector<std::string> want = {
      "m/a.go:4: `trel-controller push` is a daemon's line \u2014 the "
      "operator types `qir \u2026` (kelda/hq ADR 0272) \u2014 in \"say "
      "`trel-controller push`\""};
  if (found != want) FAIL() << "found " << quoteList(found);
}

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

// Returns true iff `a` and `b` name the same directory (the same device and
// inode), as the system sees them now.
bool sameDirectory(const char* a, const char* b) {
  struct stat x;
  struct stat y;
  return ::stat(a, &x) == 0 && ::stat(b, &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

TEST(words, TestTheCatalogueHoldsNoRetiredWordAndNoDaemonsLine) {
  // The catalogue is the one two levels above the working directory only
  // when its checks/words is the working directory itself: a checks/words
  // that is a link to a directory of another tree would have "../.." name
  // that tree, and the check pass on a catalogue it never read.
  const bool before = sameDirectory(".", "../../checks/words");
  const int code = run("../..");
  if (code != 0) {
    FAIL() << "the check of the real catalogue exits " << code
           << " (see what it printed above)";
  }
  if (!before || !sameDirectory(".", "../../checks/words")) {
    FAIL() << "the working directory is not checks/words of the catalogue "
              "two levels up (../../checks/words is another directory, or "
              "none): the check read another catalogue than this one";
  }
}

}  // namespace
}  // namespace words

int main(int argc, char** argv) { return words::runTests(argc, argv); }
