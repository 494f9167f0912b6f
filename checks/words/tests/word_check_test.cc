// Unit tests of the retired-word check: the expression of a word, what it
// finds and where the found word lies, the line of a match, the excerpt,
// and the sorted finding lines of check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/finding.h"
#include "check/text_checks.h"
#include "platform/quote.h"

namespace words {
namespace {

// Compares the built expression as exact text, so a change in how fields are split, quoted or
// joined fails here even where it would leave the matches the same.
TEST(WordCheckTest, PatternTextIsBuiltFromTheQuotedFields) {
  struct Row {
    std::string word;
    std::string want;
  };
  // Each expected text holds one capturing group, the word with its optional ending. The
  // boundaries on both sides are non-capturing, so the found span can leave them out.
  const std::vector<Row> rows = {
      {"control plane",
       R"((?i)(?:^|[^\w-])(control\s+plane(?:e?s)?)(?:$|[^\w-]))"},
      {"flavor", R"((?i)(?:^|[^\w-])(flavor(?:e?s)?)(?:$|[^\w-]))"},
      // Fields split at runs of Unicode white space, none at the ends.
      {" node\u00a0\t tools\u3000",
       R"((?i)(?:^|[^\w-])(node\s+tools(?:e?s)?)(?:$|[^\w-]))"},
      // Hyphens and bytes outside ASCII stay; the fourteen characters get a
      // backslash.
      {"trel-console \u00e9t\u00e9",
       R"((?i)(?:^|[^\w-])(trel-console\s+été(?:e?s)?)(?:$|[^\w-]))"},
      {R"(a.b c++ (x|y) [z]{2} ^$\)",
       R"((?i)(?:^|[^\w-])(a\.b\s+c\+\+\s+\(x\|y\)\s+\[z\]\{2\}\s+\^\$\\(?:e?s)?)(?:$|[^\w-]))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.word));
    EXPECT_EQ(patternText(row.word), row.want);
    // The compiled expression must report the very text that patternText gives, so the two
    // functions cannot drift apart.
    EXPECT_EQ(pattern(row.word).pattern(), row.want);
  }
}

// Runs the compiled expressions on real strings. A word counts only when neither neighbour is a
// word character or a hyphen, so "flavor." matches while "flavor-x" and "flavored" do not.
TEST(WordCheckTest, PatternFindsTheWordStandingWhole) {
  struct Row {
    std::string word;
    std::string text;
    bool want;
  };
  // White space is treated differently on the two sides: a no-break space splits a retired word
  // into fields, yet in a text it does not join "control" to "plane", because there only the
  // expression's \s+ decides. The ending e?s is optional as a whole and in its "e", so "boxes" and
  // "boxs" both match, but "boxen" leaves a word character where a boundary must stand.
  const std::vector<Row> rows = {
      {"control plane", "ask the control plane", true},
      {"control plane", "two control planes", true},
      {"control plane", "two control\n\tplanes", true},
      {"control plane", "control\r\n \fplane", true},
      {"control plane", "control\u00a0plane", false},
      {"control plane", "control\vplane", false},
      {"control plane", "control\u3000plane", false},
      {"control plane", "control-plane", false},
      {"control plane", "the -control plane", false},
      {"control plane", "THE CONTROL PLANES", true},
      {"control plane", "a Control Plane", true},
      {"substrate", "the substrates", true},
      {"flavor", "flavors of a module", true},
      {"flavor", "flavored", false},
      {"flavor", "flavor1", false},
      {"flavor", "flavor_x", false},
      {"flavor", "flavor-x", false},
      {"flavor", "x-flavor", false},
      {"flavor", "flavor.", true},
      {"flavor", "a\nflavor\n", true},
      {"node tools", "node toolsets", false},
      {"trel-console", "the trel-consoles", true},
      {"trel-console", "trel-console-x", false},
      {"trel-console", "trel consoles", false},
      {"box", "two boxes", true},
      {"box", "two boxs", true},
      {"box", "two boxen", false},
      // A letter outside ASCII is a boundary; under (?i) the long s and the
      // Kelvin sign are word characters, and fold to s and k.
      {"flavor", "\u00e9flavors\u00e9", true},
      {"flavor",
       "\u017f"
       "flavor",
       false},
      {"flavor", "flavor\u212a", false},
      {"flavor",
       "\u212a"
       "flavor",
       false},
      {"flavor", "flavor\u017f", true},  // the long s is the plural ending
      {"kelvin",
       "\u212a"
       "ELVIN",
       true},
      {"substrate", "\u017fubstrates", true},
      // A byte that is not valid UTF-8 is a boundary.
      {"control plane",
       "x\xff"
       "control plane",
       true},
      {"control plane", "control plane\xff", true},
      {"flavor",
       "\xe2\x80"
       "flavor\xc3",
       true},
      // A retired word that holds U+FFFD finds an invalid byte.
      {"x\uFFFDy", "x\xffy", true},
      // Quoted characters stand for themselves.
      {"c++", "use c++ here", true},
      {"c++", "use ccc here", false},
      {"a.b", "axb", false},
      // A word that is not valid UTF-8 matches nothing.
      {"fl\xff"
       "avor",
       "fl\xff"
       "avor",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.word) + " on " + quote(row.text));
    EXPECT_EQ(pattern(row.word).matches(row.text), row.want);
  }
}

// Spans are byte offsets with the end excluded. They cover the word and its plural ending but not
// the boundary character that the expression consumes on either side.
TEST(WordCheckTest, TheFoundWordIsTheWordAsWrittenWithItsEnding) {
  struct Row {
    std::string word;
    std::string text;
    Span want;
  };
  // In "two control planes." the word starts at byte 4 and is 14 bytes long, which gives {4, 18}
  // without the full stop. The Kelvin sign takes three bytes in UTF-8, so with "elvin" after it
  // the span ends at 8, not 6.
  const std::vector<Row> rows = {
      {"control plane", "two control planes.", {4, 18}},
      {"control plane", "two control\n\tplanes", {4, 19}},
      {"box", "two boxes", {4, 9}},
      {"flavor", "flavor", {0, 6}},
      {"flavor",
       "x\xff"
       "flavors",
       {2, 9}},
      {"kelvin",
       "\u212a"
       "elvin",
       {0, 8}},
      // The first match wins, even when a later one is longer.
      {"flavor", "a flavor, two flavors", {2, 8}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.word) + " on " + quote(row.text));
    const std::vector<Span> spans = pattern(row.word).search(row.text);
    // Two spans are expected, the whole match and the one capturing group. The assertion ends the
    // test before the lines below could index a missing element.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1].begin, row.want.begin);
    EXPECT_EQ(spans[1].end, row.want.end);
  }
}

// The line of a match is the text's own line plus the line feeds that stand before the match's
// first byte.
TEST(WordCheckTest, LineOfAMatchCountsLineFeedsBeforeIt) {
  struct Row {
    std::int64_t line;
    std::string s;
    std::int64_t at;
    std::int64_t want;
  };
  const std::vector<Row> rows = {
      {7, "a\nb\ncontrol plane", 4, 9},
      {7, "control\nplane\n", 0, 7},
      {7, "\r\ra", 2, 7},
      {0, "\n\nx", 2, 0},
      {1, "\n", 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.s) + " at " + std::to_string(row.at));
    EXPECT_EQ(lineOfMatch(row.line, row.s, row.at), row.want);
  }
}

