// Unit tests of UTF-8 decoding, white space, trimming and splitting.
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace words
