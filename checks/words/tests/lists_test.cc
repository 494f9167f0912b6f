// Unit tests of the list readers and the line reader under them.
#include "check/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/quote.h"
#include "testing/fixtures.h"

namespace words {
namespace {

// Checks how list files become entries and records, and which error comes back when a file or an
// entry cannot be used. Each file test writes a small file into the fixture's directory and reads
// it back. readList gives plain strings and readLines splits them into daemon and command, while
// readListEntries and readLineEntries do the same work but keep the line each entry stood on.
// entryFault judges a single entry without a file, and formatLines turns records into text so that
// they can be compared and shown.
class ListsTest : public TempDirTest {};

// Trimming comes before the test for "#", so an indented "\t# note" is still a comment. A "#"
// later in the line is ordinary text: "control plane # old" stays whole.
TEST_F(ListsTest, ReadListTrimsAndSkipsBlankAndCommentLines) {
  struct Row {
    std::string name;
    std::string content;
    std::vector<std::string> want;
  };
  const std::string nbsp = "\xC2\xA0";
  const std::string bom = "\xEF\xBB\xBF";
  // The byte order mark is taken off before the first line is judged, so a comment behind it is
  // still seen as one. On the second line the mark stays part of the entry. After a leading blank
  // it no longer starts the file, and as it is not white space either, trimming stops in front of
  // it and the "#" is not the first character.
  const std::vector<Row> rows = {
      {"empty", "", {}},
      {"only comments and blanks", "# a list\n\n   \n\t# note\n", {}},
      {"entries in order, repeats kept", "b\na\nb\n", {"b", "a", "b"}},
      {"a hash after the first character",
       "control plane # old\n",
       {"control plane # old"}},
      {"CRLF and a last line without a line feed",
       "a\r\nb\r\nc",
       {"a", "b", "c"}},
      {"tabs and no-break spaces trimmed, inner blanks kept",
       "\t" + nbsp + "node  tools" + nbsp + "\t\n",
       {"node  tools"}},
      // A byte order mark at the start would make the first entry match
      // nothing; it is skipped there, and only there.
      {"a byte order mark at the start is skipped",
       bom + "# a comment\n" + bom + "second\n",
       {bom + "second"}},
      {"a byte order mark before the first entry is skipped",
       bom + "flavor\n",
       {"flavor"}},
      {"a byte order mark is no white space",
       " " + bom + "# not a comment\n",
       {bom + "# not a comment"}},
      {"bytes taken unchanged", "a\xff\n", {"a\xff"}},
      {"a lone carriage return is white space inside a line",
       "a\rb\n",
       {"a\rb"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row writes the same file anew, so a row does not depend on the one before.
    write("list", row.content);
    auto [entries, err] = readList(at("list"));
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(entries, row.want);
  }
}

// The message begins with the step that failed: "open" for a path that is not there, "read" for a
// fault met once the path was opened.
TEST_F(ListsTest, ReadListFaults) {
  const std::string path = at("list");
  {
    // This block has to come first, because it needs "list" to be missing and the later blocks
    // create it.
    auto [entries, err] = readList(path);
    EXPECT_EQ(err.message(), "open " + path + ": no such file or directory");
    EXPECT_TRUE(entries.empty());
  }
  {
    makeDir("dir");
    // A directory can be opened for reading, and only the read itself fails, hence "read" and not
    // "open" in the message.
    auto [entries, err] = readList(at("dir"));
    EXPECT_EQ(err.message(), "read " + at("dir") + ": is a directory");
    EXPECT_TRUE(entries.empty());
  }
  {
    // 65535 bytes is the longest line; a carriage return counts.
    write("list", "first\n" + std::string(65534, 'x') + "\r\nlast");
    // The second line holds 65534 x's and a carriage return, 65535 bytes together, which is just
    // allowed. Trimming then removes the carriage return, so the entry has 65534.
    auto [entries, err] = readList(path);
    EXPECT_FALSE(err) << err.message();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].size(), 65534u);
  }
  for (const std::string& tail : {std::string("\n"), std::string()}) {
    SCOPED_TRACE(tail.empty() ? "at the end of the file" : "with a line feed");
    // 65536 x's are one byte over the limit even before anything that follows them is counted.
    write("list", "first\n" + std::string(65536, 'x') + tail + "never\n");
    auto [entries, err] = readList(path);
    EXPECT_EQ(err.message(),
              "read " + path + ": a line is longer than 65535 bytes");
    // Entries read before the long line are returned beside the error, and nothing after it is. A
    // caller has to test the error, since a list that is not empty does not mean the file was read
    // to its end.
    EXPECT_EQ(entries, std::vector<std::string>{"first"});
  }
}

// An entry that ends in a blank and an ellipsis asks for an argument. That ending is taken off
// first, and what is left must be exactly two fields. For "trel-controller module … …" one
// ellipsis goes and three fields remain, so the entry is refused.
TEST_F(ListsTest, ReadLinesSplitsDaemonAndCommand) {
  struct Row {
    std::string content;
    std::vector<retiredLine> want;
    std::string err;
  };
  // The UTF-8 bytes of U+2026. Without a blank in front, the ellipsis belongs to the command:
  // "module…" is then a name of its own and withArgument stays false.
  const std::string ellipsis = "\xE2\x80\xA6";
  // An error quotes the entry as it is after the ending was removed, so "trel-controller  …" with
  // two blanks is quoted with one blank left at its end. Entries are judged in file order and the
  // first fault wins: "broken" is named when it stands before the entry with U+200B, and U+200B
  // when that one comes first. Good records before a fault are dropped too.
  const std::vector<Row> rows = {
      {"# the list\ntrel-controller push\ntrel-controller module " + ellipsis +
           "\n\nqir-trel-host hand-over\n",
       {{"trel-controller", "push", false},
        {"trel-controller", "module", true},
        {"qir-trel-host", "hand-over", false}},
       ""},
      {"trel-controller module" + ellipsis + "\n",
       {{"trel-controller", "module" + ellipsis, false}},
       ""},
      {"trel-controller\tmodule " + ellipsis + "\n",
       {{"trel-controller", "module", true}},
       ""},
      {"# only a comment\n", {}, ""},
      {"trel-controller\n",
       {},
       R"(retired-lines: "trel-controller" is not `<daemon> <command>`)"},
      {"trel-controller push now\n",
       {},
       R"(retired-lines: "trel-controller push now" is not `<daemon> <command>`)"},
      {"trel-controller " + ellipsis + "\n",
       {},
       R"(retired-lines: "trel-controller" is not `<daemon> <command>`)"},
      {"trel-controller module " + ellipsis + " " + ellipsis + "\n",
       {},
       "retired-lines: \"trel-controller module " + ellipsis +
           "\" is not `<daemon> <command>`"},
      {"trel-controller  " + ellipsis + "\n",
       {},
       R"(retired-lines: "trel-controller " is not `<daemon> <command>`)"},
      {"trel-controller push\nbroken\n",
       {},
       R"(retired-lines: "broken" is not `<daemon> <command>`)"},
      {"trel-controller push\nqir x\xff\nlast\n",
       {},
       R"(retired-lines: "qir x\xff" is not valid UTF-8)"},
      {"trel-controller push\nbroken\nqir x\u200B\n",
       {},
       R"(retired-lines: "broken" is not `<daemon> <command>`)"},
      {"trel-controller push\nqir x\u200B\nbroken\n",
       {},
       "retired-lines:2: the entry holds U+200B, which no text shows"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.content));
    write("retired-lines", row.content);
    auto [lines, err] = readLines(at("retired-lines"));
    EXPECT_EQ(formatLines(lines), formatLines(row.want));
    // errorText writes "<nil>" for no error, so a row's empty string is mapped to it before
    // comparing.
    EXPECT_EQ(errorText(err), row.err.empty() ? "<nil>" : row.err);
  }
}

TEST_F(ListsTest, EntriesKeepTheirLines) {
  write("list",
        "\xEF\xBB\xBF# a list\n\nflavor\r\n  # note\n\tcontrol plane\nlast");
  auto [entries, err] = readListEntries({at("list")});
  EXPECT_FALSE(err) << err.message();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "flavor");
  EXPECT_EQ(entries[0].line, 3);
  EXPECT_EQ(entries[1].text, "control plane");
  EXPECT_EQ(entries[1].line, 5);
  EXPECT_EQ(entries[2].line, 6);

