// The fingerprint of a finding follows what it found, not where: moving
// lines above a finding keeps it, and any field of its recipe changes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/check.h"
#include "testing/fixtures.h"

namespace words {
namespace {

class FingerprintTest : public CatalogueTest {
 protected:
  // The fingerprint of the one finding of a catalogue whose only module
  // file is `rel` holding `src`.
  std::uint64_t fingerprintOfOnly(const std::string& rel,
                                  const std::string& src) {
    write(rel, src);
    const Outcome outcome = evaluate(dir());
    EXPECT_EQ(std::remove(at(rel).c_str()), 0);
    if (outcome.findings.size() != 1) {
      ADD_FAILURE() << "findings: " << outcome.findings.size();
      return 0;
    }
    return outcome.findings[0].fingerprint;
  }
};

TEST_F(FingerprintTest, MovedLinesKeepItAndEveryFieldChangesIt) {
  const std::uint64_t base =
      fingerprintOfOnly("modules/m/a.js", "'a flavor here'\n");
  struct Row {
    const char* name;
    std::string rel;
    std::string src;
    bool same;
  };
  const std::vector<Row> rows = {
      {"lines added above", "modules/m/a.js", "\n\nx = 1;\n'a flavor here'\n",
       true},
      {"moved along its line", "modules/m/a.js", "f(  'a flavor here')\n",
       true},
      {"another file", "modules/m/b.js", "'a flavor here'\n", false},
      {"the found text in capitals", "modules/m/a.js", "'a FLAVOR here'\n",
       false},
      {"the plural", "modules/m/a.js", "'a flavors here'\n", false},
      {"another excerpt", "modules/m/a.js", "'a flavor there'\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::uint64_t got = fingerprintOfOnly(row.rel, row.src);
    EXPECT_EQ(got == base, row.same) << std::hex << got << " " << base;
  }
}

}  // namespace
}  // namespace words
