// The rules of select.h applied to one name.
#include "check/select.h"

#include <algorithm>

namespace words {

namespace {

bool fits(const NameRule& rule, std::string_view name) {
  switch (rule.test) {
    case NameRule::Test::kEndsWith:
      return name.ends_with(rule.text);
    case NameRule::Test::kContains:
      return name.find(rule.text) != std::string_view::npos;
    case NameRule::Test::kIs:
      return name == rule.text;
  }
  // Reached only when the test is none of the enumerators; such a rule fits nothing.
  return false;
}

}  // namespace

Extractor extractorFor(std::string_view name) {
  for (const NameRule& rule : kFileRules) {
    // Returns even when the extractor is null: "a_test.go" stops at "_test.go" and never reaches
    // ".go", which fits it too.
    if (fits(rule, name)) return rule.extract;
  }
  return nullptr;
}

bool isSkippedDir(std::string_view name) {
  // Whole names are compared, so "vendor2" is not skipped.
  return std::find(kSkippedDirs.begin(), kSkippedDirs.end(), name) !=
         kSkippedDirs.end();
}

}  // namespace words