  write("retired-lines", "# daemons\ntrel-controller push\n\nqir x \u2026\n");
  auto [lines, linesErr] = readLineEntries({at("retired-lines")});
  EXPECT_FALSE(linesErr) << linesErr.message();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 2);
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(formatLines({lines[1].record}),
            "[{daemon:qir command:x withArgument:true}]");
}

// The 7 passed in as the entry's line comes back in the message after the list's name. The message
// for invalid UTF-8 has no line number and quotes the entry instead.
TEST(EntryFaultTest, NamesTheListTheLineAndTheCharacter) {
  struct Row {
    std::string entry;
    std::string want;  // "" for no fault
  };
  const std::vector<Row> rows = {
      {"control plane", ""},
      {"caf\u00e9 \u00a0x", ""},  // a no-break space inside is shown
      {"control\u200Bplane",
       "retired-words:7: the entry holds U+200B, "
       "which no text shows"},
      {"a\u2060b\u200Bc",
       "retired-words:7: the entry holds U+2060, "
       "which no text shows"},
      {"\uFEFFflavor",
       "retired-words:7: the entry holds U+FEFF, which no "
       "text shows"},
      {"ab\u202Ecd",
       "retired-words:7: the entry holds U+202E, which no text "
       "shows"},
      {"soft\u00ADhyphen",
       "retired-words:7: the entry holds U+00AD, which "
       "no text shows"},
      {"tag\U000E0041",
       "retired-words:7: the entry holds U+E0041, which no "
       "text shows"},
      // Validity is checked first: an invalid byte is named as such.
      {"a\xff\u200B", R"(retired-words: "a\xff\u200b" is not valid UTF-8)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.entry));
    const Error err = entryFault("retired-words", {row.entry, 7});
    // No error has an empty message, so a row without a fault compares with "".
    EXPECT_EQ(err.message(), row.want);
  }
}

// Unlike readList, which hands back the entries before a long line, readLines returns no records
// when reading fails. The good first line is there to show that it is dropped.
TEST_F(ListsTest, ReadLinesPassesReadFaultsOnWithoutRecords) {
  write("retired-lines", "trel-controller push\n" + std::string(70000, 'x'));
  auto [lines, err] = readLines(at("retired-lines"));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(err.message(), "read " + at("retired-lines") +
                               ": a line is longer than 65535 bytes");
}

// The form is fixed here because other tests compare records through it: a field left out of the
// text would make records that differ in that field look equal.
TEST(ListFormatTest, FormatLines) {
  EXPECT_EQ(formatLines({}), "[]");
  EXPECT_EQ(formatLines({{"a", "b", false}, {"c", "d", true}}),
            "[{daemon:a command:b withArgument:false} "
            "{daemon:c command:d withArgument:true}]");
}

}  // namespace
}  // namespace words
