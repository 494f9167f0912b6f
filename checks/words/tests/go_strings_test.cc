// Unit tests of the Go extractor: which literals make records, how chains
// joined by `+` end, which line a record gets, which complaint comes back,
// and how a run over a catalogue treats a Go file with a lexical fault.
#include "extract/go_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/quote.h"
#include "testing/fixtures.h"
#include "testing/go_corpus.h"
#include "testing/records.h"

namespace words {
namespace {

const std::string kRel = "modules/relay/cmd/serve.go";

TEST(GoStringsTest, RecordsJoinsAndComplaints) {
  struct Row {
    std::string src;
    std::vector<Record> records;
    std::string err;  // the message, or "" for none
  };
  const std::vector<Row> rows = {
      {"", {}, ""},
      {"package p\n\nvar s = \"a\" + \"b\"\n", {{3, "ab"}}, ""},
      // A line end after `+` keeps the chain; one after a literal ends it.
      {"var s = \"a\" +\n\"b\"\n", {{1, "ab"}}, ""},
      {"var s = \"a\"\n+ \"b\"\n", {{1, "a"}, {2, "b"}}, ""},
      {"var s = \"a\" +\n\n\t\"b\" +\n`c`\n", {{1, "abc"}}, ""},
      // Every token but a literal or `+` ends a chain.
      {"f(\"a\", \"b\")", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\" \"b\"", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\" += \"b\"", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\" ++ \"b\"", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\" + + \"b\"", {{1, "ab"}}, ""},
      {"\"a\" + x + \"b\"", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\" + ) + \"b\"", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\"; + \"b\"", {{1, "a"}, {1, "b"}}, ""},
      {"\"a\" + \"b\" \"c\" + \"d\"", {{1, "ab"}, {1, "cd"}}, ""},
      {"+ \"a\" +", {{1, "a"}}, ""},
      {"\"a\" + 'b' + \"c\"", {{1, "a"}, {1, "c"}}, ""},
      {"\"a\" + 1 + \"c\"", {{1, "a"}, {1, "c"}}, ""},
      // Comments leave no token; one with a line break ends the line.
      {"\"a\" /* one\ntwo */ + \"b\"", {{1, "a"}, {2, "b"}}, ""},
      {"\"a\" + /* note */ \"b\"", {{1, "ab"}}, ""},
      {"\"a\" /* note */ + \"b\"", {{1, "ab"}}, ""},
      {"\"a\" + // note\n\"b\"", {{1, "ab"}}, ""},
      {"// \"not a string\"\n/* \"nor this\" */\n", {}, ""},
      // Values: raw literals as they stand, escapes decoded.
      {"x := `one\ntwo\\n`", {{1, "one\ntwo\\n"}}, ""},
      {"x := `a\r\nb`", {{1, "a\nb"}}, ""},
      {"\"\\x41\\101\\u00e9\"", {{1, "AA\xC3\xA9"}}, ""},
      {"\"\\xff\"", {{1, "\xff"}}, ""},
      {"\"a\\nb\"", {{1, "a\nb"}}, ""},
      {"\"\"", {{1, ""}}, ""},
      // Line directives give the line; the file stays.
      {"//line gen.y:100\nx := \"a\"\n", {{100, "a"}}, ""},
      {"x\n//line gen.y:7:3\n\"a\" +\n\"b\"", {{7, "ab"}}, ""},
      {"\"a\" + /*line gen.y:9*/ \"b\"\n\"c\"", {{1, "ab"}, {10, "c"}}, ""},
      {"//line up: later\n\"a\"",
       {{2, "a"}},
       kRel + ":1:11: invalid line number:  later"},
      // Faults: the records all come, with the last complaint.
      {"x := \"open\ny := \"b\"\n",
       {{1, "\"open"}, {2, "b"}},
       kRel + ":1:6: string literal not terminated"},
      {"\"\\q\" + \"b\"",
       {{1, "\"\\q\"b"}},
       kRel + ":1:3: unknown escape sequence"},
      {"\"a\" @\n\"b\" #",
       {{1, "a"}, {2, "b"}},
       kRel + ":2:5: illegal character U+0023 '#'"},
      {"//line gen.y:0\n@", {}, kRel + ":2:1: illegal character U+0040 '@'"},
      {"//line gen.y:5\n@",
       {},
       "modules/relay/cmd/gen.y:5: illegal character U+0040 '@'"},
      {"\"a\" + @ + \"b\"",
       {{1, "a"}, {1, "b"}},
       kRel + ":1:7: illegal character U+0040 '@'"},
      {"x = `open\n\"b\"",
       {{1, "`open\n\"b\""}},
       kRel + ":1:5: raw string literal not terminated"},
      {"/* \"a\"", {}, kRel + ":1:1: comment not terminated"},
      // Byte order marks, NUL bytes, invalid UTF-8.
      {"\xEF\xBB\xBF\"a\"", {{1, "a"}}, ""},
      {"\"a\" \xEF\xBB\xBF",
       {{1, "a"}},
       kRel + ":1:5: illegal character U+FEFF"},
      {"\"a\xEF\xBB\xBF\"",
       {{1, "a\xEF\xBB\xBF"}},
       kRel + ":1:3: byte order mark not at the start"},
      {std::string("\"a\0b\"", 5),
       {{1, std::string("a\0b", 3)}},
       kRel + ":1:3: illegal NUL byte"},
      {"\"a\xff\"", {{1, "a\xff"}}, kRel + ":1:3: invalid UTF-8 encoding"},
      {"\"a\" \xff", {{1, "a"}}, kRel + ":1:5: illegal byte 0xff"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.src);
    auto [texts, err] = recordsOf(goStrings, row.src, kRel);
    EXPECT_EQ(showRecords(texts, kRel), showRecords(row.records));
    EXPECT_EQ(errorText(err), row.err.empty() ? "<nil>" : row.err);
  }
}

TEST(GoStringsTest, PositionWithoutAFileName) {
  auto [texts, err] = recordsOf(goStrings, "//line :4\n\"a\" @", kRel);
  EXPECT_EQ(showRecords(texts, kRel), "4: \"a\"\n");
  EXPECT_EQ(errorText(err), "4: illegal character U+0040 '@'");
}

class GoStringsRunTest : public CatalogueTest {};

TEST_F(GoStringsRunTest, ReadsTheFileUnderItsRel) {
  write("modules/a/serve.go",
        "package main\n\nconst help = \"the control \" +\n"
        "\t\"plane\"\n");
  expectRun({1,
             "modules/a/serve.go:3: \"control plane\" is retired \u2014 in "
             "\"the control plane\"\n"
             "words: 1 use(s) of a word the glossary retired (kelda/hq "
             "ADR 0244) \u2014 say it in the glossary's word\n",
             ""});
}

TEST_F(GoStringsRunTest, ALexicalFaultEndsTheRun) {
  write("modules/a/a.go", "x := \"open\ny := \"b\"\n");
  expectRun({2, "",
             "words: modules/a/a.go: modules/a/a.go:1:6: string literal not "
             "terminated\n"});
}

TEST_F(GoStringsRunTest, TheLastFaultOfAFileIsReported) {
  write("modules/a/b/c.go", "package c\n\nvar a = 0x\nvar b = 'ab'\n");
  expectRun({2, "",
             "words: modules/a/b/c.go: modules/a/b/c.go:4:9: more than one "
             "character in rune literal\n"});
}

// Real Go code tokenizes without a complaint. Opt in by naming a directory
// of Go sources in WORDS_GO_CORPUS (a Debian package's /usr/share/gocode,
// say); testdata directories are left out, since they hold files broken on
// purpose.
TEST(GoStringsCorpusTest, RealGoSourcesScanCleanly) {
  const std::string dir = goCorpusDir();
  if (dir.empty()) {
    GTEST_SKIP() << "WORDS_GO_CORPUS names no directory of Go sources";
  }
  std::string faults;
  std::int64_t files = 0;
  std::int64_t records = 0;
  const Error walkErr =
      forEachGoSource(dir, [&](const std::string& path, std::string src) {
        auto [texts, err] = recordsOf(goStrings, src, path);
        if (err) faults += err.message() + "\n";
        ++files;
        records += static_cast<std::int64_t>(texts.size());
        return Error();
      });
  EXPECT_FALSE(walkErr) << walkErr.message();
  EXPECT_GT(files, 0);
  EXPECT_EQ(faults, "");
  RecordProperty("files", std::to_string(files));
  RecordProperty("records", std::to_string(records));
}

}  // namespace
}  // namespace words
