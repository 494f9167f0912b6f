// The check run and its walk. The walk visits modules/ in byte order of
// names, skips the directories that hold no shipped code, and hands each
// selected file to the one extractor its name selects; the strings of the
// whole catalogue are gathered before either matcher runs.
#include "check/check.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "check/lists.h"
#include "check/select.h"
#include "extract/text.h"
#include "match/line_check.h"
#include "match/word_check.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/ordered_work.h"
#include "platform/path.h"
#include "platform/unicode.h"

namespace words {

namespace {

// The strings of every file read, in walk order. Each file's strings become
// a list of records of their own, and the matchers read them all through
// one list of pointers: no record is moved or copied again, and no second
// list of every record is ever held.
class Gathered {
 public:
  void add(const FileTexts& texts, const std::string& rel) {
    const FileName name(rel);
    std::vector<text> records;
    records.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      records.push_back({name, texts.line(i), std::string(texts.s(i))});
    }
    count_ += records.size();
    files_.push_back(std::move(records));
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

// Returns the outcome of a check that the fault `message` ended.
Outcome faultOutcome(std::string_view message) {
  Outcome outcome;
  outcome.status = 2;
  outcome.fault = faultLine(message);
  return outcome;
}

// The strings of one selected file, or the fault that reading it gave.
struct FileStrings {
  FileTexts texts;
  std::string rel;
  Error err;
};

// Reads the selected file and extracts its strings. A read error and the
// extractor's fault alike become the file's fault, behind its `rel`.
FileStrings readStrings(const SelectedFile& file) {
  FileStrings got;
  got.rel = file.rel;
  auto [src, readErr] = readFile(file.path);
  Error err = readErr ? readErr : file.extract(src, file.rel, got.texts);
  if (err) got.err = wrap(file.rel, err);
  return got;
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
  OrderedWork<FileStrings> work(hardwareThreads());
  std::atomic<bool> stopped{false};
  std::size_t taken = 0;
  Error fault;  // the first fault taken, in walk order
  // Takes the results of every job added so far, in order, up to the first
  // fault, and returns that fault; once there is one, nothing more is taken.
  const auto takeAll = [&]() -> Error {
    while (!fault && taken < work.size()) {
      FileStrings got = work.take(taken++);
      if (got.err) {
        fault = got.err;
      } else {
        gathered.add(got.texts, got.rel);
      }
    }
    return fault;
  };
  const Error walkErr = walkModules(root, [&](SelectedFile file) -> Error {
    // A file before this one failed; its fault is taken below.
    if (stopped.load(std::memory_order_relaxed)) {
      return Error("stopped after a fault");
    }
    const bool regular = file.isRegular || isRegularFile(file.path);
    auto job = [file = std::move(file), &stopped] {
      FileStrings got = readStrings(file);
      if (got.err) stopped.store(true, std::memory_order_relaxed);
      return got;
    };
    if (regular) {
      work.add(std::move(job));
      return {};
    }
    if (Error err = takeAll()) return err;
    FileStrings got = job();
    if (got.err) return got.err;
    gathered.add(got.texts, got.rel);
    return {};
  });
  // Every job added before the walk ended stands before the walk's own
  // fault in walk order.
  if (Error err = takeAll()) return err;
  return walkErr;
}

}  // namespace

Error walkModules(std::string_view rootView, const SelectedFileFn& onFile) {
  const std::string root(rootView);
  const std::string cleanRoot = cleanPath(root);
  return walkTree(
      joinPath({root, "modules"}),
      [&](const std::string& path, const DirEntry* entry,
          const Error& failure) -> Result<Visit> {
        if (failure) return {Visit::kDescend, failure};
        if (entry->isDir) {
          return {isSkippedDir(entry->name) ? Visit::kSkip : Visit::kDescend,
                  {}};
        }
        const Extractor extract = extractorFor(entry->name);
        if (extract == nullptr) return {};
        auto [rel, relErr] = relPath(cleanRoot, path);
        if (relErr) return {Visit::kDescend, relErr};
        return {Visit::kDescend,
                onFile({path, std::move(rel), extract, entry->isRegular})};
      });
}

Outcome evaluate(std::string_view rootView) {
  const std::string root(rootView);
  Outcome outcome;
  auto [words, listErr] = readList(joinPath({root, "retired-words"}));
  if (listErr) return faultOutcome(listErr.message());
  if (words.empty()) return faultOutcome(kNoWordMessage);
  // A word that is not valid UTF-8 cannot become an expression; skipping it
  // would let the check pass on it.
  for (const std::string& word : words) {
    if (!isValidUtf8(word)) {
      return faultOutcome(invalidEntryMessage("retired-words", word));
    }
  }
  outcome.words = static_cast<std::int64_t>(words.size());

  Gathered gathered;
  if (Error walkErr = gather(root, gathered)) {
    return faultOutcome(walkErr.message());
  }
  outcome.strings = gathered.strings();
  outcome.files = gathered.files();
  const TextRefs texts = gathered.refs();

  outcome.findings = findRetiredWords(words, texts);
  if (!outcome.findings.empty()) {
    outcome.status = 1;
    return outcome;
  }

  auto [lines, linesErr] = readLines(joinPath({root, "retired-lines"}));
  if (linesErr) return faultOutcome(linesErr.message());
  if (lines.empty()) return faultOutcome(kNoLineMessage);
  outcome.lines = static_cast<std::int64_t>(lines.size());

  outcome.findings = findDaemonsLines(lines, texts);
  outcome.status = outcome.findings.empty() ? 0 : 1;
  return outcome;
}

}  // namespace words
