// Unit tests of the script extractor: a table of files and the records they
// yield (line and value of each, in order), the reading of a file from disk,
// and which script files a run of the check reads. Finding words in the
// records is the matchers' to test.
#include "extract/script_strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extract/script_code.h"
#include "platform/fs.h"
#include "platform/quote.h"
#include "testing/fixtures.h"
#include "testing/records.h"

namespace words {
namespace {

// Feeds sources held in memory to the script extractor and compares the records with a table
// written by hand, one call for each row, so no row depends on another. A further test leaves
// literals aside and compares the fast scan of the code between them with a plain walk over the
// same bytes. The last test goes through a whole run on files written to disk, where only the
// printed counts show which files were read.
struct ScanCase {
  std::string name;
  // A std::string and not a C string, because a source may hold NUL bytes; that row passes its
  // length, 12, or the text would end at the first NUL.
  std::string src;
  // The line, counted from 1, is the one where the first literal of a join opens. An empty list
  // means that the source yields no record.
  std::vector<Record> want;
};

const std::vector<ScanCase>& scanCases() {
  static const std::vector<ScanCase> cases = {
      // Interpolations, joins, comments and open literals.
      {"interpolation over several lines",
       "const msg = `Hello ${\n  user.name\n}, welcome`;\n"
       "const next = 'after';\n",
       {{1, "Hello  \n\n, welcome"}, {4, "after"}}},
      {"joined across lines and a comment",
       "const s = 'the control ' +\n    'plane' // joined\n"
       "    + ' is ready';\nx = 'other';\n",
       {{1, "the control plane is ready"}, {4, "other"}}},
      {"comments with apostrophes",
       "// don't touch\nconst a = 'value';\n/* it's\n"
       "   two lines */ const b = 'b';\n",
       {{2, "value"}, {4, "b"}}},
      {"open at the end of its line",
       "const a = 'unterminated\nconst b = 'ok';\n",
       {{1, "unterminated"}, {2, "ok"}}},
      {"open at the end of its line joins", "'abc\n+ 'd'\n", {{1, "abcd"}}},
      {"open at the end of the file", "x = 'abc", {{1, "abc"}}},
      {"backslash ends the file", R"('a\)", {{1, R"(a\)"}}},
      {"interpolation open at the end of the file", "`a${b\nc", {{1, "a \n"}}},
      {"no escape is decoded",
       R"(a = 'it\'s'; b = 'a\nb'; c = 'a\\'; d = `x\`y`; e = `\${v}`;)"
       "\n",
       {{1, "it's"}, {1, "anb"}, {1, R"(a\)"}, {1, "x`y"}, {1, "${v}"}}},
      {"backslash before a line feed",
       "const a = 'one \\\ntwo';\nconst b = 'three';\n",
       {{1, "one \ntwo"}, {3, "three"}}},
      {"backslash before a line feed, backquoted",
       "`a\\\nb`\n'c'\n",
       {{1, "a\nb"}, {3, "c"}}},
      {"backslash before a carriage return",
       "'a\\\r\nb'\n",
       {{1, "a\r"}, {2, ""}}},
      {"${ outside backquotes", "'${x}'", {{1, "${x}"}}},
      {"braces counted without regard to quotes",
       "`a${ {b: '}'} }c`",
       {{1, "a  }c"}}},
      {"backquote inside an interpolation",
       "`a${ `b` }c`\n'd'\n",
       {{1, "a c"}, {2, "d"}}},
      {"regular expression holding a quote",
       "const re = /'/; const s = 'x';\nnext('y');\n",
       {{1, "/; const s = "}, {1, ";"}, {2, "y"}}},
      {"comment openers inside literals",
       "'a//b' '/* no */'\n'next'\n",
       {{1, "a//b"}, {1, "/* no */"}, {2, "next"}}},
      {"comments and line feeds around +",
       "'a' /* x */ + 'b'\n'c' // c\n + 'd'\n",
       {{1, "ab"}, {2, "cd"}}},
      {"+ before blank lines and comments",
       "'a' +\n\n// note\n/* more\n */\n'b'\n",
       {{1, "ab"}}},
      {"a name separates", "'a' + x + 'b'", {{1, "a"}, {1, "b"}}},
      {"a slash separates", "'a' + 'b' / 2 + 'c'", {{1, "ab"}, {1, "c"}}},
      {"form feed before +", "'a' \f+ 'b'", {{1, "a"}, {1, "b"}}},
      {"no-break space before +", "'a' \xc2\xa0+ 'b'", {{1, "a"}, {1, "b"}}},
      {"+ with no literal before it", "+ 'a'", {{1, "a"}}},
      {"repeated + joins once", "'a' ++ 'b'", {{1, "ab"}}},
      {"a chain", "'a' + 'b' + 'c'; 'd'", {{1, "abc"}, {1, "d"}}},
      {"empty literals", "'' + 'a'\n''\n", {{1, "a"}, {2, ""}}},
      {"carriage returns",
       "'a'\r\n+ 'b'\r\n'abc\r\n'z'",
       {{1, "ab"}, {3, "abc\r"}, {4, "z"}}},
      {"carriage returns in a backquoted literal",
       "`one\r\ntwo ${x\r\n}`\r\n'after'",
       {{1, "one\r\ntwo  \n"}, {4, "after"}}},
      {"block comments", "/*/ 'x' */ 'y'\n/**/'z'\n", {{1, "y"}, {2, "z"}}},
      {"block comment never closed", "'a' /* never closed\n 'b'\n", {{1, "a"}}},
      {"non-ASCII bytes",
       "'caf\xc3\xa9' + '\xe2\x80\xa6'",
       {{1, "caf\xc3\xa9\xe2\x80\xa6"}}},
      {"empty file", "", {}},
      {"no quote outside comments",
       "// 'a'\n/* \"b\" `c` */\nexport const n = 1;\n",
       {}},

      // The order of the rules where the cases above leave it open.
      {"/*/ opens a comment", "'a' /*/ + 'b'", {{1, "a"}}},
      {"backslash ends the file, double quote", "\"a\\", {{1, "a\\"}}},
      {"backslash ends the file, backquote", "`a\\", {{1, "a\\"}}},
      {"backslash before the closing quote", "'a\\'", {{1, "a'"}}},
      {"backslash outside a literal",
       "'a' + \\ + 'b' \\",
       {{1, "a"}, {1, "b"}}},
      {"line comment ends the file", "'a' // 'b'", {{1, "a"}}},
      {"line comment after + ends the file", "'a' + // 'b'", {{1, "a"}}},
      {"+ after a block comment after a literal",
       "'a'/* 'c' */+'b'",
       {{1, "ab"}}},
      {"+ after a line comment after a literal",
       "'a' // 'c'\n+ 'b'",
       {{1, "ab"}}},
      {"form feed after +", "'a' +\f'b'", {{1, "a"}, {1, "b"}}},
      {"vertical tab after +", "'a' +\v'b'", {{1, "a"}, {1, "b"}}},
      {"byte 0x80 before +", "'a'\x80+'b'", {{1, "a"}, {1, "b"}}},
      {"byte 0xff after +", "'a'+\xff'b'", {{1, "a"}, {1, "b"}}},
      {"NUL bytes",
       std::string("'a\0b' \0+ 'c'", 12),
       {{1, std::string("a\0b", 3)}, {1, "c"}}},

      // Line counting and the other quote forms.
      {"line feeds of comments count", "// x\n/*\n\n*/'a'", {{4, "a"}}},
      {"carriage returns never count", "\r\r'a'\r'b'", {{1, "a"}, {1, "b"}}},
      {"other quotes are text",
       "\"it's `x`\" 'say \"hi\"' `a'b\"c`",
       {{1, "it's `x`"}, {1, "say \"hi\""}, {1, "a'b\"c"}}},
      {"$ that opens no interpolation",
       "`$` `a$` `$${x}` `${}${y}z`",
       {{1, "$"}, {1, "a$"}, {1, "$ "}, {1, "  z"}}},
      {"long blank stretches around +",
       "'a'   \t\r\n        \n\n            +\n\n       \t        'b'",
       {{1, "ab"}}},
      {"a name after a long blank stretch separates",
       "'a'                          x                    + 'b'",
       {{1, "a"}, {1, "b"}}},
      {"nested braces in an interpolation",
       "`${ {a: {b: 1}} }x`\n'y'",
       {{1, " x"}, {2, "y"}}},
  };
  return cases;
}

TEST(ScriptStringsTest, EachFileYieldsItsRecordsInOrder) {
  const std::string rel = "modules/relay/ui/panel.ts";
  for (const ScanCase& c : scanCases()) {
    // Every row fails at the same lines below, so the trace has to say which row it was and show
    // its source.
    SCOPED_TRACE(c.name + ": " + quote(c.src));
    auto [texts, err] = recordsOf(scriptStrings, c.src, rel);
    // An expectation and not an assertion, so that one failing row does not keep the rows after it
    // from running.
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(showRecords(texts, rel), showRecords(c.want));
    // The table gives only line and value, so the file of each record is checked here against the
    // path handed in.
    for (const text& t : texts) EXPECT_EQ(t.file, rel);
  }
}

TEST(ScriptStringsTest, AJoinedLiteralKeepsTheLineOfItsFirstLiteral) {
  auto [texts, err] =
      recordsOf(scriptStrings,
                "// the panel\n\nexport const hint = `first step\n` +\n"
                "  'then the control plane';\n",
                "modules/ui/panel.ts");
  EXPECT_FALSE(err) << err.message();
  EXPECT_EQ(texts, (std::vector<text>{{"modules/ui/panel.ts", 3,
                                       "first step\nthen the control plane"}}));
}

// The code between stops, in both kernels, against a byte-by-byte look: a
// text of blanks and line feeds with a name byte and a stop at every place,
// on both sides of the blocks of eight and sixteen.
TEST(ScriptStringsTest, CodeRunsAgreeWithAByteByByteLook) {
  // Size 40 holds two blocks of sixteen and one of eight; the smaller sizes leave every shorter
  // remainder, down to the empty text.
  for (std::size_t size = 0; size <= 40; ++size) {
    // A stop equal to size writes no stop, so the scan also meets texts that it must read to their
    // end.
    for (std::size_t stop = 0; stop <= size; ++stop) {
      // A name equal to size likewise writes none, which leaves a text of blanks up to the stop.
      for (std::size_t name = 0; name <= size; ++name) {
        std::string s;
        // Line feeds fall on offsets 1, 5, 9 and so on, unless a name or stop replaces them, so a
        // scan that goes too far or not far enough can also show in the count.
        for (std::size_t i = 0; i < size; ++i) s += " \n\t\r"[i % 4];
        if (name < size) s[name] = 'x';
        // Written after the name, so the stop wins where both fall on one place. The five stop
        // bytes take turns by offset; as 5 and 8 share no factor, offsets 0 to 39 put each of them
        // once at each place of an eight-byte block.
        if (stop < size) s[stop] = "'\"`/+"[stop % 5];
        SCOPED_TRACE(quote(s));
        // The plain walk starts at offset 0 with an empty result and serves as the reference for
        // both calls below.
        const ScriptCode want = script_code::byteByByte(s, 0, ScriptCode{});
        for (const ScriptCode got :
             {scriptCode(s, 0), script_code::portable(s, 0)}) {
          // Three separate expectations tell whether the end, the line feeds or the blanks went
          // wrong.
          EXPECT_EQ(got.end, want.end);
          EXPECT_EQ(got.lineFeeds, want.lineFeeds);
          EXPECT_EQ(got.onlyBlanks, want.onlyBlanks);
        }
      }
    }
  }
}

// Adds nothing to its base; it gives the run tests a suite name of their own.
class ScriptRunTest : public CatalogueTest {};

TEST_F(ScriptRunTest, TheWalkReadsScriptsButNotTheirTests) {
  write("modules/ui/a.d.ts", "export const a = 'one' +\n  'two';\n");
  write("modules/ui/.eslintrc.js", "module.exports = { a: 'x', b: \"y\" };\n");
  write("modules/ui/a_test.ts", "'read'\n");
  // An empty file adds to the count of files but not to that of strings.
  write("modules/ui/c.mjs", "");
  // Would add two strings if it were read, one joined and one alone, so reading it by mistake
  // changes both counts.
  write("modules/ui/a.test.ts", "'not' + 'read'\n'at all'\n");
  write("modules/ui/b.spec.mjs", "'not read'\n");
  expectRun({0,
             "words: 2 retired words and 2 daemons' lines, none in the 4 "
             "strings of 4 files\n",
             ""});
}

}  // namespace
}  // namespace words
