// Unit tests of UTF-8 decoding, white space, trimming and splitting.
#include "platform/unicode.h"

#include <gtest/gtest.h>
#include <re2/re2.h>
#include <re2/set.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/regex.h"

namespace words {
namespace {

TEST(UnicodeTest, DecodeRuneTakesEachInvalidByteAlone) {
  struct Row {
    std::string s;
    char32_t rune;
    int size;
    bool valid;
  };
  const std::vector<Row> rows = {
      {"a", 'a', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},
      {"\xE2\x80\x94", 0x2014, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xFF", kReplacementChar, 1, false},
      {"\xC0\xAF", kReplacementChar, 1, false},          // overlong
      {"\xE0\x80\xAF", kReplacementChar, 1, false},      // overlong
      {"\xED\xA0\x80", kReplacementChar, 1, false},      // surrogate half
      {"\xF4\x90\x80\x80", kReplacementChar, 1, false},  // above U+10FFFF
      {"\xE2\x80", kReplacementChar, 1, false},          // cut short
      {"\xE2(", kReplacementChar, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.s);
    const Decoded d = decodeRune(row.s, 0);
    EXPECT_EQ(d.rune, row.rune);
    EXPECT_EQ(d.size, row.size);
    EXPECT_EQ(d.valid, row.valid);
  }
}

TEST(UnicodeTest, WhiteSpaceIsTheUnicodeSet) {
  const std::vector<char32_t> spaces = {
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,
      0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t r : spaces)
    EXPECT_TRUE(isWhiteSpace(r)) << std::hex << std::uint32_t{r};
  const std::vector<char32_t> others = {0x08,   0x0E,   0x1C,   0x7F,
                                        0x180E, 0x200B, 0x2060, 0xFEFF};
  for (char32_t r : others)
    EXPECT_FALSE(isWhiteSpace(r)) << std::hex << std::uint32_t{r};
}

TEST(UnicodeTest, TrimAndSplitAtUnicodeWhiteSpace) {
  struct Row {
    std::string s;
    std::string trimmed;
    std::vector<std::string> fields;
  };
  const std::vector<Row> rows = {
      {"", "", {}},
      {" \t\r\n", "", {}},
      {"control plane", "control plane", {"control", "plane"}},
      {"\xC2\xA0 a  b\t\xE3\x80\x80", "a  b", {"a", "b"}},
      {"a\xE2\x80\xA8"
       "b",
       "a\xE2\x80\xA8"
       "b",
       {"a", "b"}},
      // An invalid byte is never white space, not even one that looks like
      // the end of a no-break space.
      {"\xA0x\xA0", "\xA0x\xA0", {"\xA0x\xA0"}},
      {"x\xC2", "x\xC2", {"x\xC2"}},
      // U+FEFF is no white space: a byte order mark stays.
      {"\xEF\xBB\xBF# c", "\xEF\xBB\xBF# c", {"\xEF\xBB\xBF#", "c"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.s);
    EXPECT_EQ(trimSpace(row.s), row.trimmed);
    std::vector<std::string> got;
    for (std::string_view f : splitFields(row.s)) got.emplace_back(f);
    EXPECT_EQ(got, row.fields);
  }
}

TEST(UnicodeTest, PrintableIsLettersMarksNumbersPunctuationSymbolsAndSpace) {
  struct Row {
    char32_t r;
    bool printable;
  };
  const std::vector<Row> rows = {
      {' ', true},     {'a', true},      {'~', true},     {0x7F, false},
      {0x1F, false},   {0xA0, false},    {0xAD, false},   {0xE9, true},
      {0x0301, true},  {0x2014, true},   {0x2026, true},  {0x200B, false},
      {0x2028, false}, {0xFEFF, false},  {0xE000, false}, {0x10FFFF, false},
      {0x1F600, true}, {0xF0000, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(isPrintable(row.r), row.printable)
        << std::hex << std::uint32_t{row.r};
  }
}

TEST(UnicodeTest, FoldCaseGivesEachLetterOneRepresentative) {
  struct Row {
    std::string s;
    std::string folded;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"Control PLANE", "control plane"},
      {"\xC5\xBF\xE2\x84\xAA", "sk"},  // long s, Kelvin sign
      {"\xCE\xA3\xCF\x83\xCF\x82", "\xCF\x83\xCF\x83\xCF\x83"},  // sigmas
      {"CAF\xC3\x89", "caf\xC3\xA9"},
      {"\xE1\xBA\x9E", "\xC3\x9F"},  // capital sharp s
      {"\xC7\x85", "\xC7\x86"},      // a title-case digraph
      {"a\xFF"
       "b\xE2\x80",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE6\x8E\xA7 1-_", "\xE6\x8E\xA7 1-_"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.s);
    std::string got;
    appendFolded(row.s, got);
    EXPECT_EQ(got, row.folded);
  }
}

// The prefilter of the matchers relies on foldCase: every character that
// an expression folds together with another under (?i) must have the same
// representative, or a word would be missed. Asked of the engine itself,
// for every character that could have case (ideographs and syllables have
// none): each is an anchored (?i) expression of a set, and every character
// that the set says one matches must fold to the same representative.
TEST(UnicodeTest, FoldCaseJoinsEveryPairThatExpressionsFold) {
  const auto uncased = [](char32_t r) {
    return (r >= 0x3400 && r <= 0x4DBF) || (r >= 0x4E00 && r <= 0x9FFF) ||
           (r >= 0xA000 && r <= 0xA4CF) || (r >= 0xAC00 && r <= 0xD7A3) ||
           (r >= 0xF900 && r <= 0xFAFF) || (r >= 0x17000 && r <= 0x18AFF) ||
           (r >= 0x1B000 && r <= 0x1B2FF);
  };
  std::vector<char32_t> chars;
  for (char32_t r = 1; r <= 0x1FFFF; ++r) {
    if ((r >= 0xD800 && r <= 0xDFFF) || !isPrintable(r) || uncased(r)) continue;
    chars.push_back(r);
  }
  const auto utf8 = [](char32_t r) {
    std::string s;
    appendRune(s, r);
    return s;
  };
  std::size_t joined = 0;  // pairs of different characters folded together
  constexpr std::size_t kPerSet = 4000;
  for (std::size_t first = 0; first < chars.size(); first += kPerSet) {
    RE2::Options options;
    options.set_max_mem(std::int64_t{256} << 20);
    RE2::Set set(options, RE2::ANCHOR_BOTH);
    const std::size_t end = std::min(chars.size(), first + kPerSet);
    for (std::size_t i = first; i < end; ++i) {
      ASSERT_EQ(set.Add("(?i)" + quoteLiteral(utf8(chars[i])), nullptr),
                static_cast<int>(i - first));
    }
    ASSERT_TRUE(set.Compile());
    std::vector<int> matched;
    for (const char32_t t : chars) {
      const std::string s = utf8(t);
      set.Match(s, &matched);
      for (const int m : matched) {
        const char32_t c = chars[first + static_cast<std::size_t>(m)];
        if (c != t) ++joined;
        EXPECT_EQ(foldCase(c), foldCase(t))
            << std::hex << "U+" << std::uint32_t{c} << " and U+"
            << std::uint32_t{t};
      }
    }
  }
  // The engine does fold: "k", "K" and the Kelvin sign, and many more.
  EXPECT_GT(joined, 2000u);
  RecordProperty("characters", std::to_string(chars.size()));
  RecordProperty("joined", std::to_string(joined));
}

}  // namespace
}  // namespace words
