// Unit tests of Go-style quoting.
#include "platform/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace words {
namespace {

TEST(QuoteTest, EscapesExactlyWhatIsNotPrintable) {
  struct Row {
    std::string s;
    std::string want;
  };
  const std::vector<Row> rows = {
      {"", R"("")"},
      {"control plane", R"("control plane")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("\0\x1b\x7f", 3), R"("\u0000\u001b\u007f")"},
      {"caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\xA6",
       "\"caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\xA6\""},
      {"a\xff"
       "b",
       R"("a\xffb")"},
      {"\xE2\x80", R"("\xe2\x80")"},
      {"\xC2\xA0|\xC2\xAD|\xE2\x80\x8B", R"("\u00a0|\u00ad|\u200b")"},
      {"\xEF\xBB\xBF", R"("\ufeff")"},
      // Separators at which viewers break lines, and invisible characters.
      {"\u2028\u2029\u200c\u200d\u2060", R"("\u2028\u2029\u200c\u200d\u2060")"},
      {"\xF3\xB0\x80\x80", R"("\U000f0000")"},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"`x`", R"("`x`")"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(quote(row.s), row.want);
  }
}

TEST(QuoteTest, ListsBooleansAndErrors) {
  EXPECT_EQ(quoteList({}), "[]");
  // The elements are quoted one by one and joined by a space, without commas.
  EXPECT_EQ(quoteList({"a b", "c\n"}), R"(["a b" "c\n"])");
  EXPECT_EQ(boolText(true), "true");
  EXPECT_EQ(boolText(false), "false");
  EXPECT_EQ(errorText(Error()), "<nil>");
  EXPECT_EQ(errorText(Error("broken")), "broken");
}

}  // namespace
}  // namespace words
