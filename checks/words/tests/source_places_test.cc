// The place of a finding in its file, through every way a literal can be
// written: each row's reported range is read back from the file's bytes and
// must be the found word as the source writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "extract/go_strings.h"
#include "extract/json_strings.h"
#include "extract/script_strings.h"
#include "extract/source_map.h"
#include "messages/fault_lines.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/unicode.h"
#include "testing/fixtures.h"
#include "testing/source_text.h"

namespace words {
namespace {

struct PlaceRow {
  const char* name;
  const char* file;  // under modules/m/
  std::string src;
  std::int64_t line;  // the finding line's line
  std::int64_t startLine, startColumn, endLine, endColumn;
  std::string written;  // the found word as the source writes it
};

class SourcePlacesTest : public CatalogueTest {};

TEST_F(SourcePlacesTest, EachFindingIsPlacedOnTheWordAsTheSourceWritesIt) {
  const std::vector<PlaceRow> rows = {
      {"go plain", "a.go", "package p\nvar s = \"the flavor\"\n", 2, 2, 14, 2,
       20, "flavor"},
      {"go hex escape inside the word", "a.go",
       "package p\nvar s = \"the fl\\x61vor\"\n", 2, 2, 14, 2, 23,
       "fl\\x61vor"},
      {"go escape of three bytes before the word", "a.go",
       "package p\nvar s = \"\\u2014 flavor\"\n", 2, 2, 17, 2, 23, "flavor"},
      {"go escapes of four bytes and octal", "a.go",
       "package p\nvar s = \"\\U0001F600 \\146lavor\"\n", 2, 2, 21, 2, 30,
       "\\146lavor"},
      {"go raw literal over a CR LF line end", "a.go",
       "package p\r\nvar s = `one\r\ntwo flavor`\r\n", 3, 3, 5, 3, 11,
       "flavor"},
      {"go join across lines and a comment", "a.go",
       "package p\nvar s = \"the control \" + // c\n\t\"plane\"\n", 2, 2, 14, 3,
       8, "control \" + // c\n\t\"plane"},
      {"go line directive moves the line, not the place", "a.go",
       "package p\n//line other.go:100\nvar s = \"flavor\"\n", 100, 3, 10, 3,
       16, "flavor"},
      {"go literal that a name keeps from the literal after it", "a.go",
       "package p\nvar s = \"flavor\" + x + \"more\"\n", 2, 2, 10, 2, 16,
       "flavor"},
      {"go non-ASCII before the word", "a.go",
       "package p\nvar s = \"caf\xc3\xa9 flavor\"\n", 2, 2, 15, 2, 21,
       "flavor"},
      {"script invalid bytes before the word", "a.ts",
       "const s = '\xff\xfe flavor';\n", 1, 1, 15, 1, 21, "flavor"},
      {"script escaped quote before the word", "a.ts",
       "const s = 'it\\'s flavor';\n", 1, 1, 18, 1, 24, "flavor"},
      {"script escape inside the word", "a.ts", "const s = \"fl\\avor\";\n", 1,
       1, 12, 1, 19, "fl\\avor"},
      {"script template after interpolations over lines", "a.js",
       "const s = `x ${\n  y\n} and ${z} flavor`;\n", 3, 3, 12, 3, 18,
       "flavor"},
      {"script join across lines", "a.mjs",
       "const s = 'the control ' +\n  'plane';\n", 1, 1, 16, 2, 9,
       "control ' +\n  'plane"},
      {"script literal that a name keeps from the literal after it", "a.ts",
       "const s = 'flavor' + x + 'more';\n", 1, 1, 12, 1, 18, "flavor"},
      {"script CR LF line ends", "a.ts",
       "const a = 'a';\r\nconst s = 'flavor';\r\n", 2, 2, 12, 2, 18, "flavor"},
      {"json escaped description", "module.json",
       "{\n  \"description\": \"the fl\\u0061vor\"\n}\n", 0, 2, 23, 2, 34,
       "fl\\u0061vor"},
      {"json surrogate pair before the word", "module.json",
       "{\n\"description\": \"\\ud83d\\ude00 flavor\"}\n", 0, 2, 30, 2, 36,
       "flavor"},
      {"json invalid byte before the word", "module.json",
       "{\"description\": \"\xff flavor\"}", 0, 1, 20, 1, 26, "flavor"},
      {"json plain description over CR LF", "module.json",
       "{\r\n\"description\": \"flavor\"\r\n}", 2, 2, 17, 2, 23, "flavor"},
  };
  for (const PlaceRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string rel = std::string("modules/m/") + row.file;
    write(rel, row.src);
    const Outcome outcome = evaluate(dir());
    ASSERT_EQ(outcome.findings.size(), 1u) << faultLine("", outcome.fault);
    const Finding& f = outcome.findings[0];
    EXPECT_EQ(f.line, row.line);
    EXPECT_EQ(f.startLine, row.startLine);
    EXPECT_EQ(f.startColumn, row.startColumn);
    EXPECT_EQ(f.endLine, row.endLine);
    EXPECT_EQ(f.endColumn, row.endColumn);
    EXPECT_EQ(
        textAt(row.src, f.startLine, f.startColumn, f.endLine, f.endColumn),
        row.written);
    ASSERT_EQ(std::remove(at(rel).c_str()), 0);
  }
}

// A string's line and the offset where its source begins come back as they
// were given, however wide, before and after a wide one moves them all, and
// a string's value stays its own.
TEST(FileTextsTest, EveryLineAndOffsetComesBackWhateverItsWidth) {
  struct Begun {
    std::int64_t line;
    std::size_t srcAt;
  };
  struct Row {
    const char* name;
    std::vector<Begun> strings;
    std::int64_t firstLine;  // set on the first string at the end
  };
  constexpr std::int64_t kWideLine = std::int64_t{1} << 40;
  constexpr std::size_t kWideAt = std::size_t{1} << 33;
  const std::vector<Row> rows = {
      {"all narrow",
       {{1, 0}, {-1, 7}, {INT32_MAX, UINT32_MAX}, {INT32_MIN, 3}},
       5},
      {"a line just above the narrow range",
       {{1, 0}, {std::int64_t{INT32_MAX} + 1, 6}},
       4},
      {"an offset just above the narrow range",
       {{1, 0}, {2, std::size_t{UINT32_MAX} + 1}},
       4},
      {"a wide line between narrow ones",
       {{1, 10}, {kWideLine, 20}, {3, 30}},
       2},
      {"a wide offset first", {{1, kWideAt}, {2, 5}}, 9},
      {"a line below the narrow range",
       {{std::int64_t{INT32_MIN} - 1, 4}, {0, 8}},
       1},
      {"a wide line set after the strings", {{1, 2}, {3, 4}}, -kWideLine},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FileTexts texts;
    for (std::size_t k = 0; k < row.strings.size(); ++k) {
      texts.begin(row.strings[k].line, StringSource::kGoLiterals,
                  row.strings[k].srcAt);
      texts.tail() += std::to_string(k);
    }
    texts.setLine(0, row.firstLine);
    ASSERT_EQ(texts.size(), row.strings.size());
    for (std::size_t k = 0; k < row.strings.size(); ++k) {
      EXPECT_EQ(texts.line(k), k == 0 ? row.firstLine : row.strings[k].line);
      EXPECT_EQ(texts.srcAt(k), row.strings[k].srcAt);
      EXPECT_EQ(texts.source(k), StringSource::kGoLiterals);
      EXPECT_EQ(texts.s(k), std::to_string(k));
    }
    texts.clear();
    texts.begin(3, StringSource::kJsonString, 4);
    EXPECT_EQ(texts.line(0), 3);
    EXPECT_EQ(texts.srcAt(0), 4u);
    EXPECT_EQ(texts.source(0), StringSource::kJsonString);
  }
}

// Over every seed of the extractors' fuzz corpora, every string read again
// from the source is the string extracted, every byte of it maps back to a
// non-empty range inside the source, and the ranges follow the order of the
// bytes (joined literals stand in the file's order).
TEST(SourceMapTest, EveryByteOfTheCorporaMapsIntoItsSource) {
  struct Row {
    const char* corpus;
    Extractor extract;
  };
  const std::vector<Row> rows = {{"go_strings", goStrings},
                                 {"script_strings", scriptStrings},
                                 {"json_strings", jsonStrings}};
  const std::filesystem::path fuzz =
      std::filesystem::path(WORDS_EXAMPLES_DIR) / ".." / "fuzz" / "corpus";
  for (const Row& row : rows) {
    for (const auto& entry :
         std::filesystem::directory_iterator(fuzz / row.corpus)) {
      SCOPED_TRACE(entry.path().string());
      auto [src, err] = readFile(entry.path().string());
      ASSERT_FALSE(err) << err.message();
      FileTexts texts;
      if (row.extract(src, "modules/m/x", texts)) continue;
      std::string value;
      std::vector<Piece> pieces;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view s = texts.s(i);
        readPieces(src, texts, i, value, pieces);
        ASSERT_EQ(value, s) << "string " << i;
        std::size_t last = 0;
        // Asked for all at once, in an order other than the bytes', the
        // spans are those of each byte asked for alone.
        std::vector<ValueRange> ranges;
        for (std::size_t at = s.size(); at > 0; --at) {
          ranges.push_back({at - 1, at});
        }
        const std::vector<SourceSpan> all =
            sourceSpansOf(src, texts, i, ranges);
        for (std::size_t at = 0; at < s.size(); ++at) {
          const SourceSpan span = sourceSpanOf(src, texts, i, at, at + 1);
          ASSERT_LT(span.begin, span.end) << "string " << i << " byte " << at;
          ASSERT_LE(span.end, src.size());
          ASSERT_GE(span.begin, last) << "string " << i << " byte " << at;
          ASSERT_EQ(all[s.size() - 1 - at], span)
              << "string " << i << " byte " << at;
          last = span.begin;
        }
      }
    }
  }
}

// Every offset of each source, asked for at once, gets the line and column
// that a walk of one code point at a time gives: line feeds at each place
// of an eight-byte word, characters and invalid bytes across a word's end,
// and a byte order mark.
TEST(SourceMapTest, PlacesCountEachCodePointWhereverItStands) {
  const std::vector<std::string> sources = {
      "abcdefghijklmnop",
      "\nabcdefg\nabcdefgh\n\n\n\n\n\n\n\nabcdefghijklmno\nx",
      "abcdef\xc3\xa9ghijklmnopqrst\xe2\x80\x94uvw\xf0\x9f\x98\x80xyz",
      "abcdefg\xff\xfe"
      "abcdefgh\xc3"
      "abcdefgh\xe2\x80\n1234567\n",
      "\xef\xbb\xbf"
      "abcdefgh\nabcdefgh",
      "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
  };
  for (const std::string& src : sources) {
    SCOPED_TRACE(src);
    std::vector<SourcePoint> points(src.size() + 2);
    std::vector<SourcePoint*> asked;
    for (std::size_t at = 0; at < points.size(); ++at) {
      points[at].offset = points.size() - 1 - at;
      asked.push_back(&points[at]);
    }
    placePoints(src, asked);
    const std::size_t bom = src.starts_with("\xef\xbb\xbf") ? 3 : 0;
    for (const SourcePoint& p : points) {
      const std::size_t to = std::min(p.offset, src.size());
      std::int64_t line = 1, column = 1;
      std::size_t pos = bom;
      while (pos < to) {
        if (src[pos] == '\n') {
          ++line;
          column = 0;
        }
        pos += static_cast<std::size_t>(decodeRune(src, pos).size);
        ++column;
      }
      EXPECT_EQ(p.line, line) << "offset " << p.offset;
      EXPECT_EQ(p.column, column) << "offset " << p.offset;
    }
  }
}

}  // namespace
}  // namespace words
