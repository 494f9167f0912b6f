// Benchmarks of the Go extractor, in bytes of source per second: a large
// made-up Go file that holds every kind of token the tokenizer meets, and,
// when WORDS_GO_CORPUS names a directory, the real Go sources below it
// (testdata directories left out), read into memory before timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "extract/go_strings.h"
#include "testing/go_corpus.h"

namespace words {
namespace {

// About `size` bytes of Go: declarations, comments, joined and raw string
// literals with escapes, numbers of every base, runes and Unicode names.
std::string madeUpGo(std::size_t size) {
  std::string src =
      "package relay\n\nimport (\n\t\"fmt\"\n\t\"strings\"\n)\n\n";
  for (int n = 0; src.size() < size; ++n) {
    const std::string i = std::to_string(n);
    src += "// serve" + i + " answers one request; see \"docs/serve.md\".\n";
    src += "func serve" + i + "(w Writer, r *Request) (int, error) {\n";
    src += "\tconst help = \"usage: relay serve [flags] \" +\n";
    src += "\t\t\"--port \\\"8080\\\" \\u00e9t\\xe9 \\t\" + `raw\\n` +\n";
    src += "\t\t\"the queue \" + /* note */ \"" + i + "\"\n";
    src += "\tx, y := 0x1F_" + i + ", 1.5e-3 + 0b1011 + 0o17 + 2i\n";
    src +=
        "\tif r.Header[\"k\"] != '\\n' && strings.HasPrefix(help, \"u\") {\n";
    src += "\t\tfmt.Fprintf(w, \"%d %v\\n\", x, y) /* block\n\t\tcomment */\n";
    src += "\t\tpriorit\xC3\xA9" + i + " := `multi\nline ` + \"caf\xC3\xA9\"\n";
    src +=
        "\t\t_ = priorit\xC3\xA9" + i + "\n\t}\n\treturn len(help), nil\n}\n\n";
  }
  return src;
}

void BM_GoStringsMadeUp(benchmark::State& state) {
  const std::string src = madeUpGo(static_cast<std::size_t>(state.range(0)));
  std::size_t records = 0;
  FileTexts texts;
  for (auto _ : state) {
    texts.clear();
    if (Error err = goStrings(src, "modules/relay/serve.go", texts)) {
      state.SkipWithError(err.message().c_str());
    }
    records = texts.size();
    benchmark::DoNotOptimize(texts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(src.size()));
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_GoStringsMadeUp)->Arg(64 << 10)->Arg(4 << 20);

struct Corpus {
  std::vector<std::string> sources;
  std::size_t bytes = 0;
  Error err;
};

Corpus readCorpus(const std::string& dir) {
  Corpus corpus;
  corpus.err = forEachGoSource(dir, [&](const std::string&, std::string src) {
    corpus.bytes += src.size();
    corpus.sources.push_back(std::move(src));
    return Error();
  });
  return corpus;
}

void BM_GoStringsCorpus(benchmark::State& state, const std::string& dir) {
  const Corpus corpus = readCorpus(dir);
  if (corpus.err) {
    state.SkipWithError(corpus.err.message().c_str());
    return;
  }
  std::size_t faults = 0;
  FileTexts texts;
  for (auto _ : state) {
    faults = 0;
    for (const std::string& src : corpus.sources) {
      texts.clear();
      if (goStrings(src, "corpus.go", texts)) ++faults;
      benchmark::DoNotOptimize(texts);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(corpus.bytes));
  state.counters["files"] = static_cast<double>(corpus.sources.size());
  state.counters["faults"] = static_cast<double>(faults);
}

// Registered only when a corpus is named, so a plain run stays quick.
const bool kCorpusRegistered = [] {
  const std::string dir = goCorpusDir();
  if (dir.empty()) return false;
  benchmark::RegisterBenchmark("BM_GoStringsCorpus", BM_GoStringsCorpus, dir)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace words
