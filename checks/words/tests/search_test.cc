// Unit tests of the shared search: one pass per string for all expressions
// must give exactly the hits of every expression run over every string.
#include "match/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "match/line_check.h"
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

// Draws each piece independently, so pieces may repeat and run together into longer words. The
// generator is passed by reference and moves on with each call; a copy would give the same string
// again.
std::string randomString(std::mt19937& rng, int pieces) {
  // Both bounds are inclusive, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  std::string s;
  for (int i = 0; i < pieces; ++i) s += kPieces[pick(rng)];
  return s;
}

TEST(SearchTest, OnePassGivesTheHitsOfEveryExpressionAlone) {
  // A fixed seed repeats the same draws from run to run with the same standard library; how the
  // distribution maps them to pieces is left to the library.
  std::mt19937 rng(20261220);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> words;
    std::vector<retiredLine> lines;
    for (int i = 0; i < 12; ++i) {
      // A word has one to three pieces before trimming. One made of white space alone trims to
      // nothing and is replaced by "plane", so no empty word enters the list.
      std::string word(trimSpace(randomString(rng, 1 + i % 3)));
      if (word.empty()) word = "plane";
      words.push_back(word);
      // The parts are neither trimmed nor replaced, so they may be white space or invalid bytes;
      // the flag alternates so that both of its values occur.
      lines.push_back({randomString(rng, 1), randomString(rng, 1), i % 2 == 0});
    }
    words.push_back(words.front());  // a word listed twice
    std::vector<text> texts;
    // Enough strings that the search is shared out over several threads.
    const int count = round % 10 == 0 ? 20000 : 300;
    for (int i = 0; i < count; ++i) {
      // Texts have one to nine pieces, and their lines run from 0 to 4.
      texts.push_back({"m/a.go", i % 5, randomString(rng, 1 + i % 9)});
    }
    const auto onePass =
        findRetiredWords(words, texts, MatchStrategy::kOnePass);
    EXPECT_EQ(onePass,
              findRetiredWords(words, texts, MatchStrategy::kStraightforward));
    EXPECT_EQ(findDaemonsLines(lines, texts, MatchStrategy::kOnePass),
              findDaemonsLines(lines, texts, MatchStrategy::kStraightforward));
    // Two empty results would also be equal, so the first round, with 20000 texts, must show that
    // there are hits to compare.
    if (round == 0) {
      EXPECT_FALSE(onePass.empty());
    }
  }
}

TEST(SearchTest, ManyExpressionsAreSearchedInSeveralSets) {
  std::mt19937 rng(7);
  std::vector<std::string> words;
  // 600 words against the 13 of the test above; with one or two pieces each, many of them are
  // equal, and each copy must still get its own hits.
  for (int i = 0; i < 600; ++i) {
    std::string word(trimSpace(randomString(rng, 1 + i % 2)));
    words.push_back(word.empty() ? "plane" : word);
  }
  std::vector<text> texts;
  for (int i = 0; i < 400; ++i) {
    texts.push_back({"m/a.ts", 1, randomString(rng, 2 + i % 7)});
  }
  const auto onePass = findRetiredWords(words, texts, MatchStrategy::kOnePass);
  EXPECT_FALSE(onePass.empty());
  EXPECT_EQ(onePass,
            findRetiredWords(words, texts, MatchStrategy::kStraightforward));
}

// A hit holds the index of the expression, that of the text, and the range matched: "(b)" in "ab"
// gives {0, 0, {1, 2}}. Hits on the first text therefore do not stand together, even when one pass
// finds them. The third expression does not compile and must give no hit without disturbing the
// others.
TEST(SearchTest, HitsComeByExpressionThenText) {
  std::vector<Regex> expressions;
  for (const char* p : {"(b)", "(a)", "("}) expressions.emplace_back(p);
  const std::vector<text> texts = {
      {"f", 1, "ab"}, {"f", 2, "b"}, {"f", 3, "a"}};
  const std::vector<Hit> want = {
      {0, 0, {1, 2}}, {0, 1, {0, 1}}, {1, 0, {0, 1}}, {1, 2, {0, 1}}};
  EXPECT_EQ(findHits(expressions, refsOf(texts), MatchStrategy::kOnePass),
            want);
  EXPECT_EQ(
      findHits(expressions, refsOf(texts), MatchStrategy::kStraightforward),
      want);
  // With no expressions or no texts the result is empty.
  EXPECT_TRUE(findHits({}, refsOf(texts)).empty());
  EXPECT_TRUE(findHits(expressions, TextRefs()).empty());
}

TEST(SearchTest, ASetSaysWhichExpressionsMatchAnInvalidString) {
  // Expressions that cannot be compiled keep their index and leave the set usable, so "q" is still
  // number 3.
  const RegexSet set({"(?:^|[^\\w-])(plane)(?:$|[^\\w-])", "(", "x\xFF", "q"});
  ASSERT_TRUE(set.ok());
  std::vector<std::size_t> matched;
  // The invalid bytes on either side count as characters that are not part of a word, so they
  // delimit "plane".
  ASSERT_TRUE(set.matching("\xFFplane\xFE", matched));
  EXPECT_EQ(matched, std::vector<std::size_t>{0});
  // Uses the same vector again: the call must replace what it holds, or the result would be 0, 0,
  // 3.
  ASSERT_TRUE(set.matching("q plane", matched));
  EXPECT_EQ(matched, (std::vector<std::size_t>{0, 3}));
}

}  // namespace
}  // namespace words
