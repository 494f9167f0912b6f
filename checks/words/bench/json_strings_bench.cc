// Benchmarks of the module.json extractor: the reader alone, and the whole
// extraction with the lines of all descriptions, over module.json
// files of ten to ten thousand commands (bytes/s of input), over files
// whose descriptions stand nowhere in the encoded form, the worst case for
// a search of each description alone, and over an array of nothing but
// zeros, values that give no description. The lines of all descriptions
// are found in one pass, so the rate should hold as files grow.
#include <benchmark/benchmark.h>

#include <string>

#include "extract/json_strings.h"
#include "testing/json_tree.h"

namespace words {
namespace {

// A module.json with `commands` commands, each with a description of its
// own, a setting and an array of notes, much as a large module writes it.
std::string moduleJson(int commands) {
  std::string out =
      "{\n  \"name\": \"relay\",\n  \"version\": \"1.4.0\",\n"
      "  \"description\": \"Forwards module events from one site to "
      "another.\",\n  \"commands\": [\n";
  for (int i = 0; i < commands; ++i) {
    const std::string n = std::to_string(i);
    out += "    {\"name\": \"command-" + n +
           "\", \"timeout\": 30.5, \"hidden\": false,\n"
           "     \"description\": \"Shows how far site " +
           n + " has caught up \\u0026 what is left.\",\n" +
           "     \"settings\": {\"retention\": {\"type\": \"duration\", "
           "\"default\": \"90d\", \"description\": \"How long entries of " +
           n + " are kept.\"}},\n" +
           "     \"notes\": {\"description\": [\"Stops taking events.\", "
           "\"Waits until queue " +
           n + " is empty.\"]}}";
    out += i + 1 < commands ? ",\n" : "\n";
  }
  return out + "  ]\n}\n";
}

void BM_ReadJson(benchmark::State& state) {
  const std::string src = moduleJson(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(verifyJson(src));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_ReadJson)->Arg(10)->Arg(1000)->Arg(10000);

// Times jsonStrings over `src`; returns the records of the last run.
std::size_t timeJsonStrings(benchmark::State& state, const std::string& src) {
  FileTexts texts;
  for (auto _ : state) {
    texts.clear();
    benchmark::DoNotOptimize(
        jsonStrings(src, "modules/relay/module.json", texts));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(src.size()));
  return texts.size();
}

void BM_JsonStrings(benchmark::State& state) {
  const std::string src = moduleJson(static_cast<int>(state.range(0)));
  const std::size_t records = timeJsonStrings(state, src);
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_JsonStrings)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// A module.json of `commands` descriptions that all write a character as an
// escape, so that no encoded form stands in the file and each one's search
// runs through the whole file: 40000 make some 3.5 MB.
std::string unfoundDescriptions(int commands) {
  std::string out = "{\"commands\": [\n";
  for (int i = 0; i < commands; ++i) {
    out += "  {\"name\": \"c" + std::to_string(i) +
           "\", \"description\": \"Caf\\u00e9 " + std::to_string(i) +
           " shows how far the site has caught up so far.\"}";
    out += i + 1 < commands ? ",\n" : "\n";
  }
  return out + "]}\n";
}

void BM_JsonStringsUnfound(benchmark::State& state) {
  timeJsonStrings(state, unfoundDescriptions(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_JsonStringsUnfound)->Arg(1000)->Arg(40000);

void BM_JsonStringsZeros(benchmark::State& state) {
  std::string src = "[0";
  for (int i = 1; i < state.range(0); ++i) src += ",0";
  src += "]\n";
  timeJsonStrings(state, src);
}
BENCHMARK(BM_JsonStringsZeros)->Arg(1000000);

}  // namespace
}  // namespace words
