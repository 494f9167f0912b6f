// Unit tests of the escapes in what the check prints: every control that
// could end, forge or hide a line is escaped, everything else stands, and
// a string quoted by quote() passes unchanged.
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/fault_lines.h"
#include "platform/quote.h"

namespace words {
namespace {

// Compares printed text with hand-written expectations, first for the escaping function alone,
// then for whole lines built from hostile names, words and errors. The two tests belong together:
// the first shows that quoted text passes through escaping unchanged, and the second relies on
// that where a message holding a quoted entry is put into a fault line.
TEST(MessagesTest, EscapeControlsEscapesWhatCouldEndForgeOrHideALine) {
  struct Row {
    std::string name;
    std::string s;
    std::string want;
  };
  const std::vector<Row> rows = {
      {"nothing to escape", "modules/a b/caf\u00e9.ts",
       "modules/a b/caf\u00e9.ts"},
      {"every byte below 0x20", std::string("\0\a\b\t\n\v\f\r\x1b\x1f", 10),
       R"(\x00\x07\x08\x09\x0a\x0b\x0c\x0d\x1b\x1f)"},
      {"DEL but not the space", "a\x7f b", R"(a\x7f b)"},
      {"a terminal's title and clear", "\x1b]0;x\a\x1b[2J",
       R"(\x1b]0;x\x07\x1b[2J)"},
      {"the C1 controls at both ends", "\u0080\u0085\u009f",
       R"(\u0080\u0085\u009f)"},
      {"the characters round the C1 controls", "\u007e\u00a0\u00ad",
       "\u007e\u00a0\u00ad"},
      {"the bidirectional controls",
       "\u061c\u200e\u200f\u202a\u202e\u2066\u2069",
       R"(\u061c\u200e\u200f\u202a\u202e\u2066\u2069)"},
      {"the separators and the invisible ones",
       "\u2028\u2029\u200b\u200c\u200d\u2060\ufeff",
       R"(\u2028\u2029\u200b\u200c\u200d\u2060\ufeff)"},
      {"their neighbours",
       "\u061b\u200a\u2010\u2027\u202f\u2061\u2065\u206a\ufefe",
       "\u061b\u200a\u2010\u2027\u202f\u2061\u2065\u206a\ufefe"},
      {"the long dash and the ellipsis", "a \u2014 b \u2026",
       "a \u2014 b \u2026"},
      {"bytes that are not UTF-8, each on its own",
       "a\xff\xc2\xe2\x80"
       "b\xed\xa0\x80",
       R"(a\xff\xc2\xe2\x80b\xed\xa0\x80)"},
      {"a cut C1 control, then a line feed", "\xc2\n", R"(\xc2\x0a)"},
      {"backslashes stand", R"(a\x0a\u202e)", R"(a\x0a\u202e)"},
  };
  for (const Row& row : rows) {
    // The trace takes the name, because the string itself may hold raw terminal controls.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(escapeControls(row.s), row.want);
    // What quote() makes holds no such control: it comes back unchanged.
    EXPECT_EQ(escapeControls(quote(row.s)), quote(row.s));
  }
}

// The lines come from several functions with different arguments, so a row holds the finished line
// and not its input. They are all built while the table is filled, before the loop sets a trace.
TEST(MessagesTest, LinesEscapeWhatTheyTakeFromOutside) {
  struct Row {
    std::string name;
    std::string got;
    std::string want;
  };
  // A file name is escaped, giving `\x0a` for a line feed, while a word or excerpt is quoted,
  // giving `\n`. The root `./r/` is printed as `r/`, both before the file's name and inside the
  // error's own text. An empty root is shown as `.` in the catalogue line but adds nothing before
  // a file's name. The trailing `true` in a fault selects the catalogue line; the list fault above
  // it, without that flag, prints only its error.
  const std::vector<Row> rows = {
      {"a finding's file", wordFindingLine("m/a\n.ts", 2, "w\n", "x\ny"),
       "m/a\\x0a.ts:2: \"w\\n\" is retired \u2014 in \"x\\ny\""},
      {"a daemon's line's file, daemon and command",
       daemonFindingLine("m/\u202e.ts", 1, "d\x1b", "c\u0085", "e"),
       "m/\\u202e.ts:1: `d\\x1b c\\u0085` is a daemon's line \u2014 the "
       "operator types `qir \u2026` (kelda/hq ADR 0272) \u2014 in \"e\""},
      {"a fault", faultLine("a.go: a\n::error::b:3: x"),
       "words: a.go: a\\x0a::error::b:3: x"},
      {"a fault that quotes",
       faultLine(invalidEntryMessage("retired-words", "\xff\n")),
       "words: retired-words: \"\\xff\\n\" is not valid UTF-8"},
      {"no catalogue", notCatalogueLine("a\nb", "open a\nb/x: y"),
       "words: a\\x0ab is not a catalogue (a directory holding retired-words, "
       "retired-lines and modules/): open a\\x0ab/x: y"},
      {"no catalogue in the working directory",
       notCatalogueLine("", "open retired-words: y"),
       "words: . is not a catalogue (a directory holding retired-words, "
       "retired-lines and modules/): open retired-words: y"},
      {"a file's fault, named from the root",
       faultLine("./r/", {FaultSource::kFile, "m/a\n.go",
                          Error("read ./r/m/a\n.go: x")}),
       "words: r/m/a\\x0a.go: read ./r/m/a\\x0a.go: x"},
      {"a file's fault in the working directory",
       faultLine("", {FaultSource::kFile, "m/a.go", Error("read m/a.go: x")}),
       "words: m/a.go: read m/a.go: x"},
      {"a fault of the check",
       faultLine("r", {FaultSource::kCheck, "", outOfMemoryError()}),
       "words: the check: cannot allocate memory"},
      {"a fault of a list",
       faultLine("r", {FaultSource::kRetiredWords, "",
                       Error("open r/retired-words: x")}),
       "words: open r/retired-words: x"},
      {"a fault of a root that is no catalogue",
       faultLine(
           "r", {FaultSource::kModules, "", Error("lstat r/modules: x"), true}),
       "words: r is not a catalogue (a directory holding retired-words, "
       "retired-lines and modules/): lstat r/modules: x"},
      {"a listed file", listedFileLine("modules/\x1b[2J.js"),
       "modules/\\x1b[2J.js"},
  };
  // Expected lines double their backslashes, so `\\x0a` means the four printed characters and not
  // a line feed.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.got, row.want);
  }
  // The line made in advance for memory that ran out is the same line.
  EXPECT_EQ(
      kOutOfMemoryLine,
      faultLine("", {FaultSource::kCheck, "", outOfMemoryError()}) + "\n");
}

}  // namespace
}  // namespace words
