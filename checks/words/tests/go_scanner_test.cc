// Unit tests of the Go tokenizer: the token stream with its inserted
// semicolons, the place and order of every kind of complaint, and positions
// with line directives applied. Each table renders what the scanner gave as
// one string, so a mismatch shows the whole stream.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lang/go/byte_runs.h"
#include "lang/go/scanner.h"
#include "platform/bytes.h"
#include "platform/unicode.h"
#include "testing/go_tokens.h"
#include "testing/go_unquote.h"

namespace words {
namespace {

using K = GoTokenKind;

struct Scanned {
  std::string tokens;               // "IDENT(x) := STRING("a") NL"
  std::vector<std::string> errors;  // "POS: message", in order
  std::vector<std::string> idents;  // each identifier's position, "POS"
};

bool isLiteral(GoTokenKind kind) {
  return kind == K::kIdent || kind == K::kInt || kind == K::kFloat ||
         kind == K::kImag || kind == K::kChar || kind == K::kString ||
         kind == K::kIllegal;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  return s;
}

// A token as the reader of strings sees it: "~" where other tokens came
// before it, then the token ("STRING(lit)@POS", "+@POS" or "EOF").
std::string readerView(const GoToken& tok, bool skipped) {
  std::string s = skipped ? "~ " : "";
  if (tok.kind == K::kEof) return s + "EOF";
  if (tok.kind == K::kString) s += "STRING(" + std::string(tok.lit) + ")";
  if (tok.kind == K::kAdd) s += "+";
  return s + "@" + std::to_string(tok.pos) + "\n";
}

// Returns what scanStringOrAdd() hands over for `src`, and the complaints
// of that scan.
std::pair<std::string, std::vector<std::string>> readStrings(
    std::string_view src, const std::string& rel) {
  GoPositionTable table;
  GoFile& file = table.addFile(rel, src.size());
  std::vector<std::string> errors;
  GoScanner scanner(
      file, src, [&errors](const GoPosition& pos, std::string_view message) {
        errors.push_back(pos.text() + ": " + std::string(message));
      });
  std::string view;
  for (std::size_t n = 0; n <= src.size() + 1; ++n) {
    bool skipped = false;
    const GoToken tok = scanner.scanStringOrAdd(skipped);
    view += readerView(tok, skipped);
    if (tok.kind == K::kEof) break;
  }
  return {view, errors};
}

Scanned scanAll(std::string_view src, const std::string& rel = "f.go") {
  GoPositionTable table;
  GoFile& file = table.addFile(rel, src.size());
  Scanned out;
  std::string view;  // the reader of strings' view of the same stream
  bool skipped = false;
  GoScanner scanner(
      file, src, [&out](const GoPosition& pos, std::string_view message) {
        out.errors.push_back(pos.text() + ": " + std::string(message));
      });
  // Every call makes progress, so no stream is longer than the input.
  bool ended = false;
  for (std::size_t n = 0; n <= src.size() + 1 && !ended; ++n) {
    const GoToken tok = scanner.scan();
    // A line alone resolves as the whole position does.
    EXPECT_EQ(file.line(static_cast<std::size_t>(tok.pos - file.base())),
              table.position(tok.pos).line);
    if (tok.kind == K::kString || tok.kind == K::kAdd || tok.kind == K::kEof) {
      view += readerView(tok, skipped);
      skipped = false;
    } else {
      skipped = true;
    }
    ended = tok.kind == K::kEof;
    if (ended) break;
    if (tok.kind == K::kString) {
      // The value made while scanning is what unquoting the text gives.
      std::string_view value;
      std::string unquoted;
      const bool has = scanner.stringValue(value);
      EXPECT_EQ(has, !appendUnquoted(tok.lit, unquoted)) << tok.lit;
      if (has) {
        EXPECT_EQ(value, unquoted);
      }
    }
    if (!out.tokens.empty()) out.tokens += ' ';
    if (tok.kind == K::kSemicolon && tok.lit == "\n") {
      out.tokens += "NL";
    } else if (isLiteral(tok.kind)) {
      out.tokens +=
          std::string(tokenText(tok.kind)) + "(" + std::string(tok.lit) + ")";
    } else {
      out.tokens += tokenText(tok.kind);
    }
    if (tok.kind == K::kIdent) {
      out.idents.push_back(table.position(tok.pos).text());
    }
  }
  EXPECT_TRUE(ended) << "more tokens than bytes";
  EXPECT_EQ(scanner.scan().kind, K::kEof);
  EXPECT_EQ(scanner.errorCount(), static_cast<int>(out.errors.size()));
  // The reader of strings gets the strings and `+` of the same stream, is
  // told where other tokens came between, and hears the same complaints.
  const auto [readerGot, readerErrors] = readStrings(src, rel);
  EXPECT_EQ(readerGot, view);
  EXPECT_EQ(joined(readerErrors), joined(out.errors));
  return out;
}

TEST(GoScannerTest, TokensAndInsertedSemicolons) {
  struct Row {
    std::string src;
    std::string tokens;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"package p\n", "package IDENT(p) NL"},
      {"x := \"a\" + `b`\n", "IDENT(x) := STRING(\"a\") + STRING(`b`) NL"},
      // Runs longer than the blocks they are searched in.
      {"abcdefghijklmnopqrstuvwxyz_0123456789\xC3\xA9x9 y",
       "IDENT(abcdefghijklmnopqrstuvwxyz_0123456789\xC3\xA9x9) IDENT(y) NL"},
      {"\"" + std::string(40, 'a') + "\" // " + std::string(40, 'b') + "\n+",
       "STRING(\"" + std::string(40, 'a') + "\") NL +"},
      {"a + += ++ b", "IDENT(a) + += ++ IDENT(b) NL"},
      {"a - -= -- * *= / /= % %=", "IDENT(a) - -= -- * *= / /= % %="},
      {"& &= && &^ &^= | |= || ^ ^=", "& &= && &^ &^= | |= || ^ ^="},
      {"< <= << <<= <- > >= >> >>=", "< <= << <<= <- > >= >> >>="},
      {"= == ! != : := ~ . .. ... , ;", "= == ! != : := ~ . . . ... , ;"},
      {"( [ { } ] )", "( [ { } ] ) NL"},
      // A line end inserts a semicolon only after these tokens.
      {"x\n1\n1.5\n1i\n'a'\n\"s\"\n",
       "IDENT(x) NL INT(1) NL FLOAT(1.5) NL IMAG(1i) NL CHAR('a') NL "
       "STRING(\"s\") NL"},
      {"break\ncontinue\nfallthrough\nreturn\n",
       "break NL continue NL fallthrough NL return NL"},
      {"i++\ni--\n)\n]\n}\n", "IDENT(i) ++ NL IDENT(i) -- NL ) NL ] NL } NL"},
      {"a +\nb", "IDENT(a) + IDENT(b) NL"},
      {"if x {\n}\n", "if IDENT(x) { } NL"},
      {"func\ngo\n,\n", "func go ,"},
      // Comments leave no token; a block comment with a line break counts
      // as a line end, one without as a blank.
      {"a // note\nb", "IDENT(a) NL IDENT(b) NL"},
      {"a /* one\ntwo */ b", "IDENT(a) NL IDENT(b) NL"},
      {"a /* note */ b", "IDENT(a) IDENT(b) NL"},
      {"a + /* one\ntwo */ b", "IDENT(a) + IDENT(b) NL"},
      {"a // no line end", "IDENT(a) NL"},
      {"// \"not a string\"\n/* \"nor this\" */\n", ""},
      // Keywords and identifiers, Unicode letters and digits included.
      {"breaks _x9 h\xC3\xA9llo \xCE\xB1\xCE\xB2 x\xD9\xA1 var",
       "IDENT(breaks) IDENT(_x9) IDENT(h\xC3\xA9llo) IDENT(\xCE\xB1\xCE\xB2) "
       "IDENT(x\xD9\xA1) var"},
      // Numbers take the longest literal; what follows is a new token.
      {"0 42 0x1F 0o17 0b101 017 1_000 0X_FF 08.5 08i 09.5 0b2i",
       "INT(0) INT(42) INT(0x1F) INT(0o17) INT(0b101) INT(017) INT(1_000) "
       "INT(0X_FF) FLOAT(08.5) IMAG(08i) FLOAT(09.5) IMAG(0b2i) NL"},
      {"1. .5 1.5e3 1E+3 1e-3 0x1p-2 0x1.8p1 0x.8p0 01e1 1.5i 0x1p1i",
       "FLOAT(1.) FLOAT(.5) FLOAT(1.5e3) FLOAT(1E+3) FLOAT(1e-3) "
       "FLOAT(0x1p-2) FLOAT(0x1.8p1) FLOAT(0x.8p0) FLOAT(01e1) IMAG(1.5i) "
       "IMAG(0x1p1i) NL"},
      {"123abc x.5", "INT(123) IDENT(abc) IDENT(x) FLOAT(.5) NL"},
      {"'a' '\\n' '\\'' '\\x41' '\\u00e9' '\xC3\xA9'",
       "CHAR('a') CHAR('\\n') CHAR('\\'') CHAR('\\x41') CHAR('\\u00e9') "
       "CHAR('\xC3\xA9') NL"},
      // A raw literal loses its carriage returns and keeps the rest.
      {"`a\r\nb\\n`", "STRING(`a\nb\\n`) NL"},
      {"\"a\rb\"", "STRING(\"a\rb\") NL"},
      // A byte order mark is skipped at the start.
      {"\xEF\xBB\xBFpackage p", "package IDENT(p) NL"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.src);
    const Scanned got = scanAll(row.src);
    EXPECT_EQ(got.tokens, row.tokens);
    EXPECT_EQ(joined(got.errors), "");
  }
}

// A reader of strings passes over plain code many bytes at a time and
// hands the rest to the tokenizer: whatever stands where that ends, inside
// a block or across one, it gets the strings, `+` and complaints that
// scanning token by token gives (scanAll compares the two).
TEST(GoScannerTest, AReaderOfStringsPassesOverCodeAsTheTokensGo) {
  const std::string code = "ab_1 := c9(d[e], f{g}) &^ h\n\tif !i { j-- }\n";
  const std::vector<std::string> rows = {
      "08",
      "1i08",
      "x\xD9\xA1",
      "...08",
      "..5",
      "x.5",
      "0x",
      "1e",
      "0b12",
      "1_",
      "12+\"b\"",
      "0x1F \"c\"",
      "//line a:0\n",
      "// caf\xC3\xA9\n",
      "// a\n+\"b\"",
      "\"a\"\n+ \"b\"",
      "\"a\" /* c\n */ + \"b\"",
      "a/b",
      "a /= 2 // x",
      "'x'",
      "\\",
      std::string("\0", 1),
      "\x01",
      "\xFF",
      "@",
      "\xC3\xA9",
      "`r`",
      "\"a\" + 12 + \"b\"",
      "\"a\" + /* */ \"b\"",
      "\"a\" // x\n\"b\"",
      "7",
      "0",
      "0x1F",
      "x.5",
      "ab12",
      "x08",
      "0x1p-2",
      "1.5e3i",
  };
  // Plain code is classified in blocks of 64 bytes: the rows stand on
  // both sides of a block's edge, and at the end of the text.
  const std::string before = code + code;
  for (const std::string& row : rows) {
    for (std::size_t pad = 0; pad <= 80; ++pad) {
      SCOPED_TRACE(row + " after " + std::to_string(pad));
      scanAll(before.substr(0, pad) + row + " q " + code);
      scanAll(before.substr(0, pad) + row);
    }
  }
}

TEST(GoScannerTest, ComplaintsAndTheirPlaces) {
  struct Row {
    std::string src;
    std::vector<std::string> errors;
  };
  const std::vector<Row> rows = {
      // Literals that do not end: at the opening quote.
      {"x := \"open\ny := \"b\"\n",
       {"f.go:1:6: string literal not terminated"}},
      {"\"open", {"f.go:1:1: string literal not terminated"}},
      {"\"abc\\\n",
       {"f.go:1:6: escape sequence not terminated",
        "f.go:1:1: string literal not terminated"}},
      {"x = `open\n", {"f.go:1:5: raw string literal not terminated"}},
      {"'a\n", {"f.go:1:1: rune literal not terminated"}},
      {"''", {"f.go:1:1: empty rune literal"}},
      {"'ab'", {"f.go:1:1: more than one character in rune literal"}},
      {"'\\q\n", {"f.go:1:3: unknown escape sequence"}},
      {"'\\qx'", {"f.go:1:3: unknown escape sequence"}},
      // Escapes: at the character after the backslash, or where one that
      // needs digits is cut short.
      {"\"\\q\"", {"f.go:1:3: unknown escape sequence"}},
      {"\"\\'\"", {"f.go:1:3: unknown escape sequence"}},
      {"'\\\"'", {"f.go:1:3: unknown escape sequence"}},
      {"\"\\400\"", {"f.go:1:3: octal escape value above 255"}},
      {"\"\\ud800\"", {"f.go:1:3: invalid code point in escape sequence"}},
      {"\"\\U00110000\"", {"f.go:1:3: invalid code point in escape sequence"}},
      {"\"\\x4\"",
       {"f.go:1:5: invalid character U+0022 '\"' in escape sequence"}},
      {"\"\\u12\"",
       {"f.go:1:6: invalid character U+0022 '\"' in escape sequence"}},
      {"\"\\8\"", {"f.go:1:3: unknown escape sequence"}},
      // Runs of \xHH, passed over at once, up to where one breaks off.
      {"\"\\x1f\\x8B\\x0g\"",
       {"f.go:1:13: invalid character U+0067 'g' in escape sequence"}},
      {"\"\\x1f\\x8b\\x\"",
       {"f.go:1:12: invalid character U+0022 '\"' in escape sequence"}},
      {"\"\\x1f\\x8b\\q\"", {"f.go:1:11: unknown escape sequence"}},
      {"\"\\x1f\\x8b\\x0",
       {"f.go:1:13: escape sequence not terminated",
        "f.go:1:1: string literal not terminated"}},
      {"\"\\x1f\\x8b\n", {"f.go:1:1: string literal not terminated"}},
      {"\"\\x1f\\x8b\\x0a\\u00e9\\x41\"", {}},
      {"\"\\a\\b\\f\\n\\r\\t\\v\\\\\\\"\\101\\377\\x41\\u00e9\\U0010ffff\"",
       {}},
      // Comments.
      {"x /* open", {"f.go:1:3: comment not terminated"}},
      {"/* a\nb", {"f.go:1:1: comment not terminated"}},
      {"// \"open\n/* 'x */", {}},
      // Characters that begin no token.
      {"a @", {"f.go:1:3: illegal character U+0040 '@'"}},
      {"a\x01", {"f.go:1:2: illegal character U+0001"}},
      {"\f", {"f.go:1:1: illegal character U+000C"}},
      {"\xE2\x82\xAC", {"f.go:1:1: illegal character U+20AC '\xE2\x82\xAC'"}},
      {"\xD9\xA1", {"f.go:1:1: illegal character U+0661 '\xD9\xA1'"}},
      {"\xF0\x9F\x98\x80",
       {"f.go:1:1: illegal character U+1F600 '\xF0\x9F\x98\x80'"}},
      {"\xF4\x8F\xBF\xBF", {"f.go:1:1: illegal character U+10FFFF"}},
      // U+FFFD as written is a character; only a byte of invalid UTF-8
      // reads as one.
      {"\xEF\xBF\xBD", {"f.go:1:1: illegal character U+FFFD '\xEF\xBF\xBD'"}},
      // NUL bytes, late byte order marks, invalid UTF-8: each where it
      // stands, and outside literals also an illegal character.
      {std::string("a\0b", 3),
       {"f.go:1:2: illegal NUL byte", "f.go:1:2: illegal character U+0000"}},
      {std::string("\"a\0\" // \0", 9),
       {"f.go:1:3: illegal NUL byte", "f.go:1:9: illegal NUL byte"}},
      {"a\xEF\xBB\xBF",
       {"f.go:1:2: byte order mark not at the start",
        "f.go:1:2: illegal character U+FEFF"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF",
       {"f.go:1:4: byte order mark not at the start",
        "f.go:1:4: illegal character U+FEFF"}},
      {"\"\xEF\xBB\xBF\"", {"f.go:1:2: byte order mark not at the start"}},
      {"x\xff",
       {"f.go:1:2: invalid UTF-8 encoding", "f.go:1:2: illegal byte 0xff"}},
      {"\"\xed\xa0\x80\"",
       {"f.go:1:2: invalid UTF-8 encoding", "f.go:1:3: invalid UTF-8 encoding",
        "f.go:1:4: invalid UTF-8 encoding"}},
      {"`\xC3` // \xC3",
       {"f.go:1:2: invalid UTF-8 encoding",
        "f.go:1:8: invalid UTF-8 encoding"}},
      // Numbers, in the order of their kinds within one literal.
      {"0x", {"f.go:1:3: hexadecimal literal has no digits"}},
      {"0b", {"f.go:1:3: binary literal has no digits"}},
      {"0xp1", {"f.go:1:3: hexadecimal literal has no digits"}},
      {"0x_", {"f.go:1:4: hexadecimal literal has no digits"}},
      {"0b1.0", {"f.go:1:4: invalid radix point in binary literal"}},
      {"0o1.0", {"f.go:1:4: invalid radix point in octal literal"}},
      {"0b1e1", {"f.go:1:4: 'e' exponent requires decimal mantissa"}},
      {"1p1", {"f.go:1:2: 'p' exponent requires hexadecimal mantissa"}},
      {"0b1p1", {"f.go:1:4: 'p' exponent requires hexadecimal mantissa"}},
      {"1e", {"f.go:1:3: exponent has no digits"}},
      {"1e+", {"f.go:1:4: exponent has no digits"}},
      {"0x1p", {"f.go:1:5: exponent has no digits"}},
      {"1ei", {"f.go:1:3: exponent has no digits"}},
      {"0x1.0", {"f.go:1:6: hexadecimal mantissa requires a 'p' exponent"}},
      {"0x1.0i", {"f.go:1:6: hexadecimal mantissa requires a 'p' exponent"}},
      {"08", {"f.go:1:2: invalid digit '8' in octal literal"}},
      {"0b2", {"f.go:1:3: invalid digit '2' in binary literal"}},
      {"0o8", {"f.go:1:3: invalid digit '8' in octal literal"}},
      {"1__0", {"f.go:1:3: '_' must separate successive digits"}},
      {"0x__1", {"f.go:1:4: '_' must separate successive digits"}},
      {"1_", {"f.go:1:2: '_' must separate successive digits"}},
      {"1_e1", {"f.go:1:2: '_' must separate successive digits"}},
      {"0x.p",
       {"f.go:1:3: hexadecimal literal has no digits",
        "f.go:1:5: exponent has no digits"}},
      {"0b.1e1_",
       {"f.go:1:3: invalid radix point in binary literal",
        "f.go:1:5: 'e' exponent requires decimal mantissa",
        "f.go:1:7: '_' must separate successive digits"}},
      {"08_",
       {"f.go:1:2: invalid digit '8' in octal literal",
        "f.go:1:3: '_' must separate successive digits"}},
      {"08.5 08i 09.5 0x1.0p1 1_000 0X_FF 0_7 0b2i 1e1_0", {}},
      // Far into a long comment, string or name, each byte where it
      // stands.
      {"// " + std::string(30, 'c') + std::string("\0", 1) + "c\xff",
       {"f.go:1:34: illegal NUL byte", "f.go:1:36: invalid UTF-8 encoding"}},
      {"/* " + std::string(17, '*') + "\xC3 */ @",
       {"f.go:1:21: invalid UTF-8 encoding",
        "f.go:1:26: illegal character U+0040 '@'"}},
      {"\"" + std::string(16, 's') + "\\q" + std::string(16, 's') + "\n",
       {"f.go:1:19: unknown escape sequence",
        "f.go:1:1: string literal not terminated"}},
      {"`" + std::string(20, 'r') + "\r\n" + std::string(20, 'r') + "\xFE`",
       {"f.go:2:21: invalid UTF-8 encoding"}},
      {std::string(40, 'n') + "\xE2\x82\xAC",
       {"f.go:1:41: illegal character U+20AC '\xE2\x82\xAC'"}},
      // Positions count bytes and line feeds.
      {"\xEF\xBB\xBF@", {"f.go:1:4: illegal character U+0040 '@'"}},
      {"\xC3\xA9 @", {"f.go:1:4: illegal character U+0040 '@'"}},
      {"a\n\tb\r\n  @", {"f.go:3:3: illegal character U+0040 '@'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.src);
    EXPECT_EQ(joined(scanAll(row.src).errors), joined(row.errors));
  }
}

// Runs of \xHH are taken four escapes at a time: one that breaks off at
// any place of a group of four, or after a group or a buffer's worth,
// leaves the value and the complaint as the escapes one by one would.
TEST(GoScannerTest, RunsOfHexEscapesBreakOffAnywhere) {
  const auto escapes = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      s += "\\x";
      s += "0123456789abcdef"[(i * 7 >> 4) & 15];
      s += "0123456789ABCDEF"[(i * 7) & 15];
    }
    return s;
  };
  struct Breaker {
    std::string text;
    std::string complaint;  // after "f.go:1:COL: ", COL that of its byte
    int at;                 // that byte within `text`, or -1: no complaint
  };
  const std::vector<Breaker> breakers = {
      {"\\x4g", "invalid character U+0067 'g' in escape sequence", 3},
      {"\\xg4", "invalid character U+0067 'g' in escape sequence", 2},
      {"\\x/0", "invalid character U+002F '/' in escape sequence", 2},
      {"\\x:0", "invalid character U+003A ':' in escape sequence", 2},
      {"\\x0@", "invalid character U+0040 '@' in escape sequence", 3},
      {"\\x0G", "invalid character U+0047 'G' in escape sequence", 3},
      {"\\x0`", "invalid character U+0060 '`' in escape sequence", 3},
      {"\\X41", "unknown escape sequence", 1},
      {"\\q", "unknown escape sequence", 1},
      {"\\n", "", -1},
      {"\\u00e9", "", -1},
      {"z", "", -1},
      {"\xC3\xA9", "", -1},
      {"\\x\xff"
       "0",
       "invalid UTF-8 encoding", 2},
  };
  for (const int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 255, 256, 300}) {
    for (const Breaker& b : breakers) {
      const std::string src = "x := \"" + escapes(n) + b.text + "\\x7e\"\n";
      SCOPED_TRACE(src);
      const Scanned got = scanAll(src);  // the value, against unquoting
      if (b.at < 0) {
        EXPECT_TRUE(got.errors.empty()) << joined(got.errors);
        continue;
      }
      ASSERT_FALSE(got.errors.empty());
      EXPECT_EQ(got.errors[0], "f.go:1:" + std::to_string(7 + 4 * n + b.at) +
                                   ": " + b.complaint);
    }
  }
}

// Characters beyond ASCII in literals and comments are passed over a run
// at a time: each byte of invalid UTF-8, each NUL and each byte order mark
// in such a run is still complained about where it stands, as a step per
// character would.
TEST(GoScannerTest, CharactersBeyondAsciiAreComplainedAboutOneByOne) {
  const std::vector<std::string> pieces = {
      "\xC3\xA9",
      "\xE2\x82\xAC",
      "\xF0\x9F\x98\x80",
      "\xF4\x8F\xBF\xBF",
      "\xEF\xBB\xBF",
      "\xEF\xBF\xBD",
      "\xff",
      "\xC3",
      "\xC1\xBF",
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xED\xA0\x80",
      "\xE0\x80\x80",
      "\xF0\x80\x80\x80",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      std::string(1, '\0'),
      "a",
  };
  const std::vector<std::pair<std::string, std::string>> around = {
      {"x = \"", "\"\n"}, {"x = `", "`\n"}, {"// ", "\n"}, {"/* ", " */\n"}};
  std::mt19937 random(20261221);
  for (int round = 0; round < 3000; ++round) {
    const auto& [before, after] = around[random() % around.size()];
    std::string text;
    for (int n = static_cast<int>(random() % 8); n > 0; --n) {
      text += pieces[random() % pieces.size()];
    }
    // What a step per character says of the text.
    std::vector<std::string> want;
    for (std::size_t i = 0; i < text.size();) {
      const Decoded d = decodeRune(text, i);
      const std::string at =
          "f.go:1:" + std::to_string(before.size() + i + 1) + ": ";
      if (text[i] == '\0') {
        want.push_back(at + "illegal NUL byte");
      } else if (!d.valid) {
        want.push_back(at + "invalid UTF-8 encoding");
      } else if (d.rune == kByteOrderMarkRune) {
        want.push_back(at + "byte order mark not at the start");
      }
      i += static_cast<std::size_t>(d.size);
    }
    const std::string src = before + text + after;
    SCOPED_TRACE(src);
    EXPECT_EQ(joined(scanAll(src).errors), joined(want));
  }
}

TEST(GoScannerTest, LineDirectivesChangeLaterPositions) {
  struct Row {
    std::string src;
    std::vector<std::string> idents;  // the positions of the identifiers
    std::vector<std::string> errors;
  };
  const std::string here = "modules/relay/cmd/serve.go";
  const std::string gen = "modules/relay/cmd/gen.y";
  const std::vector<Row> rows = {
      {"//line gen.y:100\nX", {gen + ":100"}, {}},
      {"//line gen.y:100\r\nX", {gen + ":100"}, {}},
      {"//line gen.y:100\nA\n\n  X", {gen + ":100", gen + ":102"}, {}},
      {"//line gen.y:100:5\n  X\nY", {gen + ":100:7", gen + ":101:1"}, {}},
      {"/*line gen.y:10:20*/X", {gen + ":10:20"}, {}},
      {"A /*line gen.y:50*/ B\nC",
       {here + ":1:1", gen + ":50", gen + ":51"},
       {}},
      {"/*line gen.y:5*/\nX", {gen + ":6"}, {}},
      {"//line ../gen.y:3\nX", {"modules/relay/gen.y:3"}, {}},
      {"//line /abs/./x/../gen.y:3\nX", {"/abs/gen.y:3"}, {}},
      {"//line a b.y:4\nX", {"modules/relay/cmd/a b.y:4"}, {}},
      {"//line  a.y:4\nX", {"modules/relay/cmd/ a.y:4"}, {}},
      {"//line C:\\x.y:4\nX", {"modules/relay/cmd/C:\\x.y:4"}, {}},
      {"//line ::4\nX", {"modules/relay/cmd/::4"}, {}},
      {"//line a:99999999999999999999:5\nX",
       {"modules/relay/cmd/a:99999999999999999999:5"},
       {}},
      {"//line gen.y:0007\nX", {gen + ":7"}, {}},
      {"//line gen.y:1073741824\nX", {gen + ":1073741824"}, {}},
      // Without a name: no column drops the name, a column keeps it.
      {"//line :7\nX", {"7"}, {}},
      {"//line :7:3\nX", {here + ":7:3"}, {}},
      {"//line gen.y:2\n//line :7:3\nX", {gen + ":7:3"}, {}},
      {"//line :2\n//line :7:3\nX", {"7:3"}, {}},
      // No directives: not at the start of a line, no blank, no colon.
      {"  //line gen.y:100\nX", {here + ":2:1"}, {}},
      {"A //line gen.y:100\nX", {here + ":1:1", here + ":2:1"}, {}},
      {"//line\tgen.y:3\nX", {here + ":2:1"}, {}},
      {"//linegen.y:3\nX", {here + ":2:1"}, {}},
      {"// line gen.y:3\nX", {here + ":2:1"}, {}},
      {"//line gen.y\nX", {here + ":2:1"}, {}},
      {"/*line gen.y*/X", {here + ":1:15"}, {}},
      // Malformed numbers: complained about, and nothing changes.
      {"//line up: later\nX",
       {here + ":2:1"},
       {here + ":1:11: invalid line number:  later"}},
      {"//line gen.y:up\nX",
       {here + ":2:1"},
       {here + ":1:14: invalid line number: up"}},
      {"//line gen.y:\nX",
       {here + ":2:1"},
       {here + ":1:14: invalid line number: "}},
      {"//line gen.y:0\nX",
       {here + ":2:1"},
       {here + ":1:14: invalid line number: 0"}},
      {"//line gen.y:1073741825\nX",
       {here + ":2:1"},
       {here + ":1:14: invalid line number: 1073741825"}},
      {"//line gen.y:99999999999999999999\nX",
       {here + ":2:1"},
       {here + ":1:14: invalid line number: 99999999999999999999"}},
      {"//line gen.y:0:5\nX",
       {here + ":2:1"},
       {here + ":1:14: invalid line number: 0"}},
      {"//line gen.y:5:0\nX",
       {here + ":2:1"},
       {here + ":1:16: invalid column number: 0"}},
      {"/*line gen.y:x*/ X",
       {here + ":1:18"},
       {here + ":1:14: invalid line number: x"}},
      // A complaint after a directive is placed by it.
      {"//line gen.y:10\nX @",
       {gen + ":10"},
       {gen + ":10: illegal character U+0040 '@'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.src);
    const Scanned got = scanAll(row.src, here);
    EXPECT_EQ(joined(got.idents), joined(row.idents));
    EXPECT_EQ(joined(got.errors), joined(row.errors));
  }
}

// Where a run ends, whether found a block or a byte at a time: at the first
// byte outside its classes, wherever it stands in the blocks, and at the end
// of the text when there is none.
TEST(GoByteRunsTest, ARunEndsAtTheFirstByteOutsideItsClasses) {
  using Ends = std::size_t (*)(std::string_view, std::size_t);
  const auto ascii = [](int b) { return b != 0 && b != '\n' && b < 0x80; };
  const auto letter = [](int b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_';
  };
  const auto digit = [](int b) { return b >= '0' && b <= '9'; };
  struct Row {
    std::string name;
    Ends ends;
    char filler;                  // a byte of the run
    std::function<bool(int)> in;  // whether byte b belongs to the run
  };
  const std::vector<Row> rows = {
      {"name", &goRunEnd<kGoLetterByte | kGoDigitByte>, 'n',
       [&](int b) { return letter(b) || digit(b); }},
      {"line comment", &goRunEnd<kGoLineCommentByte>, 'c', ascii},
      {"block comment", &goRunEnd<kGoBlockCommentByte>, 'c',
       [&](int b) { return ascii(b) && b != '*'; }},
      {"string", &goRunEnd<kGoStringByte>, 's',
       [&](int b) { return ascii(b) && b != '"' && b != '\\'; }},
      {"raw string", &goRunEnd<kGoRawStringByte>, 'r',
       [&](int b) { return ascii(b) && b != '`' && b != '\r'; }},
      {"blanks", &goRunEnd<kGoBlankByte>, ' ',
       [](int b) { return b == ' ' || b == '\t' || b == '\r'; }},
      {"digits", &goRunEnd<kGoDigitByte>, '7', digit},
      {"hex digits", &goRunEnd<kGoHexByte>, 'f',
       [&](int b) {
         return digit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string wrong;
    for (int b = 0; b < 256; ++b) {
      for (const std::size_t at : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
        for (const std::size_t after : {0, 20}) {
          // The run begins after a line feed, which ends every run.
          const std::string src = "\n" + std::string(at, row.filler) +
                                  static_cast<char>(b) +
                                  std::string(after, row.filler);
          const std::size_t want = row.in(b) ? src.size() : 1 + at;
          if (row.ends(src, 1) != want) {
            wrong += "byte " + std::to_string(b) + " after " +
                     std::to_string(at) + "\n";
          }
        }
      }
    }
    EXPECT_EQ(wrong, "");
  }
}

// Where plain code ends, found a byte at a time without blocks: numbers
// that cannot be at fault are passed over, from a digit after no name's
// byte, and after the first byte divisions and line comments of ASCII
// without NUL that are no directive, up to their line feed.
std::size_t plainEndByteByByte(std::string_view s, std::size_t from) {
  bool afterName = false;
  std::size_t i = from;
  while (i < s.size()) {
    if (s[i] == '/' && i > from) {
      const char after = i + 1 < s.size() ? s[i + 1] : ' ';
      if (after != '/' && after != '*') {
        afterName = false;
        ++i;
        continue;
      }
      if (after == '/' && !s.substr(i + 2).starts_with("line ")) {
        std::size_t end = i + 2;
        while (end < s.size() && s[end] != '\n' && s[end] != '\0' &&
               static_cast<unsigned char>(s[end]) < 0x80) {
          ++end;
        }
        if (end == s.size() || s[end] == '\n') {
          afterName = false;
          i = end;
          continue;
        }
      }
    }
    const std::uint8_t c =
        go_runs::kPlainClasses[static_cast<unsigned char>(s[i])];
    if ((c & go_runs::kPlain) == 0) break;
    if ((c & go_runs::kDigit) != 0 && !afterName) {
      const std::size_t end = go_runs::plainNumberEnd(s, i);
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    afterName = (c & go_runs::kNameByte) != 0;
    ++i;
  }
  return go_runs::plainStop(s, from, i);
}

// The kernels that this machine can run, by name.
using PlainKernel = std::size_t (*)(std::string_view, std::size_t, GoFile&);
std::vector<std::pair<std::string, PlainKernel>> plainKernels() {
  std::vector<std::pair<std::string, PlainKernel>> kernels = {
      {"table", &go_runs::tablePlainEnd}, {"any", &goPlainCode}};
#if defined(__SSE2__)
  kernels.emplace_back("sse2", &go_runs::sse2PlainEnd);
#endif
#if defined(__x86_64__)
  if (go_runs::hasAvx2()) kernels.emplace_back("avx2", &go_runs::avx2PlainEnd);
#endif
  return kernels;
}

// Every kernel classifies every byte value alike, wherever it stands in a
// block.
TEST(GoByteRunsTest, BlockMasksAreAlikeInEveryKernel) {
  for (int shift = 0; shift < 64; shift += 7) {
    for (int first = 0; first < 256; first += 64) {
      std::string block(64, ' ');
      for (int i = 0; i < 64; ++i) {
        block[static_cast<std::size_t>((i + shift) % 64)] =
            static_cast<char>(first + i);
      }
      SCOPED_TRACE(std::to_string(first) + " shifted " + std::to_string(shift));
      const go_runs::BlockMasks want = go_runs::tableMasks(block.data());
      const go_runs::NumberMasks wantNumbers =
          go_runs::tableNumberMasks(block.data());
      std::vector<std::pair<go_runs::BlockMasks, go_runs::NumberMasks>> got;
#if defined(__SSE2__)
      got.emplace_back(go_runs::sse2Masks(block.data()),
                       go_runs::sse2NumberMasks(block.data()));
#endif
#if defined(__x86_64__)
      if (go_runs::hasAvx2()) {
        got.emplace_back(go_runs::avx2BlockMasks(block.data()),
                         go_runs::avx2NumberMasks(block.data()));
      }
#endif
      for (const auto& [m, n] : got) {
        EXPECT_EQ(m.stop, want.stop);
        EXPECT_EQ(m.digit, want.digit);
        EXPECT_EQ(m.name, want.name);
        EXPECT_EQ(m.lineFeed, want.lineFeed);
        EXPECT_EQ(m.control, want.control);
        EXPECT_EQ(n.point, wantNumbers.point);
        EXPECT_EQ(n.zero, wantNumbers.zero);
        EXPECT_EQ(n.hexLetter, wantNumbers.hexLetter);
        EXPECT_EQ(n.x, wantNumbers.x);
      }
    }
  }
}

// Plain code ends at the same byte whether classified in blocks, by any
// kernel, or a byte at a time; numbers and comments at the edges of blocks
// and of the text, after names and after points, included.
TEST(GoByteRunsTest, PlainCodeEndsAlikeInBlocksAndByteByByte) {
  const std::string alphabet =
      std::string("ab_09 \t\r\n.(){}=+/\"'`\\@#\x7F\x01\xC3\xA9", 27) +
      std::string(1, '\0');
  const std::vector<std::string> numbers = {
      "0", "7", "12", "0x1F", "0X", "0x", "08", "0o7", "0b1", "1_0", "1.5",
      ".5", "1e9", "0x1p4", "2i", "0_", "00", "9x", "0xg", "1E", "0xe",
      // long enough to reach across a block's edge
      "0x0123456789abcdefABCDEF", "12345678901234567890", "0x1Fp1", "0x_1",
      "0x1.", "0x1g", "0.5", "07", "0x1Fi",
      // comments, divisions and what ends them
      "// c ", "//\n", "//line ", "/*", "/ ", "// \"\x1A\x0C\t\r\xC3\xA9",
      "// a comment that goes on beyond the end of a block of sixty-four "};
  const auto kernels = plainKernels();
  std::mt19937 random(7);
  for (int round = 0; round < 40000; ++round) {
    std::string src;
    const std::size_t size = random() % 160;
    while (src.size() < size) {
      switch (random() % 4) {
        case 0:
          src += alphabet[random() % alphabet.size()];
          break;
        case 1:
          src += numbers[random() % numbers.size()];
          break;
        default:
          // Mostly plain code, so that runs reach across blocks.
          src += "ab_9 \n.=,"[random() % 9];
      }
    }
    const std::size_t from = src.empty() ? 0 : random() % (src.size() + 1);
    const std::size_t want = plainEndByteByByte(src, from);
    for (const auto& [name, kernel] : kernels) {
      SCOPED_TRACE(name + ": " + testing::PrintToString(src) + " from " +
                   std::to_string(from));
      GoFile file("f.go", 1, src.size());
      ASSERT_EQ(kernel(src, from, file), want);
      // The lines that begin after the run's line feeds, and no others.
      std::int64_t line = 1;
      for (std::size_t at = 0; at <= src.size(); ++at) {
        if (at > from && at <= want && src[at - 1] == '\n') ++line;
        ASSERT_EQ(file.line(at), line) << "at " << at;
      }
    }
  }
}

TEST(GoPositionTest, TextDropsWhatIsMissing) {
  struct Row {
    GoPosition pos;
    std::string text;
  };
  const std::vector<Row> rows = {
      {{"a.go", 3, 12}, "a.go:3:12"}, {{"a.go", 3, 0}, "a.go:3"},
      {{"", 3, 12}, "3:12"},          {{"", 3, 0}, "3"},
      {{"a.go", 0, 0}, "a.go"},       {{"", 0, 0}, "-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.pos.text(), row.text);
  }
}

TEST(GoPositionTest, TableResolvesPositionsOfItsFiles) {
  GoPositionTable table;
  GoFile& a = table.addFile("a.go", 4);
  GoFile& b = table.addFile("b.go", 2);
  a.addLine(2);
  EXPECT_EQ(a.base(), 1);
  EXPECT_EQ(b.base(), 6);
  EXPECT_EQ(table.position(0).text(), "-");
  EXPECT_EQ(table.position(1).text(), "a.go:1:1");
  EXPECT_EQ(table.position(4).text(), "a.go:2:2");
  EXPECT_EQ(table.position(5).text(), "a.go:2:3");  // a's end of input
  EXPECT_EQ(table.position(7).text(), "b.go:1:2");
  EXPECT_EQ(table.position(9).text(), "-");
}

// Whatever the bytes, the scan ends, every call makes progress, and the
// complaints are counted; random inputs built from Go's own characters
// reach the odd corners of every literal.
TEST(GoScannerTest, AnyBytesScanToTheEnd) {
  const std::string alphabet =
      "\"'`\\/*+-.:;_0189abefipxoBEPXuU \t\r\n\xEF\xBB\xBF\xC3\xA9\xff";
  std::mt19937 random(20260101);
  for (int round = 0; round < 2000; ++round) {
    std::string src;
    const int size = static_cast<int>(random() % 40);
    for (int i = 0; i < size; ++i) {
      src += random() % 50 == 0 ? '\0' : alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE(src);
    scanAll(src);
  }
}

}  // namespace
}  // namespace words
