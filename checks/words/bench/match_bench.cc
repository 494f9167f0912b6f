// Benchmarks of the two matchers over a catalogue-sized set of clean strings
// (the common case: nothing found), with a few or many retired words, and
// with strings that hold bytes that are not valid UTF-8, which are searched
// as a repaired copy. Bytes processed count the strings once per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check/lists.h"
#include "check/text_checks.h"
#include "extract/text.h"
#include "match/matcher.h"

namespace words {
namespace {

constexpr const char* kVocabulary[] = {
    "the",    "module", "relay", "sends",  "each",    "record", "to",
    "a",      "ledger", "store", "when",   "beacon",  "starts", "operator",
    "types",  "qir",    "node",  "status", "--watch", "shows",  "planes",
    "config", "path",   "host",  "ready",  "`qir",    "run`",   "and"};

// A fixed pseudo-random sequence, so every run measures the same strings.
std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Returns `count` strings of 40 to 160 bytes made of the vocabulary; every
// `invalidEvery`-th one (0: none) holds a byte that is not valid UTF-8.
std::vector<text> makeTexts(int count, int invalidEvery) {
  std::vector<text> texts;
  std::uint32_t state = 1;
  constexpr auto kWords = sizeof(kVocabulary) / sizeof(kVocabulary[0]);
  for (int i = 0; i < count; ++i) {
    text t{"modules/m" + std::to_string(i % 40) + "/a.go", i % 300 + 1, ""};
    const std::size_t length = 40 + nextRandom(state) % 120;
    while (t.s.size() < length) {
      if (!t.s.empty()) t.s += (nextRandom(state) % 9 == 0) ? "\n" : " ";
      t.s += kVocabulary[nextRandom(state) % kWords];
    }
    if (invalidEvery > 0 && i % invalidEvery == 0) t.s += " \xff";
    texts.push_back(std::move(t));
  }
  return texts;
}

// The catalogue's retired words, and as many more made-up ones as asked.
std::vector<std::string> makeWords(int count) {
  std::vector<std::string> words = {"control plane", "substrate", "flavor",
                                    "node tools", "trel-console"};
  for (int i = 0; static_cast<int>(words.size()) < count; ++i) {
    words.push_back("retired" + std::to_string(i) + " thing");
  }
  words.resize(static_cast<std::size_t>(count));
  return words;
}

std::int64_t bytesOf(const std::vector<text>& texts) {
  std::int64_t bytes = 0;
  for (const text& t : texts) bytes += static_cast<std::int64_t>(t.s.size());
  return bytes;
}

void BM_Check(benchmark::State& state) {
  const std::vector<std::string> words =
      makeWords(static_cast<int>(state.range(0)));
  const std::vector<text> texts =
      makeTexts(10000, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(check(words, texts));
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(texts));
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_Check)
    ->ArgNames({"words", "invalidEvery"})
    ->Args({5, 0})
    ->Args({50, 0})
    ->Args({5, 10})
    ->Args({5, 1});

void BM_CheckLines(benchmark::State& state) {
  const std::vector<retiredLine> lines = {
      {"trel-controller", "push", false},
      {"trel-controller", "module", true},
      {"qir-trel-host", "hand-over", false}};
  const std::vector<text> texts =
      makeTexts(10000, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(checkLines(lines, texts));
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(texts));
}
BENCHMARK(BM_CheckLines)->ArgName("invalidEvery")->Arg(0)->Arg(1);

// The search alone, as a worker runs it on each string of a file: the
// prefilter's pass over strings that hold no key, which nearly every string
// of a catalogue is, with a few words or with many.
void BM_Find(benchmark::State& state) {
  const std::vector<std::string> words =
      makeWords(static_cast<int>(state.range(0)));
  const std::vector<text> texts = makeTexts(10000, 0);
  const Matcher matcher(words, {});
  MatchWorker worker(matcher);
  std::vector<Match> found;
  for (auto _ : state) {
    for (const text& t : texts) {
      benchmark::DoNotOptimize(worker.find(t.s, found));
    }
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(texts));
}
BENCHMARK(BM_Find)->ArgName("words")->Arg(5)->Arg(505);

// One string of one line, as a minified bundle holds, of ASCII and other
// text, holding some fields of the list's entries here and there (so that
// many entries are candidates somewhere in it), `megabytes` long.
std::string makeLongLine(int megabytes) {
  constexpr const char* kPieces[] = {"the",
                                     "m\xC3\xB3"
                                     "dulo",
                                     "relay",
                                     "stra\xC3\x9F"
                                     "e",
                                     "sends",
                                     "\xE2\x84\xAA"
                                     "elvin",
                                     "record",
                                     "caf\xC3\xA9",
                                     "thing",
                                     "retired7",
                                     "retired42",
                                     "\xC5\xBF"
                                     "tatus",
                                     "flavors",
                                     "control",
                                     "planes",
                                     "\xE2\x80\x94",
                                     "node",
                                     "tools2",
                                     "x=1;",
                                     "{a:b}"};
  constexpr auto kCount = sizeof(kPieces) / sizeof(kPieces[0]);
  std::string s;
  const std::size_t size = static_cast<std::size_t>(megabytes) << 20;
  std::uint32_t state = 7;
  while (s.size() < size) {
    s += kPieces[nextRandom(state) % kCount];
    s += (nextRandom(state) % 5 == 0) ? "." : " ";
  }
  return s;
}

// The cost of one long string against 1,000 entries: linear in its length
// when the 10 MB row costs about ten times the 1 MB row.
void BM_CheckOneLongLine(benchmark::State& state) {
  const std::vector<std::string> words = makeWords(1000);
  const std::vector<text> texts = {
      {"modules/m/bundle.js", 1,
       makeLongLine(static_cast<int>(state.range(0)))}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(check(words, texts));
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(texts));
}
BENCHMARK(BM_CheckOneLongLine)
    ->ArgName("megabytes")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace words
