// Unit tests of the matcher and its prefilter: the prefiltered search must
// give exactly the findings of every expression run over every string, and
// the prefilter must name every needle that folding lets a string hold.
#include "match/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "match/line_check.h"
#include "match/prefilter.h"
#include "match/word_check.h"
#include "platform/unicode.h"

namespace words {
namespace {

// Pieces that the random words and texts are made of: ASCII and folded
// letters, hyphens, white space of every kind, plural endings, backticks,
// prompts and bytes that are not valid UTF-8.
const std::vector<std::string> kPieces = {
    "control",  "plane",
    "planes",   "Control",
    "PLANE",    "flavor",
    "node",     "tools",
    "trel",     "-",
    "console",  "s",
    "es",       " ",
    "  ",       "\t",
    "\n",       "\r\n",
    "\xC2\xA0", "\xE2\x80\xA8",
    "\xC5\xBF", "\xE2\x84\xAA",
    "k",        "x",
    "_",        "1",
    "\xFF",     "\xE2\x80",
    "`",        "$ ",
    "push",     "module",
    ".",        "*",
    "(",        "\xC3\xA9",
};

std::string randomString(std::mt19937& rng, int pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string s;
  for (int i = 0; i < pieces; ++i) s += kPieces[pick(rng)];
  return s;
}

TEST(MatcherTest, ThePrefilterGivesTheFindingsOfEveryExpressionAlone) {
  std::mt19937 rng(20261220);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> words;
    std::vector<retiredLine> lines;
    for (int i = 0; i < 12; ++i) {
      std::string word(trimSpace(randomString(rng, 1 + i % 3)));
      if (word.empty()) word = "plane";
      words.push_back(word);
      lines.push_back({randomString(rng, 1), randomString(rng, 1), i % 2 == 0});
    }
    words.push_back(words.front());  // a word listed twice
    std::vector<text> texts;
    const int count = round % 10 == 0 ? 20000 : 300;
    for (int i = 0; i < count; ++i) {
      texts.push_back({"m/a.go", i % 5, randomString(rng, 1 + i % 9)});
    }
    const auto prefiltered =
        findRetiredWords(words, texts, MatchStrategy::kPrefiltered);
    EXPECT_EQ(prefiltered,
              findRetiredWords(words, texts, MatchStrategy::kStraightforward));
    EXPECT_EQ(findDaemonsLines(lines, texts, MatchStrategy::kPrefiltered),
              findDaemonsLines(lines, texts, MatchStrategy::kStraightforward));
    if (round == 0) {
      EXPECT_FALSE(prefiltered.empty());
    }
  }
}

TEST(MatcherTest, ManyWordsAreSearchedTogether) {
  std::mt19937 rng(7);
  std::vector<std::string> words;
  for (int i = 0; i < 600; ++i) {
    std::string word(trimSpace(randomString(rng, 1 + i % 2)));
    words.push_back(word.empty() ? "plane" : word);
  }
  std::vector<text> texts;
  for (int i = 0; i < 400; ++i) {
    texts.push_back({"m/a.ts", 1, randomString(rng, 2 + i % 7)});
  }
  const auto prefiltered =
      findRetiredWords(words, texts, MatchStrategy::kPrefiltered);
  EXPECT_FALSE(prefiltered.empty());
  EXPECT_EQ(prefiltered,
            findRetiredWords(words, texts, MatchStrategy::kStraightforward));
}

// Entries that the prefilter cannot narrow: a line whose daemon and command
// are empty holds no needle and is tried on every string; a word that is
// not valid UTF-8 finds nothing.
TEST(MatcherTest, EntriesWithoutANeedleAreTriedEverywhere) {
  const std::vector<text> texts = {
      {"m/a.go", 1, "( )"}, {"m/a.go", 2, "ab"}, {"m/a.go", 3, "x\xFFy"}};
  for (MatchStrategy strategy :
       {MatchStrategy::kPrefiltered, MatchStrategy::kStraightforward}) {
    SCOPED_TRACE(static_cast<int>(strategy));
    EXPECT_EQ(
        findingLines(findDaemonsLines({{"", "", false}}, texts, strategy)),
        std::vector<std::string>{
            "m/a.go:1: ` ` is a daemon's line \u2014 the operator types "
            "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"( )\""});
    EXPECT_TRUE(findRetiredWords({"x\xFF"}, texts, strategy).empty());
  }
}

TEST(PrefilterTest, NamesEveryNeedleThatFoldingLetsAStringHold) {
  const std::vector<std::string> needles = {
      "plane",         // 0
      "sk",            // 1: ASCII letters that non-ASCII letters fold to
      "caf\xC3\xA9",   // 2: café
      "\xEF\xBF\xBD",  // 3: U+FFFD, which an invalid byte is read as
      "plane",         // 4: a needle given twice
      "ne",            // 5: the end of another needle
      "\xCE\xA3",      // 6: capital sigma
  };
  const Prefilter prefilter(needles);
  struct Row {
    std::string s;
    std::vector<std::uint32_t> want;
  };
  const std::vector<Row> rows = {
      {"", {}},
      {"the PLANES", {0, 4, 5}},
      {"planplan", {}},
      {"\xC5\xBF\xE2\x84\xAA", {1}},  // the long s and the Kelvin sign
      {"SK", {1}},
      {"CAF\xC3\x89", {2}},  // É
      {"caf\xC3\xA9s", {2}},
      {"cafe", {}},
      {"a\xFF", {3}},
      {"a\xE2\x80", {3}},  // a cut sequence: a U+FFFD for each byte
      {"\xEF\xBF\xBD", {3}},
      {"\xCF\x82", {6}},  // final small sigma
      {"\xCF\x83 plane", {0, 4, 5, 6}},
  };
  Prefilter::Scratch scratch;
  std::vector<std::uint32_t> found;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.s);
    EXPECT_EQ(prefilter.scan(row.s, scratch, found), !row.want.empty());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, row.want);
  }
  // A long string that is not ASCII is folded a piece at a time: needles
  // across the pieces' ends, and characters cut by them, are found all the
  // same.
  std::string eAcutes;
  for (int i = 0; i < 8190; ++i) eAcutes += "\xC3\xA9";
  EXPECT_TRUE(prefilter.scan(eAcutes + "PLANE", scratch, found));
  EXPECT_TRUE(prefilter.scan(eAcutes + "caf\xC3\x89", scratch, found));
  EXPECT_EQ(found, std::vector<std::uint32_t>{2});
  EXPECT_FALSE(Prefilter().scan("plane", scratch, found));
  EXPECT_TRUE(found.empty());
}

// Needles that are each other's suffixes and prefixes: every one is named
// once, however often the string repeats it.
TEST(PrefilterTest, NeedlesWithinNeedlesAreEachNamedOnce) {
  std::vector<std::string> needles;
  for (int n = 1; n <= 50; ++n) needles.push_back(std::string(n, 'a'));
  needles.push_back("ab");
  needles.push_back("bab");
  const Prefilter prefilter(needles);
  Prefilter::Scratch scratch;
  std::vector<std::uint32_t> found;
  prefilter.scan(std::string(20, 'a') + "bab" + std::string(1000, 'a'), scratch,
                 found);
  std::sort(found.begin(), found.end());
  std::vector<std::uint32_t> want;
  for (std::uint32_t i = 0; i < 52; ++i) want.push_back(i);
  EXPECT_EQ(found, want);
}

}  // namespace
}  // namespace words
