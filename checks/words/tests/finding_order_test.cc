// The order of findings: sortFindings against the plain way, a stable sort
// of their finding lines as strings, over the cases where comparing the
// parts of a line could go wrong, and over random findings of those parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/outcome.h"

namespace words {
namespace {

// The findings in the order of their lines as strings; equal lines keep
// the order they came in.
std::vector<Finding> sortedByLines(std::vector<Finding> findings) {
  // Indices are sorted instead of the findings, so the line text is built once and each finding
  // can still be fetched by the index of its line. This needs findingLines to give one line per
  // finding, in the same order.
  std::vector<std::size_t> order(findings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::vector<std::string> lines = findingLines(findings);
  // Stability matters here: an unstable sort could swap indices whose lines are equal, and the
  // reference order would then be arbitrary for them.
  std::stable_sort(
      order.begin(), order.end(),
      [&](std::size_t a, std::size_t b) { return lines[a] < lines[b]; });
  std::vector<Finding> sorted;
  for (const std::size_t i : order) sorted.push_back(findings[i]);
  return sorted;
}

// A retired word's finding; `tag` tells equal lines apart.
Finding wordAt(std::string_view file, std::int64_t line, std::string_view word,
               std::string_view excerpt, std::uint64_t tag = 0) {
  Finding f;
  f.file = file;
  f.line = line;
  f.word = word;
  f.excerpt = excerpt;
  f.fingerprint = tag;
  return f;
}

// Takes no tag, so findings built here with the same arguments are identical; a caller that must
// tell them apart sets the fingerprint afterwards.
Finding daemonAt(std::string_view file, std::int64_t line,
                 std::string_view daemon, std::string_view command,
                 std::string_view excerpt) {
  Finding f;
  f.kind = FindingKind::kDaemonsLine;
  f.file = file;
  f.line = line;
  f.daemon = daemon;
  f.command = command;
  f.excerpt = excerpt;
  return f;
}

TEST(FindingOrderTest, FindingsSortAsTheirLines) {
  struct Row {
    const char* name;
    std::vector<Finding> findings;
  };
  const std::vector<Row> rows = {
      {"line 10 before line 9 (bytes, not numbers)",
       {wordAt("m/a", 9, "w", "x"), wordAt("m/a", 10, "w", "x"),
        wordAt("m/a", 1, "w", "x"), wordAt("m/a", 0, "w", "x")}},
      {"a file named as another and a colon",
       {wordAt("m/a:1", 5, "w", "x"), wordAt("m/a", 10, "w", "x"),
        wordAt("m/a", 1, "w", "x"), wordAt("m/a:", 1, "w", "x"),
        wordAt("m/a:10", 1, "w", "x"), wordAt("m/a", 2, "w", "x")}},
      {"a file whose name begins another's",
       {wordAt("m/ab", 1, "w", "x"), wordAt("m/a", 2, "w", "x"),
        wordAt("m/a.go", 1, "w", "x"), wordAt("m/a/b", 1, "w", "x")}},
      {"names as escaped: a control shown as \\x01",
       {wordAt("m/a\x01", 1, "w", "x"), wordAt("m/a\\", 1, "w", "x"),
        wordAt("m/a[", 1, "w", "x"), wordAt("m/a\xff", 1, "w", "x"),
        wordAt("m/\xc3\xa9", 1, "w", "x"), wordAt("m/a", 1, "w", "x")}},
      {"one line: by the quoted word, then the quoted excerpt",
       {wordAt("m/a", 3, "w", "b\"c"), wordAt("m/a", 3, "w", "b\nc"),
        wordAt("m/a", 3, "v w", "z"), wordAt("m/a", 3, "w", "b c"),
        wordAt("m/a", 3, "w\x01", "a"), wordAt("m/a", 3, "w", "")}},
      {"equal lines keep their order",
       {wordAt("m/b", 1, "w", "x", 1), wordAt("m/a", 1, "w", "x", 2),
        wordAt("m/b", 1, "w", "x", 3), wordAt("m/a", 1, "w", "x", 4)}},
      {"daemons' lines",
       {daemonAt("m/a", 2, "d", "push", "x"),
        daemonAt("m/a", 2, "d", "pull", "x"),
        daemonAt("m/a", 2, "d-x", "a", "x"),
        daemonAt("m/a", 11, "d", "a", "x")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // sortFindings works in place, so it gets a copy; the reference sort needs the findings in
    // their first order.
    std::vector<Finding> got = row.findings;
    sortFindings(got);
    // Comparing lines checks the order but cannot show whether equal lines changed places; the
    // comparison of whole findings below is there for that.
    EXPECT_EQ(findingLines(got), findingLines(sortedByLines(row.findings)));
    EXPECT_EQ(got, sortedByLines(row.findings));
  }
}

TEST(FindingOrderTest, RandomFindingsSortAsTheirLines) {
  // The pools are small so that files, line numbers and texts often coincide, which pushes the
  // comparison on to the later parts of a line.
  const std::vector<std::string_view> files = {
      "m/a", "m/a:1", "m/a:", "m/a\x01", "m/b", "m/a:10", "m/\xc3\xa9"};
  const std::vector<std::string_view> texts = {"w",  "w s",          "",  "\"",
                                               "\n", "\xe2\x80\xa8", "ab"};
  // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
  std::mt19937 random(7);
  const auto pick = [&](const std::vector<std::string_view>& from) {
    return from[random() % from.size()];
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<Finding> findings;
    // Even rounds hold only words and odd rounds only daemons' lines; the two kinds are never
    // mixed in one list.
    const bool daemons = round % 2 == 1;
    // From 0 to 39 findings, so an empty list can come up too.
    const std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t line =
          std::vector<std::int64_t>{0, 1, 2, 9, 10, 19, 100}[random() % 7];
      // The order in which the pick calls among the arguments run is unspecified in C++, so
      // another compiler may build different findings from the same seed.
      findings.push_back(
          daemons ? daemonAt(pick(files), line, pick(texts), pick(texts),
                             pick(texts))
                  : wordAt(pick(files), line, pick(texts), pick(texts), i));
      // The index marks each finding of the round, daemons' included, so a swap of equal lines can
      // be seen.
      findings.back().fingerprint = i;
    }
    SCOPED_TRACE(round);
    std::vector<Finding> got = findings;
    sortFindings(got);
    ASSERT_EQ(got, sortedByLines(findings));
  }
}

}  // namespace
}  // namespace words
