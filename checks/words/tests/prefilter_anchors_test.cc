// Unit tests of the prefilter's quick look: both kernels find the same
// places, a string is never skipped past a key, whatever form of its
// characters the string holds, and the matcher that skips finds exactly
// what every expression alone finds in long strings whose keys stand
// after folded letters, bytes that are not valid UTF-8 and long white
// space.
#include "match/prefilter_anchors.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "check/finding.h"
#include "check/text_checks.h"
#include "match/prefilter.h"
#include "testing/prefilter_holds.h"

namespace words {
namespace {

// Pieces of text round the keys: ASCII, folded letters, white space,
// characters outside ASCII and bytes that are not valid UTF-8, cut
// sequences among them.
const std::vector<std::string> kFiller = {
    "lorem",    "ipsum",    "dolor",
    " ",        "  ",       "\t",
    "\n",       "-",        "_",
    "x",        "Q",        "`",
    "$ ",       "\xFF",     "\xE2",
    "\xE2\x80", "\xC5\xBF", "\xE2\x84\xAA",
    "\xC3\xA9", "\xC3\x89", "\xEF\xBF\xBD",
    "\xCE\xA3", "s",        "k",
};

// Returns `word` as a string may hold it: letters in either case, "s" and
// "k" now and then as the long s and the Kelvin sign, "é" as "É", and each
// blank as a run of white space up to 40 bytes long.
std::string anyForm(std::string_view word, std::mt19937& rng) {
  std::string out;
  const auto coin = [&] { return rng() % 2 == 0; };
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == ' ') {
      const std::size_t run = 1 + rng() % 40;
      for (std::size_t n = 0; n < run; ++n) out += " \t\n\r\f"[rng() % 5];
    } else if (c == 's' && coin()) {
      out += "\xC5\xBF";
    } else if (c == 'k' && coin()) {
      out += "\xE2\x84\xAA";
    } else if (word.substr(i, 2) == "\xC3\xA9" && coin()) {
      out += "\xC3\x89";
      ++i;
    } else if (c >= 'a' && c <= 'z' && coin()) {
      out += static_cast<char>(c - ('a' - 'A'));
    } else {
      out += c;
    }
  }
  return out;
}

const std::vector<std::string> kWords = {
    "control plane",
    "substrate",
    "kask",
    "x\xC3\xA9zk",
    "hash qenger",
    "ab cd ef gh ij kl",
    "q",
    "\xEF\xBF\xBD",
    "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
    "lorem-ipsum",
};

// The keys as the matcher makes them: folded, one blank per gap.
std::vector<std::string> keysOf(const std::vector<std::string>& words) {
  std::vector<std::string> keys;
  for (const std::string& w : words) {
    std::string key;
    for (std::size_t i = 0; i < w.size();) {
      const Decoded d = decodeRune(w, i);
      appendRune(key, Prefilter::foldRune(d.rune));
      i += static_cast<std::size_t>(d.size);
    }
    keys.push_back(key);
  }
  return keys;
}

// Strings of filler with the words here and there in any form.
std::string makeString(std::mt19937& rng, int pieces, int wordEvery) {
  std::string s;
  for (int i = 0; i < pieces; ++i) {
    if (wordEvery > 0 && static_cast<int>(rng() % wordEvery) == 0) {
      s += anyForm(kWords[rng() % kWords.size()], rng);
    } else {
      s += kFiller[rng() % kFiller.size()];
    }
  }
  return s;
}

TEST(PrefilterAnchorsTest, EveryKernelFindsThePlacesOfThePortableOne) {
  using Kernel = PrefilterAnchors::Kernel;
  std::vector<Kernel> kernels;
  for (const Kernel k : {Kernel::kSsse3, Kernel::kAvx2}) {
    if (PrefilterAnchors::available(k)) kernels.push_back(k);
  }
  if (kernels.empty()) GTEST_SKIP() << "no SSSE3 on this machine";
  std::mt19937 rng(21);
  const std::vector<std::vector<std::string>> lists = {
      keysOf(kWords),
      keysOf({"q"}),
      keysOf({"\xC3\xA9", "s"}),
      keysOf({"a b"}),
      {}};
  for (std::size_t l = 0; l < lists.size(); ++l) {
    SCOPED_TRACE(l);
    const PrefilterAnchors anchors(lists[l]);
    for (int round = 0; round < 300; ++round) {
      const std::string s = makeString(rng, round % 40, 5);
      for (std::size_t from = 0; from <= s.size(); ++from) {
        for (const Kernel k : kernels) {
          ASSERT_EQ(anchors.next(s, from, k),
                    anchors.next(s, from, Kernel::kPortable))
              << s << " from " << from << " kernel " << static_cast<int>(k);
        }
      }
    }
  }
}

