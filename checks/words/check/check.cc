// The check run. The lists are read first (retired-lines too, though what
// it holds counts only when no retired word is found, and a fault in it is
// reported only then). The walk hands each selected file to a worker that
// reads it into its own buffer, extracts its strings into its own arena and
// matches both lists in them; what comes back per file is only its counts
// and findings, taken in walk order. So memory stays flat however large the
// catalogue, and no two threads share anything that a search changes.
#include "check/check.h"

#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/lists.h"
#include "check/select.h"
#include "extract/text.h"
#include "match/matcher.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/memory.h"
#include "platform/ordered_walk.h"
#include "platform/path.h"
#include "platform/unicode.h"

namespace words {

namespace {

// A worker's buffer and arena give their memory back after a file larger
// than this: what all workers keep stays under a megabyte each, however large
// the files they met.
constexpr std::size_t kKeptBytes = std::size_t{256} << 10;

// Returns the outcome of a check that the fault `message` ended.
Outcome faultOutcome(std::string_view message) {
  Outcome outcome;
  outcome.status = 2;
  outcome.fault = faultLine(message);
  return outcome;
}

// Returns the fault of a file (a module file that is a link, or a list at
// the root, which may or may not be one) that resolves to a place out of
// the catalogue whose resolved root is `realRoot`; none for one that stays
// inside, and for one that leads nowhere (reading it says why). Without a
// resolved root there is nothing to compare with: the root itself cannot be
// reached, and reading says so.
Error confine(const std::string& path, const std::string& realRoot) {
  if (realRoot.empty()) return {};
  auto [resolved, err] = resolvePath(path);
  if (err || liesWithin(resolved, realRoot)) return {};
  return Error(outsideCatalogueMessage(path));
}

// The bytes of files that all workers hold at once, with what is made of
// them: room for many files of ordinary size, and for large ones one or a
// few at a time, so that a catalogue of large files peaks at a few times
// this rather than at the size of as many files as there are workers.
constexpr std::size_t kFilesInMemory = std::size_t{32} << 20;

// What a worker keeps from file to file.
struct WorkerState {
  WorkerState(const Matcher& m, MemoryBudget& b) : matcher(m), budget(b) {}
  FileBuffer buffer;
  FileTexts texts;
  MatchWorker matcher;
  MemoryBudget& budget;
};

// What one file came to.
struct FileOutcome {
  std::int64_t strings = 0;
  std::vector<Finding> words;
  std::vector<Finding> lines;
  Error err;  // the file's fault, behind its rel
};

// Reads, extracts and matches one file on the worker that owns `state`.
FileOutcome checkFile(const SelectedFile& file, const std::string& realRoot,
                      WorkerState& state) {
  FileOutcome got;
  try {
    Error err = file.isLink ? confine(file.path, realRoot) : Error();
    if (!err) {
      err = readFileInto(file.path, state.buffer,
                         file.isRegular ? PathKind::kRegular : PathKind::kAny,
                         &state.budget);
    }
    state.texts.clear();
    if (!err) err = file.extract(state.buffer.view(), file.rel, state.texts);
    if (!err) {
      got.strings = static_cast<std::int64_t>(state.texts.size());
      state.matcher.matchAll(file.rel, state.texts, got.words, got.lines);
    }
    state.buffer.giveBack();
    state.buffer.trim(kKeptBytes);
    state.texts.trim(kKeptBytes);
    if (err) got.err = wrap(file.rel, err);
  } catch (const std::bad_alloc&) {
    state.buffer.giveBack();
    state.buffer.trim(0);
    state.texts.trim(0);
    got = FileOutcome();
    got.err = Error(outOfMemoryMessage(file.rel));
  }
  return got;
}

// The strings and findings of every file read, in walk order.
struct Totals {
  std::int64_t files = 0;
  std::int64_t strings = 0;
  std::vector<Finding> words;
  std::vector<Finding> lines;
};

// Walks the modules of `root` and checks every selected file, on as many
// worker threads as the process may run at once, the same threads listing
// the directories ahead. Results are taken in walk order as they come, so
// the totals and the first fault are those of a walk that checks each file
// in turn; once a file has failed, the walk stops, since nothing after it
// can change the outcome.
Error checkModules(const std::string& root, const std::string& realRoot,
                   const Matcher& matcher, Totals& totals) {
  giveLargeBlocksBack();
  MemoryBudget budget(kFilesInMemory);
  const std::size_t threads = hardwareThreads();
  std::vector<std::unique_ptr<WorkerState>> states;
  for (std::size_t i = 0; i <= threads; ++i) {
    states.push_back(std::make_unique<WorkerState>(matcher, budget));
  }
  Error fault;  // the first file that failed, in walk order
  const Error walkErr = walkModulesOnWorkers<FileOutcome>(
      root, threads,
      [&](SelectedFile& file, std::size_t worker) {
        return checkFile(file, realRoot, *states[worker]);
      },
      [&](FileOutcome& got) {
        if (got.err) {
          fault = got.err;
          return false;
        }
        ++totals.files;
        totals.strings += got.strings;
        for (Finding& f : got.words) totals.words.push_back(std::move(f));
        for (Finding& f : got.lines) totals.lines.push_back(std::move(f));
        return true;
      });
  return fault ? fault : walkErr;
}

Outcome evaluateRoot(const std::string& root) {
  Outcome outcome;
  const std::string realRoot = resolvePath(root.empty() ? "." : root).value;

  const std::string wordsPath = joinPath({root, "retired-words"});
  if (Error err = confine(wordsPath, realRoot)) {
    return faultOutcome(err.message());
  }
  auto [words, listErr] = readList(wordsPath);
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

  // retired-lines is read now, so that both lists are matched in one pass
  // over each file; a fault in it, or an empty list, counts only where the
  // check would have read it: after the walk, and only when it found no
  // retired word.
  const std::string linesPath = joinPath({root, "retired-lines"});
  Result<std::vector<retiredLine>> lines;
  lines.err = confine(linesPath, realRoot);
  if (!lines.err) lines = readLines(linesPath);

  Totals totals;
  Error walkErr;
  try {
    const Matcher matcher(words, lines.value);
    walkErr = checkModules(root, realRoot, matcher, totals);
  } catch (const std::bad_alloc&) {
    return faultOutcome(outOfMemoryMessage("the check"));
  }
  if (walkErr) return faultOutcome(walkErr.message());
  outcome.strings = totals.strings;
  outcome.files = totals.files;

  if (!totals.words.empty()) {
    sortFindings(totals.words);
    outcome.findings = std::move(totals.words);
    outcome.status = 1;
    return outcome;
  }
  if (lines.err) return faultOutcome(lines.err.message());
  if (lines.value.empty()) return faultOutcome(kNoLineMessage);
  outcome.lines = static_cast<std::int64_t>(lines.value.size());
  sortFindings(totals.lines);
  outcome.findings = std::move(totals.lines);
  outcome.status = outcome.findings.empty() ? 0 : 1;
  return outcome;
}

}  // namespace

Result<Visit> enterModuleDir(const DirEntry& entry) {
  return {isSkippedDir(entry.name) ? Visit::kSkip : Visit::kDescend, {}};
}

Result<std::optional<SelectedFile>> pickModuleFile(const std::string& start,
                                                   const std::string& cleanRoot,
                                                   const std::string& path,
                                                   const DirEntry& entry) {
  // A modules/ that is no directory (a plain file, or a link even to one)
  // holds nothing the walk would read, so every check would pass.
  if (path == start) {
    return {std::nullopt, Error(std::string(kModulesNotADirectoryMessage))};
  }
  const Extractor extract = extractorFor(entry.name);
  if (extract == nullptr) return {};
  auto [rel, relErr] = relPath(cleanRoot, path);
  if (relErr) return {std::nullopt, relErr};
  return {SelectedFile{path, std::move(rel), extract, entry.isRegular,
                       entry.isLink},
          {}};
}

Error walkModules(std::string_view rootView, const SelectedFileFn& onFile) {
  const std::string root(rootView);
  const std::string cleanRoot = cleanPath(root);
  const std::string start = joinPath({root, "modules"});
  return walkTree(start,
                  [&](const std::string& path, const DirEntry* entry,
                      const Error& failure) -> Result<Visit> {
                    if (failure) return {Visit::kDescend, failure};
                    if (entry->isDir) return enterModuleDir(*entry);
                    auto [file, err] =
                        pickModuleFile(start, cleanRoot, path, *entry);
                    if (err) return {Visit::kDescend, err};
                    if (!file) return {};
                    return {Visit::kDescend, onFile(std::move(*file))};
                  });
}

Outcome evaluate(std::string_view root) {
  try {
    return evaluateRoot(std::string(root));
  } catch (const std::bad_alloc&) {
    return faultOutcome(outOfMemoryMessage("the check"));
  }
}

}  // namespace words
