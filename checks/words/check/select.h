// Which files of a catalogue's modules the check reads, and with which
// extractor, and which directories it never enters: one table of rules on
// names, looked at without touching the file system. Walking the tree is
// left to the driver.
#ifndef WORDS_CHECK_SELECT_H_
#define WORDS_CHECK_SELECT_H_

#include <array>
#include <string_view>

#include "extract/go_strings.h"
#include "extract/json_strings.h"
#include "extract/script_strings.h"
#include "extract/text.h"

namespace words {

// One rule on a file's own name (the last element of its path).
struct NameRule {
  enum class Test { kEndsWith, kContains, kIs };
  Test test;
  std::string_view text;
  // The extractor that reads a file the rule fits; null: not read.
  Extractor extract;
};

// The rules in the order in which they are tried; the first that fits a
// name decides, and a name that none fits is not read. Tests compare bytes,
// so case matters and nothing is matched by pattern.
inline constexpr std::array<NameRule, 8> kFileRules = {{
    // Test files are never read.
    {NameRule::Test::kEndsWith, "_test.go", nullptr},
    {NameRule::Test::kContains, ".test.", nullptr},
    {NameRule::Test::kContains, ".spec.", nullptr},
    {NameRule::Test::kEndsWith, ".go", goStrings},
    {NameRule::Test::kEndsWith, ".ts", scriptStrings},
    {NameRule::Test::kEndsWith, ".js", scriptStrings},
    {NameRule::Test::kEndsWith, ".mjs", scriptStrings},
    {NameRule::Test::kIs, "module.json", jsonStrings},
}};

// The names of directories that hold no code a module ships: never entered,
// wherever they stand below modules/ (modules/ itself always is).
inline constexpr std::array<std::string_view, 7> kSkippedDirs = {
    ".git", "dist", "test", "tests", "vendor", "testdata", "node_modules"};

// Returns the extractor that the first fitting rule of kFileRules names for
// a file called `name`, or null when the file is not read.
// Example: extractorFor("a.d.ts") == scriptStrings;
//          extractorFor("a.test.ts") == nullptr
Extractor extractorFor(std::string_view name);

// Returns true iff a directory called `name` is one of kSkippedDirs.
bool isSkippedDir(std::string_view name);

}  // namespace words

#endif  // WORDS_CHECK_SELECT_H_
