// Helpers shared by the unit tests: a fixture that builds small catalogues
// in a fresh directory, and ways to run the check and the words command and
// capture all they say.
#ifndef WORDS_TESTING_FIXTURES_H_
#define WORDS_TESTING_FIXTURES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "report/report.h"
#include "testing/run_output.h"

namespace words {

// A record as a table of an extractor's test gives it: its line and value.
struct Record {
  std::int64_t line;
  std::string s;
};

// Shows records one a line as "LINE: %q", so that a mismatch shows every
// byte of both lists. A text whose file is not `rel` also shows its file.
std::string showRecords(const std::vector<Record>& records);
std::string showRecords(const std::vector<text>& texts, std::string_view rel);

// Runs the check over `root` and captures both streams.
RunOutput runCheck(std::string_view root);

// Runs the words command in this process with `args`, as `tool`, and
// captures both streams.
RunOutput runWords(const std::vector<std::string>& args, const ToolInfo& tool);

// Replaces each "ROOT" in `s` with `root`.
std::string withRoot(std::string s, const std::string& root);

// Each test gets a fresh directory, removed with its content afterwards.
class TempDirTest : public testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // The fresh directory's path.
  const std::string& dir() const { return dir_; }
  // Returns dir() joined with `rel`.
  std::string at(std::string_view rel) const;
  // Writes `content` to dir()/rel, making the directories above it.
  void write(std::string_view rel, std::string_view content);
  // Makes the directory dir()/rel and those above it.
  void makeDir(std::string_view rel);
  // Makes dir()/rel a symbolic link to `target`.
  void link(std::string_view target, std::string_view rel);

 private:
  std::string dir_;
};

// A catalogue in the fresh directory: sound lists and an empty modules/.
class CatalogueTest : public TempDirTest {
 public:
  void SetUp() override;
  // Runs the check over the catalogue.
  RunOutput runHere() { return runCheck(dir()); }
  // Expects the whole output and the status of a run.
  void expectRun(const RunOutput& want);
};

}  // namespace words

#endif  // WORDS_TESTING_FIXTURES_H_