// A search that skips to the anchors finds a key exactly where reading
// the whole string through the automaton does.
TEST(PrefilterAnchorsTest, NoKeyIsSkipped) {
  const std::vector<std::string> keys = keysOf(kWords);
  const Prefilter prefilter(keys);
  std::mt19937 rng(1221);
  for (int round = 0; round < 3000; ++round) {
    const std::string s = makeString(rng, 1 + round % 60, 20);
    SCOPED_TRACE(s);
    std::uint32_t state = Prefilter::kStart;
    bool gap = false;
    bool holds = false;
    for (std::size_t i = 0; i < s.size() && !holds;) {
      const std::uint32_t t = prefilter.stepAt(state, s, i, gap);
      if (t == Prefilter::kNoState) continue;
      state = t & ~Prefilter::kReports;
      holds = (t & Prefilter::kReports) != 0;
    }
    EXPECT_EQ(holdsAny(prefilter, s), holds);
  }
}

// A search that skips resumes a little before an anchor, at the start of
// a character: a word right after a folded letter, another character
// outside ASCII or a byte that is not valid UTF-8 is decided by the whole
// character before it.
TEST(PrefilterAnchorsTest, KeysRightAfterCharactersOutsideAscii) {
  // "eqz" is anchored at "qz", one byte further in than "zq" is.
  const std::vector<std::string> words = {"zq", "eqz"};
  const std::vector<std::string> befores = {
      "\xC5\xBF",
      "a\xC5\xBF",
      "\xC5\xBF\xC5\xBF",
      "\xE2\x84\xAA",
      "\xC3\xA9\xC5\xBF",
      "\xE2\x82\xAC",
      "\xFF",
      "\xE2\x80",
      "\xC5",
      "\xBF",
      "-",
      "\xC3\x89 ",
  };
  for (const std::string& before : befores) {
    for (const std::string& lead : {std::string(), std::string(40, '.')}) {
      const std::string s = lead + before + "zq eqz";
      SCOPED_TRACE(s);
      const std::vector<text> texts = {{"m/a.go", 1, s}};
      EXPECT_EQ(findingLines(findRetiredWords(words, texts,
                                              MatchStrategy::kPrefiltered)),
                findingLines(findRetiredWords(
                    words, texts, MatchStrategy::kStraightforward)));
    }
  }
}

// Long strings of filler with the words in any form, each standing after
// folded letters, bytes that are not valid UTF-8, white space or nothing:
// the first match of each entry is the one its expression finds.
TEST(PrefilterAnchorsTest, LongStringsGiveTheFindingsOfEveryExpression) {
  std::vector<std::string> words = kWords;
  words.push_back("\xC3\xA9t\xC3\xA9");
  const std::vector<retiredLine> lines = {{"trel-controller", "push", false},
                                          {"qir", "status", true},
                                          {"x\xC3\xA9zk", "k", false}};
  std::mt19937 rng(2026);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<text> texts;
    for (int i = 0; i < 30; ++i) {
      const int pieces = i % 5 == 0 ? 4000 : 40 + i;
      texts.push_back({"m/a.js", 1 + i, makeString(rng, pieces, 30)});
    }
    // Lines as typed, after a prompt or a backtick.
    texts.push_back({"m/a.js", 40,
                     makeString(rng, 200, 0) + "\n$ " +
                         anyForm("qir status", rng) + " x`" +
                         anyForm("trel-controller push", rng)});
    EXPECT_EQ(findRetiredWords(words, texts, MatchStrategy::kPrefiltered),
              findRetiredWords(words, texts, MatchStrategy::kStraightforward));
    EXPECT_EQ(findDaemonsLines(lines, texts, MatchStrategy::kPrefiltered),
              findDaemonsLines(lines, texts, MatchStrategy::kStraightforward));
  }
}

}  // namespace
}  // namespace words
