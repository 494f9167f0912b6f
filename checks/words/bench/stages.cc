// The parts of the check timed alone over a whole catalogue, for
// run_bench.sh:
//   words_stages extract ROOT          walk, read and extract every file the
//                                      check reads, on as many workers as
//                                      the check has; no matching
//   words_stages straightforward ROOT  the same, then every expression over
//                                      every string, one after another
// Each prints the summary line that the check would print (extract: the
// counts), or a fault, and exits 0 (2 on a fault). They are built from the
// check's own walk, extractors, matchers and messages.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/lists.h"
#include "extract/text.h"
#include "match/line_check.h"
#include "match/word_check.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "testing/records.h"

namespace words {
namespace {

int fail(const Error& err) {
  std::fprintf(stderr, "words_stages: %s\n", err.message().c_str());
  return 2;
}

// Gathers the strings of every file the check reads, in walk order.
Error gather(const std::string& root, std::vector<text>& texts,
             std::int64_t& files) {
  FileTexts strings;
  return walkModules(root, [&](SelectedFile file) -> Error {
    auto [src, err] = readFile(file.path);
    if (err) return wrap(file.rel, err);
    strings.clear();
    if (Error bad = file.extract(src, file.rel, strings)) {
      return wrap(file.rel, bad);
    }
    appendRecords(strings, file.rel, texts);
    ++files;
    return {};
  });
}

// Reads and extracts every file the check reads, on the check's workers,
// each with a buffer and an arena of its own; counts what they hold.
int extractOnly(const std::string& root) {
  struct Worker {
    FileBuffer buffer;
    FileTexts texts;
  };
  const std::size_t threads = hardwareThreads();
  std::vector<Worker> workers(threads + 1);
  struct Counted {
    std::size_t strings = 0;
    Error err;
  };
  std::size_t strings = 0;
  std::size_t files = 0;
  Error fault;
  const Error walkErr = walkModulesOnWorkers<Counted>(
      root, threads,
      [&](SelectedFile& file, std::size_t worker) {
        Worker& w = workers[worker];
        Counted got;
        if (Error err = readFileInto(file.path, w.buffer)) {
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
  std::vector<text> texts;
  std::int64_t files = 0;
  if (Error err = gather(root, texts, files)) return fail(err);
  auto [words, wordsErr] = readList(joinPath({root, "retired-words"}));
  if (wordsErr) return fail(wordsErr);
  const std::vector<Finding> found =
      findRetiredWords(words, texts, MatchStrategy::kStraightforward);
  if (!found.empty()) {
    std::printf("%s\n", wordSummary(found.size()).c_str());
    return 0;
  }
  auto [lines, linesErr] = readLines(joinPath({root, "retired-lines"}));
  if (linesErr) return fail(linesErr);
  const std::vector<Finding> shown =
      findDaemonsLines(lines, texts, MatchStrategy::kStraightforward);
  const std::string summary =
      shown.empty()
          ? cleanSummary(static_cast<std::int64_t>(words.size()),
                         static_cast<std::int64_t>(lines.size()),
                         static_cast<std::int64_t>(texts.size()), files)
          : daemonSummary(shown.size());
  std::printf("%s\n", summary.c_str());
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
