// Unit tests of unquoting Go string literals: every escape form, raw
// literals, and each way a literal fails, which must leave the output as it
// was.
#include "testing/go_unquote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace words {
namespace {

// \x00\x01… as written, and the bytes they stand for.
std::string hexEscapes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += "\\x";
    s += "0123456789abcdef"[(i >> 4) & 15];
    s += "0123456789ABCDEF"[i & 15];
  }
  return s;
}
std::string hexBytes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(i & 0xFF);
  return s;
}

TEST(GoUnquoteTest, ValuesOfLiterals) {
  struct Row {
    std::string lit;
    std::string value;
  };
  const std::vector<Row> rows = {
      {R"("")", ""},
      {R"("abc")", "abc"},
      {R"("\x41\101\u00e9")", "AA\xC3\xA9"},
      {R"("\xff")", "\xff"},
      {R"("\xFF\377\000")", std::string("\xff\xff\0", 3)},
      {R"("a\nb")", "a\nb"},
      {R"("\a\b\f\n\r\t\v\\\"")", "\a\b\f\n\r\t\v\\\""},
      {R"("\u00E9\U0001F600\U0010ffff")",
       "\xC3\xA9\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {"\"caf\xC3\xA9 \xff\r\"", "caf\xC3\xA9 \xff\r"},
      // Runs of \xHH are decoded a run at a time, in pieces of 256 bytes.
      {R"("a\x1f\x8B\x00b\x41\\x\"")", {"a\x1f\x8b\0bA\\x\"", 9}},
      {"\"" + hexEscapes(600) + "z\"", hexBytes(600) + "z"},
      {"``", ""},
      {"`one\ntwo\\n`", "one\ntwo\\n"},
      {"`a\r\nb\r`", "a\nb"},
      {"`\"'\\`", "\"'\\"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lit);
    auto [value, err] = unquote(row.lit);
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(value, row.value);
  }
}

TEST(GoUnquoteTest, LiteralsThatFailLeaveTheOutputAlone) {
  const std::vector<std::string> rows = {
      R"("\q")",
      R"("\'")",
      R"("\8")",
      R"("\ud800")",
      R"("\udfff")",
      R"("\U00110000")",
      R"("\400")",
      R"("\x4")",
      R"("\u12")",
      R"("\x")",
      R"("\x41\x42\x4g")",
      R"("\x41\x42\x4")",
      "\"a\nb\"",
      "\"open",
      "\"",
      R"("abc\")",
      R"("a"b")",
      "`open",
      "`a`b`",
      "'a'",
      "",
      "x",
  };
  for (const std::string& lit : rows) {
    SCOPED_TRACE(lit);
    std::string out = "kept";
    EXPECT_TRUE(appendUnquoted(lit, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(unquote(lit).err);
  }
}

TEST(GoUnquoteTest, AppendsToWhatIsThere) {
  std::string out = "a";
  EXPECT_FALSE(appendUnquoted(R"("b\x43")", out));
  EXPECT_FALSE(appendUnquoted("`d`", out));
  EXPECT_EQ(out, "abCd");
}

}  // namespace
}  // namespace words
