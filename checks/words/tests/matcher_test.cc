// Unit tests of the matcher and its prefilter: the prefiltered search must
// give exactly the findings of every expression run over every string, and
// the prefilter must report every key that folding lets a string hold.
#include "match/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "check/finding.h"
#include "check/text_checks.h"
#include "match/prefilter.h"
#include "platform/unicode.h"
#include "testing/prefilter_holds.h"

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

// Long strings of few pieces hold each word's fields in many places, most
// of them no match: a boundary, an ending, a case, a prompt or a backtick
// is wrong, or a folded letter or a byte that is not valid UTF-8 stands
// right before or after the fields. Each entry's first match must be the
// one that its expression finds.
TEST(MatcherTest, LongStringsWithManyCandidatesGiveTheFirstMatchOfEach) {
  const std::vector<std::string> pieces = {
      "a",
      "A",
      "as",
      "aes",
      "b",
      "-",
      " ",
      "\n",
      "\t ",
      "$",
      "`",
      "_",
      "\xC5\xBF",      // the long s: an "s", and a word character
      "\xE2\x84\xAA",  // the Kelvin sign: a "k"
      "k",
      "K",
      "\xC4\xB1",  // dotless i, which no "i" matches
      "i",
      "I",
      "\xC4\xB0",  // dotted capital I
      "\xFF",
      "\xE2\x80",
      "\xEF\xBF\xBD",
      "\xC3\xA9",
      "\xC3\x89",
      "x",
  };
  std::mt19937 rng(1220);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  const auto make = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += pieces[pick(rng)];
    return s;
  };
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> words = {
        "a", "a a", "A b", "k", "i", "\xC3\xA9", "\xC4\xB1", "a\xEF\xBF\xBD"};
    std::vector<retiredLine> lines = {{"a", "b", false}, {"a", "b", true},
                                      {"A", "b", true},  {"$a", "b", true},
                                      {"`a", "a", true}, {"a", "\xFF", false}};
    for (int i = 0; i < 8; ++i) {
      std::string word(trimSpace(make(1 + i % 4)));
      if (!word.empty()) words.push_back(word);
      lines.push_back({make(1), make(1), i % 2 == 0});
    }
    std::vector<text> texts;
    for (int i = 0; i < 40; ++i) {
      texts.push_back({"m/a.go", 1 + i, make(i % 4 == 0 ? 3000 : 40)});
    }
    EXPECT_EQ(findRetiredWords(words, texts, MatchStrategy::kPrefiltered),
              findRetiredWords(words, texts, MatchStrategy::kStraightforward));
    EXPECT_EQ(findDaemonsLines(lines, texts, MatchStrategy::kPrefiltered),
              findDaemonsLines(lines, texts, MatchStrategy::kStraightforward));
  }
}

// Entries that the prefilter cannot narrow: a line whose daemon and command
// are empty has no key and is searched for in every string; a word that is
// not valid UTF-8 finds nothing.
TEST(MatcherTest, EntriesWithoutAKeyAreSearchedEverywhere) {
  const std::vector<text> texts = {
      {"m/a.go", 1, "( )"}, {"m/a.go", 2, "ab"}, {"m/a.go", 3, "x\xFFy"}};
  for (MatchStrategy strategy :
       {MatchStrategy::kPrefiltered, MatchStrategy::kStraightforward}) {
    SCOPED_TRACE(static_cast<int>(strategy));
    EXPECT_EQ(
        findingLines(findDaemonsLines({{"", "", false}}, texts, strategy).list),
        std::vector<std::string>{
            "m/a.go:1: ` ` is a daemon's line \u2014 the operator types "
            "`qir \u2026` (kelda/hq ADR 0272) \u2014 in \"( )\""});
    EXPECT_TRUE(findRetiredWords({"x\xFF"}, texts, strategy).empty());
  }
}

