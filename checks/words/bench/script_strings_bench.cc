// Benchmarks of the script extractor in bytes per second: on a synthetic
// script of several megabytes that mixes code, comments, quoted and
// backquoted literals, interpolations and joins, and, when the environment
// variable WORDS_BENCH_JS names a file, on that file (a large real .js
// file). Reading the file is not measured; only the scan over its bytes is.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "extract/script_strings.h"
#include "platform/fs.h"

namespace words {
namespace {

// About `size` bytes of script, built from one block of typical lines.
std::string syntheticScript(std::size_t size) {
  static const std::string block =
      "// Shows the state of the relay and what the operator may do.\n"
      "/* The panel is drawn again on every change of the queue;\n"
      " * nothing here is cached. */\n"
      "export function panel(state, user) {\n"
      "  const title = 'Relay ' + state.name + ' \\u2014 ' + \"queue\";\n"
      "  const hint = `Hello ${user.name}, ${state.items.length} items\n"
      "are waiting; type ${ {cmd: 'qir relay push'}.cmd } to send them`;\n"
      "  if (state.items.length > 10 && /'/.test(title)) {\n"
      "    return render(title, hint, 'the relay is ' +\n"
      "        'busy' /* joined */ + ' right now', state.items.map(i => i.id));"
      "\n  }\n"
      "  return render(title, hint, 'caf\xc3\xa9 \xe2\x80\xa6 done');\n"
      "}\n\n";
  std::string out;
  out.reserve(size + block.size());
  while (out.size() < size) out += block;
  return out;
}

void scan(benchmark::State& state, const std::string& src) {
  std::size_t records = 0;
  FileTexts texts;
  for (auto _ : state) {
    texts.clear();
    benchmark::DoNotOptimize(
        scriptStrings(src, "modules/relay/ui/panel.ts", texts));
    records = texts.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(src.size()));
  state.counters["records"] = static_cast<double>(records);
}

void BM_ScriptStringsSynthetic(benchmark::State& state) {
  static const std::string src = syntheticScript(8 << 20);
  scan(state, src);
}
BENCHMARK(BM_ScriptStringsSynthetic)->Unit(benchmark::kMillisecond);

// Registered only when WORDS_BENCH_JS names a file; one that cannot be read
// is reported as the benchmark's error.
const bool kFileBenchRegistered = [] {
  const char* path = std::getenv("WORDS_BENCH_JS");
  if (path == nullptr || *path == '\0') return false;
  auto [src, err] = readFile(path);
  benchmark::RegisterBenchmark(
      "BM_ScriptStringsFile",
      [content = std::move(src),
       fault = err.message()](benchmark::State& state) {
        if (!fault.empty()) {
          state.SkipWithError(fault.c_str());
          return;
        }
        scan(state, content);
      })
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace words
