// The parts of the check timed alone over a whole catalogue, for
// run_bench.sh:
//   words_stages extract ROOT          walk, read and extract every file the
//                                      check reads, on as many workers as
//                                      the check has; no matching
//   words_stages straightforward ROOT  the same, then every expression over
//                                      every string, one after another
// Each prints the summary line that the check would print (extract: the
// counts), or a fault, and exits 0 (2 on a fault). The first is built from
// the check's own walk, extractors and buffers; the second is the check in
// turn that the tests hold the check against (testing/in_turn.h).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "extract/text.h"
#include "platform/fs.h"
#include "platform/threads.h"
#include "testing/in_turn.h"

namespace words {
namespace {

int fail(const Error& err) {
  std::fprintf(stderr, "words_stages: %s\n", err.message().c_str());
  return 2;
}

// Reads and extracts every file the check reads, on the check's workers,
// each with a buffer and an arena of its own; counts what they hold.
int extractOnly(const std::string& root) {
  struct Worker {
    FileBuffer buffer;
    FileTexts texts;
  };
  const std::size_t threads = workerThreads();
  std::vector<Worker> workers(threads + 1);
  struct Counted {
    std::size_t strings = 0;
    Error err;
  };
  std::size_t strings = 0;
  std::size_t files = 0;
  Error fault;
  RootDir rootDir;
  if (const int errnum = rootDir.open(root)) {
    return fail(osError("open", root, errnum));
  }
  const Error walkErr = walkModulesOnWorkers<Counted>(
      rootDir, root, threads,
      [&](SelectedFile& file, std::size_t worker) {
        Worker& w = workers[worker];
        Counted got;
        if (Error err = readFileInto(placeOf(file), w.buffer)) {
          got.err = wrap(file.rel, err);
          return got;
        }
        w.texts.clear();
        if (Error err = file.extract(w.buffer.view(), file.rel, w.texts)) {
          got.err = wrap(file.rel, err);
        }
        got.strings = w.texts.size();
        return got;
      },
      [&](Counted& got) {
        if (got.err) fault = got.err;
        strings += got.strings;
        ++files;
        return !got.err;
      });
  if (fault || walkErr) return fail(fault ? fault : walkErr);
  std::printf("words: extracted %zu strings of %zu files (nothing matched)\n",
              strings, files);
  return 0;
}

int stage(std::string_view mode, const std::string& root) {
  if (mode == "extract") return extractOnly(root);
  const RunOutput got = checkInTurn(root);
  if (got.status == 2) {
    std::fputs(got.err.c_str(), stderr);
    return 2;
  }
  // The summary: the last of the lines printed.
  const std::size_t last = got.out.rfind('\n', got.out.size() - 2);
  std::fputs(got.out.c_str() + (last == std::string::npos ? 0 : last + 1),
             stdout);
  return 0;
}

}  // namespace
}  // namespace words

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() != 2 ||
      (args[0] != "extract" && args[0] != "straightforward")) {
    std::fprintf(stderr, "usage: words_stages extract|straightforward ROOT\n");
    return 2;
  }
  return words::stage(args[0], std::string(args[1]));
}