// The first entry whose expression does not compile is named, words before
// lines; no entry before it is lost.
TEST(MatcherTest, TheFirstEntryThatDoesNotCompileIsItsFault) {
  // Past the engine's bound: folded for a word, as written for a line.
  const std::string tooLarge(300000, 'k');
  const std::string tooLargeLine(1200000, 'k');
  struct Row {
    std::string name;
    std::vector<std::string> words;
    std::vector<retiredLine> lines;
    bool fault;
    FindingKind kind;
    std::size_t index;
  };
  const std::vector<Row> rows = {
      {"all compile", {"a", "b"}, {{"d", "c", false}}, false, {}, 0},
      {"a word",
       {"a", tooLarge, tooLarge},
       {},
       true,
       FindingKind::kRetiredWord,
       1},
      {"a line",
       {"a"},
       {{"d", "c", false}, {tooLargeLine, "c", true}},
       true,
       FindingKind::kDaemonsLine,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Matcher matcher(row.words, row.lines);
    const EntryFault& fault = matcher.fault();
    ASSERT_EQ(static_cast<bool>(fault), row.fault);
    if (!row.fault) continue;
    EXPECT_EQ(fault.kind, row.kind);
    EXPECT_EQ(fault.index, row.index);
    EXPECT_EQ(fault.err.message(), "pattern too large - compile failed");
    // The words before it are still searched.
    MatchWorker worker(matcher);
    std::vector<Match> found;
    EXPECT_FALSE(worker.find("a", found));
    EXPECT_EQ(found,
              (std::vector<Match>{{FindingKind::kRetiredWord, 0, {0, 1}}}));
  }
}

// findEvery gives every use of each entry where find gives the first: each
// place where the key stands and the match is decided, by hand or by the
// expression, sorted by kind, entry and place.
TEST(MatcherTest, FindEveryGivesEachUseOfEachEntry) {
  const std::vector<std::string> words = {"flavor", "control plane",
                                          "\xC3\xBC"
                                          "ber"};
  const std::vector<retiredLine> lines = {{"trel", "node", false}};
  const Matcher matcher(words, lines);
  constexpr FindingKind kWord = FindingKind::kRetiredWord;
  constexpr FindingKind kLine = FindingKind::kDaemonsLine;
  struct Row {
    std::string name;
    std::string s;
    std::vector<Match> every;
  };
  const std::vector<Row> rows = {
      {"a word of ASCII, its plural, not inside another",
       "flavor flavors xflavor flavor-x flavor",
       {{kWord, 0, {0, 6}}, {kWord, 0, {7, 14}}, {kWord, 0, {32, 38}}}},
      {"white space and case",
       "control  plane, Control\nPlane",
       {{kWord, 1, {0, 14}}, {kWord, 1, {16, 29}}}},
      {"a word decided by its expression",
       "\xC3\xBC"
       "ber \xC3\x9C"
       "ber",
       {{kWord, 2, {0, 5}}, {kWord, 2, {6, 11}}}},
      {"lines and words in one string",
       "trel node, flavor and trel node",
       {{kWord, 0, {11, 17}}, {kLine, 0, {0, 9}}, {kLine, 0, {22, 31}}}},
      {"nothing", "flavour", {}},
  };
  MatchWorker worker(matcher);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Match> every;
    EXPECT_FALSE(worker.findEvery(row.s, every));
    EXPECT_EQ(every, row.every);
    // find, on the same worker after it, gives the first of each.
    std::vector<Match> first;
    EXPECT_FALSE(worker.find(row.s, first));
    std::vector<Match> want;
    for (const Match& m : row.every) {
      if (want.empty() || want.back().kind != m.kind ||
          want.back().entry != m.entry) {
        want.push_back(m);
      }
    }
    EXPECT_EQ(first, want);
  }
}

// The matcher compiles only expressions longer than any list line can give,
// trusting that the shorter ones always compile: the heaviest characters,
// repeated to that length, must.
TEST(MatcherTest, ExpressionsOfListLinesAlwaysCompile) {
  for (const std::string c : {"k", "s", "\xCD\x85", "\xE1\xBE\x80"}) {
    SCOPED_TRACE(c);
    std::string word;
    while (word.size() + c.size() <= 80000 - 60) word += c;
    EXPECT_TRUE(pattern(word).ok());
    EXPECT_TRUE(linePattern({word, "c", true}).ok());
  }
}

