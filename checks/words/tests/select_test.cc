// Unit tests of which names the check reads, with which extractor, and which
// directories it never enters.
#include "check/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace words {
namespace {

// Asks two functions about bare names, so no file or directory has to exist. Extractors are
// compared as pointers, which shows the one chosen without running it. The ending decides, in
// exact case, and a test marker depends on the language: a_test.go is left out, while a_test.ts is
// read and a.test.ts is not.
TEST(SelectTest, EachNameGoesToOneExtractorOrNone) {
  struct Row {
    std::string name;
    // A null pointer means that the file is not read.
    Extractor want;
  };
  const std::vector<Row> rows = {
      {"main.go", goStrings},
      {"a_test.go", nullptr},
      {"a_test.go.go", goStrings},
      {"x.GO", nullptr},
      {"go", nullptr},
      {".go", goStrings},
      {"panel.ts", scriptStrings},
      {"a.d.ts", scriptStrings},
      {"a_test.ts", scriptStrings},
      {"a.test.ts", nullptr},
      {"b.spec.mjs", nullptr},
      {"a.test.go", nullptr},
      {"x.spec.json", nullptr},
      {"beacon.js", scriptStrings},
      {".eslintrc.js", scriptStrings},
      {"page.mjs", scriptStrings},
      {"page.cjs", nullptr},
      {"a.tsx", nullptr},
      {"a.JS", nullptr},
      {"module.json", jsonStrings},
      {"Module.json", nullptr},
      {"module.json5", nullptr},
      {"my-module.json", nullptr},
      {"README.md", nullptr},
      {"", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(extractorFor(row.name), row.want);
  }
}

// The whole name must match, byte for byte: "Test", "tests2" and "dist" with a blank behind it are
// all entered.
TEST(SelectTest, OnlyTheListedDirectoriesAreSkipped) {
  struct Row {
    std::string name;
    bool skipped;
  };
  const std::vector<Row> rows = {
      {".git", true},         {"dist", true},     {"test", true},
      {"tests", true},        {"vendor", true},   {"testdata", true},
      {"node_modules", true}, {"modules", false}, {"Test", false},
      {"build", false},       {"tests2", false},  {".cache", false},
      {"vendors", false},     {"dist ", false},   {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(isSkippedDir(row.name), row.skipped);
  }
}

}  // namespace
}  // namespace words
