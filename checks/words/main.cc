// The check run and its walk. The walk visits modules/ in byte order of
// names, skips the directories that hold no shipped code, and hands each
// selected file to the one extractor its name selects; the strings of the
// whole catalogue are gathered before either matcher runs. How an outcome
// is printed is report.cc's.
#include "main.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "go_strings.h"
#include "json_strings.h"
#include "line_check.h"
#include "lists.h"
#include "platform/fs.h"
#include "platform/ordered_work.h"
#include "platform/path.h"
#include "platform/quote.h"
#include "platform/unicode.h"
#include "report.h"
#include "script_strings.h"
#include "text.h"
#include "word_check.h"

namespace words {

namespace {

// Directories that hold no code a module ships: never read.
constexpr std::array<std::string_view, 7> kSkippedDirs = {
    ".git", "dist", "test", "tests", "vendor", "testdata", "node_modules"};

using Extractor = Result<std::vector<text>> (*)(const std::string& path,
                                                const std::string& rel);

// Returns the extractor that the file name selects, or null for a file
// that is not read. Test files are never read.
Extractor extractorFor(std::string_view name) {
  if (name.ends_with("_test.go") ||
      name.find(".test.") != std::string_view::npos ||
      name.find(".spec.") != std::string_view::npos) {
    return nullptr;
  }
  if (name.ends_with(".go")) return goStrings;
  if (name.ends_with(".ts") || name.ends_with(".js") ||
      name.ends_with(".mjs")) {
    return scriptStrings;
  }
  if (name == "module.json") return jsonStrings;
  return nullptr;
}

bool isSkipped(std::string_view name) {
  for (std::string_view skipped : kSkippedDirs) {
    if (name == skipped) return true;
  }
  return false;
}

// The strings of every file read, in walk order. Each file's records stay
// in the list its extractor returned, and the matchers read them all
// through one list of pointers: no record is moved or copied again, and no
// second list of every record is ever held.
class Gathered {
 public:
  void add(std::vector<text> texts) {
    count_ += texts.size();
    files_.push_back(std::move(texts));
  }

  std::int64_t files() const {
    return static_cast<std::int64_t>(files_.size());
  }
  std::int64_t strings() const { return static_cast<std::int64_t>(count_); }

  // Returns a pointer to every record, in walk order; valid while this
  // lives and nothing is added.
  TextRefs refs() const {
    TextRefs refs;
    refs.reserve(count_);
    for (const std::vector<text>& texts : files_) {
      for (const text& t : texts) refs.push_back(&t);
    }
    return refs;
  }

