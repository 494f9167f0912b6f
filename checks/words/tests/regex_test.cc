// Unit tests of the expression layer: each matching rule the check depends
// on, checked through the layer, with the offsets it gives back, above all
// for strings that hold bytes that are not valid UTF-8.
#include "platform/regex.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/quote.h"

namespace words {
namespace {

// The expression of the retired word "control plane".
constexpr std::string_view kControlPlane =
    R"((?i)(?:^|[^\w-])(control\s+plane(?:e?s)?)(?:$|[^\w-]))";

std::string spansText(const std::vector<Span>& spans) {
  std::string out = "[";
  for (const Span& span : spans) {
    if (out.size() > 1) out += ' ';
    out +=
        "[" + std::to_string(span.begin) + "," + std::to_string(span.end) + ")";
  }
  return out + "]";
}

TEST(RegexTest, KeepsTheMatchingRules) {
  struct Row {
    std::string name;
    std::string pattern;
    std::string s;
    std::vector<Span> want;  // empty: no match
  };
  const std::vector<Row> rows = {
      // Leftmost-first: the first alternative that leads to a match wins,
      // and an optional part takes what it can.
      {"first alternative", "a|ab", "ab", {{0, 1}}},
      {"earliest start", "b|ab", "ab", {{0, 2}}},
      {"greedy optional", "(plane(?:e?s)?)", "planes", {{0, 6}, {0, 6}}},
      {"first alternative in a group",
       "(a|ab)(c|bcd)(d*)",
       "abcd",
       {{0, 4}, {0, 1}, {1, 4}, {4, 4}}},
      {"group that takes no part", "(x)?y", "y", {{0, 1}, {-1, -1}}},
      // \w and \s are ASCII.
      {"\\w is ASCII", R"(\w)", "\u00e9", {}},
      {"\\w has the underscore", R"(\w)", "_", {{0, 1}}},
      {"\\s has no vertical tab", R"(\s)", "\v", {}},
      {"\\s has no no-break space", R"(\s)", "\u00a0", {}},
      {"\\s has the form feed", R"(\s)", "\f", {{0, 1}}},
      {"\\s in a class", R"([\s])", "\r", {{0, 1}}},
      {"\\t in a class", R"([ \t])", "\t", {{0, 1}}},
      // ^ and $ with and without (?m).
      {"$ not before a final line feed", "a$", "a\n", {}},
      {"$ at the end", "a$", "ba", {{1, 2}}},
      {"^ not after a line feed", "^a", "\na", {}},
      {"(?m) $ before a line feed", "(?m)a$", "a\n", {{0, 1}}},
      {"(?m) ^ after a line feed", "(?m)^a", "b\na", {{2, 3}}},
      // A negated class takes line feeds and characters outside ASCII.
      {"negated class takes a line feed", R"([^\w-])", "\n", {{0, 1}}},
      {"negated class takes a letter outside ASCII",
       R"([^\w-])",
       "\u00e9",
       {{0, 2}}},
      {"negated class takes the Kelvin sign", R"([^\w-])", "\u212a", {{0, 3}}},
      // (?i) folds under Unicode simple folding, \w included.
      {"k folds to the Kelvin sign", "(?i)k", "\u212a", {{0, 3}}},
      {"s folds to the long s", "(?i)s", "\u017f", {{0, 2}}},
      {"K folds to k", "(?i)K", "k", {{0, 1}}},
      {"folded \\w takes the long s", R"((?i)\w)", "\u017f", {{0, 2}}},
      {"folded \\w takes the Kelvin sign", R"((?i)\w)", "\u212a", {{0, 3}}},
      {"folded negated class leaves the long s", R"((?i)[^\w-])", "\u017f", {}},
      {"folded negated class leaves the Kelvin sign",
       R"((?i)[^\w-])",
       "\u212a",
       {}},
      {"no fold without (?i)", "k", "\u212a", {}},
      // A byte that is not valid UTF-8 is one character no class names.
      {"negated class takes an invalid byte", R"([^\w-])", "\xff", {{0, 1}}},
      {"invalid byte before the word",
       std::string(kControlPlane),
       "x\xff"
       "control plane",
       {{1, 15}, {2, 15}}},
      {"invalid byte after the word",
       std::string(kControlPlane),
       "control plane\xff",
       {{0, 14}, {0, 13}}},
      {"offsets after several invalid bytes",
       "(b+)",
       "\xff\xfe"
       "a\xe2\x80"
       "bb\xc3",
       {{5, 7}, {5, 7}}},
      {"\\w does not take an invalid byte", R"(\w)", "\xff", {}},
      {"a literal U+FFFD takes an invalid byte",
       "a\uFFFDb",
       "xa\xff"
       "b",
       {{1, 4}}},
      {"an invalid byte as the last character",
       R"(a[^\s`])",
       "a\xc3",
       {{0, 2}}},
      {"a NUL byte is a character",
       std::string("a\0b", 3),
       std::string("xa\0b", 4),
       {{1, 4}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + ": " + quote(row.pattern) + " on " + quote(row.s));
    const Regex re(row.pattern);
    ASSERT_TRUE(re.ok()) << re.error().message();
    EXPECT_EQ(spansText(re.search(row.s)), spansText(row.want));
    EXPECT_EQ(re.matches(row.s), !row.want.empty());
  }
}

// Long strings of valid and invalid characters, with a match far into them:
// the offsets must be those of the string itself however far the match is
// from the start and from the checkpoints of the repaired copy.
TEST(RegexTest, OffsetsFarIntoAStringWithInvalidBytesAreTheString) {
  std::mt19937 rng(12);
  const std::vector<std::string> pieces = {"a",
                                           "\xff",
                                           "\xc3\xa9",
                                           std::string(700, 'b'),
                                           std::string(1500, '\xfe'),
                                           "\xe2\x82",
                                           " ",
                                           "\xf0\x9f\x98\x80"};
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  const Regex re("(Q+)(\uFFFD)");
  ASSERT_TRUE(re.ok()) << re.error().message();
  for (int round = 0; round < 300; ++round) {
    std::string s;
    for (int i = 0; i < round % 20; ++i) s += pieces[pick(rng)];
    const auto at = static_cast<std::int64_t>(s.size());
    s += "QQ\xff";
    for (int i = 0; i < round % 7; ++i) s += pieces[pick(rng)];
    SCOPED_TRACE(round);
    EXPECT_EQ(spansText(re.search(s)),
              spansText({{at, at + 3}, {at, at + 2}, {at + 2, at + 3}}));
  }
}

TEST(RegexTest, APatternThatDoesNotCompileMatchesNothing) {
  const std::vector<std::string> patterns = {"(", "a\xff", "[z-a]", "x{2,1}"};
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(quote(pattern));
    const Regex re(pattern);
    EXPECT_FALSE(re.ok());
    EXPECT_NE(re.error().message(), "");
    EXPECT_EQ(re.pattern(), pattern);
    EXPECT_TRUE(re.search("").empty());
    EXPECT_TRUE(re.search("a\xff(").empty());
    EXPECT_FALSE(re.matches("a\xff("));
  }
}

// A pattern whose compiled form would pass the engine's bound is refused
// with the engine's reason rather than compiled without a bound.
TEST(RegexTest, APatternTooLargeForTheBoundDoesNotCompile) {
  const std::string letters(300000, 'k');
  const Regex re("(?i)" + letters);
  EXPECT_FALSE(re.ok());
  EXPECT_EQ(re.error().message(), "pattern too large - compile failed");
  EXPECT_TRUE(re.search(letters).empty());
  // The same letters without folding fit.
  EXPECT_TRUE(Regex(letters).ok());
}

// Returns the bytes of address space that the process takes now.
std::size_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * 4096;
}

// Caps the address space 16 MB above what the process takes, compiles
// `pattern` and ends with 0 iff it was refused as out of memory.
[[noreturn]] void compileWithinCap(const std::string& pattern) {
  const rlim_t cap = addressSpace() + (std::size_t{16} << 20);
  const rlimit limit = {cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  const Regex re(pattern);
  std::_Exit(!re.ok() && re.error().errnum() == ENOMEM && re.search("k").empty()
                 ? 0
                 : 1);
}

// With too little memory left, a large pattern is refused as out of
// memory, in a child process whose address space is capped a little above
// what it takes: the compile is never begun, so nothing aborts and nothing
// is written.
TEST(RegexTest, APatternWithoutRoomToCompileIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator cannot work within a cap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's allocator cannot work within a cap";
#endif
#endif
  // A fresh process: what earlier tests freed must not make room.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(compileWithinCap("(?i)" + std::string(65535, 'k')),
              testing::ExitedWithCode(0), "^$");
}

TEST(RegexTest, AnEmptyMatchOfAnEmptyStringHasOffsets) {
  EXPECT_EQ(spansText(Regex("^(x?)$").search(std::string_view())),
            "[[0,0) [0,0)]");
  EXPECT_EQ(spansText(Regex("^(x?)$").search("")), "[[0,0) [0,0)]");
}

TEST(RegexTest, AMovedExpressionStillMatches) {
  Regex re("b");
  Regex moved = std::move(re);
  EXPECT_TRUE(moved.ok());
  EXPECT_EQ(spansText(moved.search("ab")), "[[1,2)]");
}

TEST(RegexTest, QuoteLiteralEscapesTheFourteenCharacters) {
  struct Row {
    std::string s;
    std::string want;
  };
  const std::vector<Row> rows = {
      {R"(\.+*?()|[]{}^$)", R"(\\\.\+\*\?\(\)\|\[\]\{\}\^\$)"},
      {"trel-console", "trel-console"},
      {"a#b/c\"'`~", "a#b/c\"'`~"},
      {"\u00e9\u2014", "\u00e9\u2014"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(quote(row.s));
    EXPECT_EQ(quoteLiteral(row.s), row.want);
    // Quoted text matches itself and nothing more.
    const Regex re("^" + quoteLiteral(row.s) + "$");
    ASSERT_TRUE(re.ok()) << re.error().message();
    EXPECT_TRUE(re.matches(row.s));
  }
}

}  // namespace
}  // namespace words