// Checks the lines computed for a whole list of matches against lineOfMatch called for each one,
// so both ways must agree for sorted, unsorted and repeated offsets.
TEST(WordCheckTest, LinesOfMatchesAreEachMatchsLineInOnePass) {
  struct Row {
    std::string name;
    std::int64_t line;
    std::string s;
    std::vector<std::int64_t> begins;  // of the found parts, in any order
  };
  const std::vector<Row> rows = {
      {"none", 3, "a\nb", {}},
      {"in order", 3, "a\nb\n\nc\nd", {0, 2, 5, 7}},
      {"out of order", 3, "a\nb\n\nc\nd", {7, 0, 5, 2}},
      {"twice at one byte", 1, "\n\nx", {2, 2}},
      {"at the end", 1, "x\n", {2}},
      {"line unknown", 0, "\n\nx", {2, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Match> found;
    for (const std::int64_t b : row.begins) {
      // An empty span is enough here, since the expected line depends only on where the match
      // begins.
      found.push_back({FindingKind::kRetiredWord, 0, {b, b}});
    }
    const std::vector<std::int64_t> got =
        linesOfMatches(row.line, row.s, found);
    ASSERT_EQ(got.size(), found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
      // Results are compared by index: each line must stand at the position of its match in the
      // list, not in order of offset.
      EXPECT_EQ(got[k], lineOfMatch(row.line, row.s, row.begins[k]))
          << "match " << k;
    }
  }
}

// The window reaches 50 bytes to either side of the found part and is cut at the string's ends.
// Runs of white space inside it become one space, and those at its edges vanish.
TEST(WordCheckTest, ExcerptIsTheWindowWithItsWhiteSpaceSqueezed) {
  // Sixty bytes overrun the reach of 50, so the cut is visible. Forty-nine leave one byte of
  // reach, which makes the window's edge fall inside the three-byte em dash.
  const std::string a60(60, 'a'), b60(60, 'b'), x49(49, 'x');
  struct Row {
    std::string name;
    std::string s;
    std::int64_t from, to;
    std::string want;
  };
  // With "WORD" at bytes 60 to 64 the window runs from 10 to 114, which keeps 50 letters on each
  // side. The window counts bytes, not characters, so a cut em dash leaves a stray byte in the
  // excerpt. A lone \x85 is an invalid byte and is kept, while \xc2\x85 encodes a white space
  // character and is squeezed.
  const std::vector<Row> rows = {
      {"short string whole", "  the\t\ncontrol \u00a0plane\u2003 ", 6, 19,
       "the control plane"},
      {"window inside", a60 + "WORD" + b60, 60, 64,
       std::string(50, 'a') + "WORD" + std::string(50, 'b')},
      {"starts at 0 from offset 50", a60.substr(0, 50) + "WORD", 50, 54,
       a60.substr(0, 50) + "WORD"},
      {"starts at 1 from offset 51", a60.substr(0, 51) + "WORD", 51, 55,
       a60.substr(0, 50) + "WORD"},
      {"ends at the end", "WORD" + b60.substr(0, 50), 0, 4,
       "WORD" + b60.substr(0, 50)},
      {"ends 50 bytes after", "WORD" + b60, 0, 4, "WORD" + b60.substr(0, 50)},
      {"cut after an em dash's first byte", "word" + x49 + "\u2014tail", 0, 4,
       "word" + x49 + "\xe2"},
      {"cut before an em dash's last byte", "\u2014" + x49 + "word", 52, 56,
       "\x94" + x49 + "word"},
      {"white space at the window's edge dropped", "x " + a60 + "y", 51, 52,
       a60 + "y"},
      {"an invalid byte is not white space",
       "a\x85"
       "b \xc2\x85 c",
       0, 1,
       "a\x85"
       "b c"},
      {"empty range at the end", "ab", 2, 2, "ab"},
      {"empty string", "", 0, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both sides are quoted so that stray bytes and control characters stay readable when a row
    // fails.
    EXPECT_EQ(quote(excerpt(row.s, row.from, row.to)), quote(row.want));
  }
}

// Covers the whole path from words and texts to printed lines: at most one line for each listed
// word and text, in the byte order of the finished lines.
TEST(WordCheckTest, CheckGivesOneSortedLinePerWordAndText) {
  const std::string x60(60, 'x');
  struct Row {
    std::string name;
    std::vector<std::string> words;
    std::vector<text> texts;
    std::vector<std::string> want;
  };
  // Sorting the finished text puts "m/a.go:10" before "m/a.go:2", because "1" is less than "2";
  // line numbers are not compared as numbers. In the row with two occurrences the match ends at
  // byte 13, so the excerpt stops at byte 63: 14 bytes up to the space, then 49 of the x's.
  const std::vector<Row> rows = {
      {"the finding line",
       {"control plane"},
       {{"modules/relay/ui/panel.ts", 12, "the control plane"}},
       {"modules/relay/ui/panel.ts:12: \"control plane\" is retired \u2014 in "
        "\"the control plane\""}},
      {"the first of two occurrences",
       {"control plane"},
       {{"m/a.go", 7, "Control Plane " + x60 + "\n\ncontrol planes"}},
       {"m/a.go:7: \"control plane\" is retired \u2014 in \"Control Plane " +
        x60.substr(0, 49) + "\""}},
      {"line feeds before the word",
       {"flavor"},
       {{"m/a.go", 7, "a\nb\nflavors"}},
       {"m/a.go:9: \"flavor\" is retired \u2014 in \"a b flavors\""}},
      {"a line feed inside the found word",
       {"control plane"},
       {{"m/a.go", 7, "control\nplane"}},
       {"m/a.go:7: \"control plane\" is retired \u2014 in \"control plane\""}},
      {"line 0 stays 0",
       {"flavor"},
       {{"m/module.json", 0, "\n\nflavor"}},
       {"m/module.json:0: \"flavor\" is retired \u2014 in \"flavor\""}},
      {"invalid bytes quoted in the excerpt",
       {"control plane"},
       {{"m/a.go", 1,
         "x\xff"
         "control plane"}},
       {"m/a.go:1: \"control plane\" is retired \u2014 in "
        "\"x\\xffcontrol plane\""}},
      {"a word listed twice",
       {"flavor", "flavor"},
       {{"m/a.go", 1, "flavor"}},
       {"m/a.go:1: \"flavor\" is retired \u2014 in \"flavor\"",
        "m/a.go:1: \"flavor\" is retired \u2014 in \"flavor\""}},
      {"line 10 before line 9, words interleaved",
       {"flavor", "control plane"},
       {{"m/a.go", 9, "flavor"},
        {"m/a.go", 10, "control plane"},
        {"m/a.go", 2, "flavor"},
        {"m/a.go", 3, "control plane"}},
       {"m/a.go:10: \"control plane\" is retired \u2014 in \"control plane\"",
        "m/a.go:2: \"flavor\" is retired \u2014 in \"flavor\"",
        "m/a.go:3: \"control plane\" is retired \u2014 in \"control plane\"",
        "m/a.go:9: \"flavor\" is retired \u2014 in \"flavor\""}},
      {"bytes compared unsigned",
       {"flavor"},
       {{"m/\u00e9.go", 1, "flavor"}, {"m/z.go", 1, "flavor"}},
       {"m/z.go:1: \"flavor\" is retired \u2014 in \"flavor\"",
        "m/\u00e9.go:1: \"flavor\" is retired \u2014 in \"flavor\""}},
      {"a text without the word", {"flavor"}, {{"m/a.go", 1, "flavored"}}, {}},
      {"no words", {}, {{"m/a.go", 1, "flavor"}}, {}},
      {"no texts", {"flavor"}, {}, {}},
      {"a word that is not valid UTF-8",
       {"fl\xff"},
       {{"m/a.go", 1, "fl\xff"}},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Order and duplicates count in this comparison, so a word listed twice must yield its line
    // twice.
    EXPECT_EQ(quoteList(check(row.words, row.texts)), quoteList(row.want));
  }
}

// Looks at the finding's separate fields as well as its printed line.
TEST(WordCheckTest, AFindingCarriesWhatItFound) {
  const Findings got = findRetiredWords(
      {"control plane"}, {{"m/a.ts", 4, "say\nthe  control planes"}});
  ASSERT_EQ(got.size(), 1u);
  const Finding want = {FindingKind::kRetiredWord, "m/a.ts", 5,
                        "control plane",           "",       "",
                        "say the control planes"};
  EXPECT_EQ(got[0], want);
  EXPECT_EQ(findingLines(got.list)[0],
            "m/a.ts:5: \"control plane\" is retired \u2014 in \"say the "
            "control planes\"");
}

}  // namespace
}  // namespace words