 private:
  std::vector<std::vector<text>> files_;
  std::size_t count_ = 0;
};

// Returns the outcome of a check that a fault ended, with `line` for
// standard error.
Outcome failed(std::string line) {
  Outcome outcome;
  outcome.status = 2;
  outcome.fault = std::move(line);
  return outcome;
}

// The strings of one selected file, or the fault that reading it gave.
using FileStrings = Result<std::vector<text>>;

// The workers that read and extract files while the walk goes on.
std::size_t workerCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Walks the modules and gathers their strings in walk order. Regular files
// are read and extracted by worker threads while the walk goes on; their
// results are taken back in walk order, so the strings, the count and the
// first fault are those of a walk that reads each file in turn. Anything
// else that selects an extractor (a FIFO, a device, a link to one) is read
// on the walking thread in its turn, after every file before it, since
// opening it may block. Once a file has failed, the walk stops: nothing
// after that file can change the outcome.
Error gather(const std::string& root, Gathered& gathered) {
  const std::string cleanRoot = cleanPath(root);
  OrderedWork<FileStrings> work(workerCount());
  std::atomic<bool> failed{false};
  std::size_t taken = 0;
  Error fault;  // the first fault taken, in walk order
  // Takes the results of every job added so far, in order, up to the first
  // fault, and returns that fault; once there is one, nothing more is taken.
  const auto takeAll = [&]() -> Error {
    while (!fault && taken < work.size()) {
      auto [texts, err] = work.take(taken++);
      if (err) {
        fault = err;
      } else {
        gathered.add(std::move(texts));
      }
    }
    return fault;
  };
  const Error walkErr = walkTree(
      joinPath({root, "modules"}),
      [&](const std::string& path, const DirEntry* entry,
          const Error& failure) -> Result<Visit> {
        // A file before this entry failed; its fault is taken below.
        if (failed.load(std::memory_order_relaxed)) {
          return {Visit::kDescend, Error("stopped after a fault")};
        }
        if (failure) return {Visit::kDescend, failure};
        if (entry->isDir) {
          return {isSkipped(entry->name) ? Visit::kSkip : Visit::kDescend, {}};
        }
        const Extractor extract = extractorFor(entry->name);
        if (extract == nullptr) return {};
        auto [rel, relErr] = relPath(cleanRoot, path);
        if (relErr) return {Visit::kDescend, relErr};
        auto job = [extract, path, rel = std::move(rel), &failed] {
          FileStrings got = extract(path, rel);
          if (!got.err) return got;
          failed.store(true, std::memory_order_relaxed);
          return FileStrings{{}, wrap(rel, got.err)};
        };
        if (entry->isRegular || isRegularFile(path)) {
          work.add(std::move(job));
          return {};
        }
        if (Error err = takeAll()) return {Visit::kDescend, err};
        auto [texts, err] = job();
        if (err) return {Visit::kDescend, err};
        gathered.add(std::move(texts));
        return {};
      });
  // Every job added before the walk ended stands before the walk's own
  // fault in walk order.
  if (Error err = takeAll()) return err;
  return walkErr;
}

}  // namespace

Outcome evaluate(std::string_view rootView, CheckMode mode) {
  const std::string root(rootView);
  Outcome outcome;
  auto [words, listErr] = readList(joinPath({root, "retired-words"}));
  if (listErr) return failed("words: " + listErr.message());
  if (words.empty()) {
    return failed(
        "words: retired-words lists no word \u2014 the check would "
        "pass on anything");
  }
  // A word that is not valid UTF-8 cannot become an expression; skipping it
  // would let the check pass on it.
  for (const std::string& word : words) {
    if (!isValidUtf8(word)) {
      return failed("words: retired-words: " + quote(word) +
                    " is not valid UTF-8");
    }
  }
  outcome.words = static_cast<std::int64_t>(words.size());

  Gathered gathered;
  if (Error walkErr = gather(root, gathered)) {
    return failed("words: " + walkErr.message());
  }
  outcome.strings = gathered.strings();
  outcome.files = gathered.files();
  const TextRefs texts = gathered.refs();

  if (mode == CheckMode::kExtractOnly) return outcome;
  const MatchStrategy strategy = mode == CheckMode::kStraightforward
                                     ? MatchStrategy::kEachExpression
                                     : MatchStrategy::kOnePass;

  outcome.findings = findRetiredWords(words, texts, strategy);
  if (!outcome.findings.empty()) {
    outcome.status = 1;
    return outcome;
  }

  auto [lines, linesErr] = readLines(joinPath({root, "retired-lines"}));
  if (linesErr) return failed("words: " + linesErr.message());
  if (lines.empty()) {
    return failed(
        "words: retired-lines lists no line \u2014 the check would "
        "pass on anything");
  }
  outcome.lines = static_cast<std::int64_t>(lines.size());

  outcome.findings = findDaemonsLines(lines, texts, strategy);
  outcome.status = outcome.findings.empty() ? 0 : 1;
  return outcome;
}

int run(std::string_view root, std::ostream& out, std::ostream& err) {
  const Outcome outcome = evaluate(root);
  writeText(outcome, out, err);
  return outcome.status;
}

}  // namespace words