// The keys that the automaton reports in `s`, each once, sorted: read as the
// matcher reads a string, a run of white space as one byte.
std::vector<std::uint32_t> keysIn(const Prefilter& prefilter,
                                  std::string_view s) {
  std::vector<std::uint32_t> keys;
  std::uint32_t state = Prefilter::kStart;
  bool gap = false;
  for (std::size_t i = 0; i < s.size();) {
    const std::uint32_t t = prefilter.stepAt(state, s, i, gap);
    if (t == Prefilter::kNoState) continue;
    state = t & ~Prefilter::kReports;
    if ((t & Prefilter::kReports) == 0) continue;
    for (std::uint32_t u = state; u != Prefilter::kNoState;
         u = prefilter.nextReporting(u)) {
      if (prefilter.keyAt(u) != Prefilter::kNoKey) {
        keys.push_back(prefilter.keyAt(u));
      }
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

TEST(PrefilterTest, ReportsEveryKeyThatFoldingLetsAStringHold) {
  const std::vector<std::string> keys = {
      "plane",          // 0
      "sk",             // 1: ASCII letters that two letters outside fold to
      "caf\xC3\xA9",    // 2: café
      "\xEF\xBF\xBD",   // 3: U+FFFD, which an invalid byte is read as
      "ne",             // 4: the end of another key
      "\xCF\x83",       // 5: small sigma
      "control plane",  // 6: a gap
      "kit",            // 7
  };
  const Prefilter prefilter(keys);
  struct Row {
    std::string s;
    std::vector<std::uint32_t> want;
  };
  const std::vector<Row> rows = {
      {"", {}},
      {"the PLANES", {0, 4}},
      {"planplan", {}},
      {"\xC5\xBF\xE2\x84\xAA", {1}},  // the long s and the Kelvin sign
      {"SK", {1}},
      {"CAF\xC3\x89", {2}},  // É
      {"cafe", {}},
      {"a\xFF", {3}},
      {"a\xE2\x80", {3}},  // a cut sequence: a U+FFFD for each byte
      {"\xEF\xBF\xBD", {3}},
      {"\xCF\x82", {5}},  // final small sigma
      {"\xCE\xA3", {5}},  // capital sigma
      {"Control \t\r\n  plane", {0, 4, 6}},
      {"control\xC2\xA0plane", {0, 4}},  // a no-break space is no gap
      {"control\x0bplane", {0, 4}},      // nor a vertical tab
      {"controlplane", {0, 4}},
      {"KIT \xE2\x84\xAAIT", {7}},
      {"K\xC4\xB1t \xC4\xB0t", {}},  // dotless i and dotted capital I
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.s);
    EXPECT_EQ(keysIn(prefilter, row.s), row.want);
    EXPECT_EQ(holdsAny(prefilter, row.s), !row.want.empty());
  }
  EXPECT_FALSE(holdsAny(Prefilter(), "plane"));
}

// Keys that are each other's suffixes and prefixes: every one is reported
// wherever it ends.
TEST(PrefilterTest, KeysWithinKeysAreEachReported) {
  std::vector<std::string> keys;
  for (int n = 1; n <= 50; ++n) keys.push_back(std::string(n, 'a'));
  keys.push_back("ab");
  keys.push_back("bab");
  const Prefilter prefilter(keys);
  std::vector<std::uint32_t> want;
  for (std::uint32_t i = 0; i < 52; ++i) want.push_back(i);
  EXPECT_EQ(
      keysIn(prefilter, std::string(20, 'a') + "bab" + std::string(1000, 'a')),
      want);
}

// Long keys take more states than the table rows hold: the deep ones are
// stepped by their children and suffixes, and find the same.
TEST(PrefilterTest, LongKeysAreFoundBeyondTheTableRows) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> keys(12);
  for (std::string& key : keys) {
    for (int i = 0; i < 6000; ++i) key += static_cast<char>(letter(rng));
  }
  const Prefilter prefilter(keys);
  for (std::uint32_t k = 0; k < keys.size(); ++k) {
    SCOPED_TRACE(k);
    std::string changed = keys[k];
    changed[5000] = changed[5000] == 'a' ? 'b' : 'a';
    EXPECT_EQ(keysIn(prefilter, "x " + changed + keys[k] + " y"),
              std::vector<std::uint32_t>{k});
    EXPECT_FALSE(holdsAny(prefilter, changed));
  }
}

}  // namespace
}  // namespace words
