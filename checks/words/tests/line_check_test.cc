// Unit tests of the daemon's-line check: both forms of a record's
// expression, what each finds, and the sorted finding lines of checkLines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/finding.h"
#include "check/text_checks.h"
#include "platform/quote.h"

namespace words {
namespace {

// Checks how a record of a daemon and a command becomes a regular expression, what that expression
// finds in a text, and which finding comes out. linePatternText gives the expression's source and
// linePattern the compiled form, whose matches and search run on sample texts; checkLines and
// findDaemonsLines then turn matches into printed lines and Finding values. The third field of a
// record picks the form: false accepts the command wherever it stands as a word of its own, true
// only at the head of a line or after a backtick, with an argument behind it. The records below
// are constants that the tests share.
const retiredLine kPush = {"trel-controller", "push", false};
const retiredLine kModule = {"trel-controller", "module", true};
const retiredLine kHandOver = {"qir-trel-host", "hand-over", false};

// The plain form bounds the command with [^\w-], so a hyphen counts as part of a word and "push-x"
// is not "push". The form with an argument ends in a single character that is neither white space
// nor a backtick: one such character is enough to show that an argument begins.
TEST(LineCheckTest, LinePatternTextHasBothForms) {
  struct Row {
    retiredLine line;
    std::string want;
  };
  // Unquoted, the dot in a.b would also match "axb", and c+d would ask for repeated c's and miss
  // the plus sign itself. The \s+ between daemon and command is not part of the quoted text and
  // stays an operator.
  const std::vector<Row> rows = {
      {kPush, R"((?:^|[^\w-])(trel-controller\s+push)(?:$|[^\w-]))"},
      {kModule,
       R"((?m)(?:^|`)[ \t]*(?:\$[ \t]*)?(trel-controller\s+module\s+[^\s`]))"},
      // Daemon and command are quoted whole.
      {{"a.b", "c+d", false}, R"((?:^|[^\w-])(a\.b\s+c\+d)(?:$|[^\w-]))"},
      {{"a$", "(x)", true},
       R"((?m)(?:^|`)[ \t]*(?:\$[ \t]*)?(a\$\s+\(x\)\s+[^\s`]))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line.daemon + " " + row.line.command);
    EXPECT_EQ(linePatternText(row.line), row.want);
    // The compiled pattern must report the same source, so what is checked of the text holds for
    // the expression that searches.
    EXPECT_EQ(linePattern(row.line).pattern(), row.want);
  }
}

// With (?m), ^ matches at the start of the text and after a line feed. A lone carriage return does
// not begin a line, so "a\rtrel-controller module x" is no match, while the same words after
// "a\nb\n" are one.
TEST(LineCheckTest, LinePatternFindsTheLineWhereItIsTyped) {
  struct Row {
    retiredLine line;
    std::string text;
    bool want;
  };
  // In "trel-controller pushed it" the "e" after "push" is a word character, so the closing bound
  // fails. In "trel-controller module \n`" the \s+ takes the blank and the line feed, and the
  // backtick that is left cannot start an argument. A stray byte \xff in the text serves as a
  // bound or as an argument, but in a record it makes the whole record match nothing.
  const std::vector<Row> rows = {
      {kPush, "run `trel-controller push laptop` after", true},
      {kPush, "trel-controller push", true},
      {kPush, "trel-controller\n  push", true},
      {kPush, "trel-controller pushed it", false},
      {kPush, "the trel-controller pushes", false},
      {kPush, "trel-controller-push", false},
      {kPush, "trel-controller push-x", false},
      {kPush,
       "x\xff"
       "trel-controller push\xff",
       true},
      // Case matters.
      {kPush, "Trel-controller push", false},
      {kPush, "trel-controller PUSH", false},
      {kModule, "`trel-controller module check modules/*/module.json`", true},
      {kModule, "run\n  $ trel-controller module check x", true},
      {kModule, "the trel-controller module is assigned", false},
      {kModule, "trel-controller module", false},
      {kModule, "`trel-controller module`", false},
      {kModule, "trel-controller module \n`", false},
      {kModule, "trel-controller MODULE x", false},
      // The "$" prompt: one, optional, with blanks and tabs round it.
      {kModule, "$trel-controller module x", true},
      {kModule, "\t$\t trel-controller module x", true},
      {kModule, "$ $ trel-controller module x", false},
      {kModule, "> trel-controller module x", false},
      {kModule, "see `  trel-controller module x`", true},
      // The argument may begin on the next line, and be any character.
      {kModule, "trel-controller module\nx", true},
      {kModule, "trel-controller\tmodule\r\n-x", true},
      {kModule, "trel-controller module \xff", true},
      // The head of a line, not just of the string.
      {kModule, "a\nb\ntrel-controller module x", true},
      {kModule, "a\rtrel-controller module x", false},
      {kHandOver, "`qir-trel-host hand-over /srv/x` at the machine", true},
      {kHandOver, "`qir node hand-over laptop /srv/x`", false},
      {{"trel-host", "hand-over", false}, "qir-trel-host hand-over", false},
      // A record that is not valid UTF-8 matches nothing.
      {{"trel\xff", "push", false}, "trel\xff push", false},
  };
  for (const Row& row : rows) {
    // The text is quoted because a raw line feed, tab or invalid byte would be hard to read in a
    // failure message.
    SCOPED_TRACE(row.line.daemon + " " + row.line.command + " on " +
                 quote(row.text));
    EXPECT_EQ(linePattern(row.line).matches(row.text), row.want);
  }
}

// The bounds and the prompt are matched but lie outside the capture group, so the span leaves out
// the backtick, the "$" and the indent. In the form with an argument it takes in the argument's
// first character.
TEST(LineCheckTest, TheFoundLineRunsFromTheDaemonToTheArgument) {
  struct Row {
    retiredLine line;
    std::string text;
    Span want;
  };
  // Spans are byte offsets with the end exclusive. In the first row "run `" takes 5 bytes and
  // "trel-controller push" 20, which gives 5 to 25. In the last row the daemon starts at 1, and 15
  // + 1 + 6 + 1 bytes plus the single byte \xff end at 25.
  const std::vector<Row> rows = {
      {kPush, "run `trel-controller push laptop`", {5, 25}},
      {kPush, "trel-controller\n  push", {0, 22}},
      {kModule, "  $ trel-controller module check", {4, 28}},
      {kModule, "`trel-controller module \xff`", {1, 25}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.text));
    const std::vector<Span> spans = linePattern(row.line).search(row.text);
    // Entry 0 is the whole match and entry 1 the capture group. The assertion stops the test here
    // when nothing matched, before spans[1] is read.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1], row.want);
  }
}

TEST(LineCheckTest, CheckLinesGivesOneSortedLinePerRecordAndText) {
  // Long enough that the excerpt is cut before the last x, so the second "trel-controller push" on
  // the next line does not show in it either.
  const std::string x60(60, 'x');
  struct Row {
    std::string name;
    std::vector<retiredLine> lines;
    std::vector<text> texts;
    std::vector<std::string> want;
  };
  // A finding names the command as the record lists it, with one blank, whatever white space the
  // text had; the excerpt also folds line breaks into single blanks. A record listed twice reports
  // its finding twice, since nothing removes duplicates.
  const std::vector<Row> rows = {
      {"the finding line",
       {kPush, kModule},
       {{"m/a.go", 3, "say\n`trel-controller push`"},
        {"m/b.go", 1, "the trel-controller module"}},
       {"m/a.go:4: `trel-controller push` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"say `trel-controller "
        "push`\""}},
      {"found across a line break, printed as listed",
       {kModule},
       {{"m/a.ts", 2, "run\n  trel-controller\n module\n x"}},
       {"m/a.ts:3: `trel-controller module` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"run trel-controller "
        "module x\""}},
      {"the first match of a text, line 0 kept",
       {kPush},
       {{"m/module.json", 0,
         "trel-controller push " + x60 + "\ntrel-controller push"}},
       {"m/module.json:0: `trel-controller push` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"trel-controller push "
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\""}},
      {"a record listed twice, line 10 before line 9",
       {kHandOver, kHandOver},
       {{"m/a.go", 9, "qir-trel-host hand-over"},
        {"m/a.go", 10, "`qir-trel-host hand-over x`"}},
       {"m/a.go:10: `qir-trel-host hand-over` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"`qir-trel-host hand-over "
        "x`\"",
        "m/a.go:10: `qir-trel-host hand-over` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"`qir-trel-host hand-over "
        "x`\"",
        "m/a.go:9: `qir-trel-host hand-over` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"qir-trel-host "
        "hand-over\"",
        "m/a.go:9: `qir-trel-host hand-over` is a daemon's line \u2014 the "
        "operator types "
        "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"qir-trel-host "
        "hand-over\""}},
      {"no lines", {}, {{"m/a.go", 1, "trel-controller push"}}, {}},
      {"no texts", {kPush, kModule}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both sides pass through quoteList, so a difference in blanks or special characters can be
    // seen in the failure message.
    EXPECT_EQ(quoteList(checkLines(row.lines, row.texts)), quoteList(row.want));
  }
}

// This looks at the finding before it is printed. The daemon and the command stay separate fields,
// so code that uses them need not take the message apart again.
TEST(LineCheckTest, AFindingCarriesTheDaemonAndTheCommand) {
  const Findings got =
      findDaemonsLines({kPush}, {{"m/a.go", 3, "say\n`trel-controller push`"}});
  ASSERT_EQ(got.size(), 1u);
  const Finding want = {
      FindingKind::kDaemonsLine,   "m/a.go", 4, "", "trel-controller", "push",
      "say `trel-controller push`"};
  EXPECT_EQ(got[0], want);
  // The same finding printed by findingLines must read exactly as the line that checkLines gives
  // for this text.
  EXPECT_EQ(findingLines(got.list)[0],
            "m/a.go:4: `trel-controller push` is a daemon's line \u2014 the "
            "operator types `qir \u2026` (kelda/hq ADR 0272) \u2014 in \"say "
            "`trel-controller push`\"");
}

}  // namespace
}  // namespace words
