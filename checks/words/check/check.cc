// The check run. The lists are read first (retired-lines too, though what
// it holds counts only when no retired word is found, and a fault in it is
// reported only then). The walk hands each selected file to a worker that
// reads it into its own buffer, extracts its strings into its own arena and
// matches both lists in them; what comes back per file is only its counts
// and findings, taken in walk order. So memory stays flat however large the
// catalogue, and no two threads share anything that a search changes.
#include "check/check.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/baseline.h"
#include "check/check_file.h"
#include "check/finding.h"
#include "check/lists.h"
#include "check/select.h"
#include "extract/text.h"
#include "match/matcher.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/memory.h"
#include "platform/ordered_walk.h"
#include "platform/path.h"
#include "platform/threads.h"

namespace words {

namespace {

// Returns the outcome of a check that `err` ended while it was at
// `source`. Allocates nothing beyond what `err` holds, so that it can
// report a failed allocation.
Outcome faultOutcome(FaultSource source, Error err) {
  Outcome outcome;
  outcome.status = 2;
  outcome.fault.source = source;
  outcome.fault.err = std::move(err);
  return outcome;
}

// The bytes of files that all workers hold at once, with what is made of
// them: room for many files of ordinary size, and for large ones one or a
// few at a time, so that a catalogue of large files peaks at a few times
// this rather than at the size of as many files as there are workers.
constexpr std::size_t kFilesInMemory = std::size_t{32} << 20;

// Findings gathered in blocks, each allocated once at its full size and
// filled in turn, so that gathering many findings never copies those it
// holds nor holds them twice, as a growing vector would.
class Gathered {
 public:
  bool empty() const { return size_ == 0; }

  void append(const std::vector<Finding>& findings) {
    for (const Finding& f : findings) {
      if (blocks_.empty() ||
          blocks_.back().size() == blocks_.back().capacity()) {
        const std::size_t room =
            blocks_.empty()
                ? kFirstBlock
                : std::min(2 * blocks_.back().capacity(), kLastBlock);
        blocks_.emplace_back().reserve(room);
      }
      blocks_.back().push_back(f);
    }
    size_ += findings.size();
  }

  // Returns the findings in the order they came, giving back each block
  // once it is copied: at most a block more than the findings is held.
  std::vector<Finding> take() {
    std::vector<Finding> all;
    all.reserve(size_);
    for (std::vector<Finding>& block : blocks_) {
      all.insert(all.end(), block.begin(), block.end());
      std::vector<Finding>().swap(block);
    }
    blocks_.clear();
    size_ = 0;
    return all;
  }

  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  // The blocks grow to a few megabytes: large enough that the allocator
  // gives each back as soon as it is freed (giveLargeBlocksBack).
  static constexpr std::size_t kFirstBlock = 64;
  static constexpr std::size_t kLastBlock =
      (std::size_t{4} << 20) / sizeof(Finding);

  std::vector<std::vector<Finding>> blocks_;
  std::size_t size_ = 0;
};

// The strings and findings of every file read, in walk order, and the
// store that keeps what the findings view.
struct Totals {
  std::int64_t files = 0;
  std::int64_t strings = 0;
  Gathered words;
  Gathered lines;
  std::shared_ptr<FindingStore> store = std::make_shared<FindingStore>();
};

// Walks the modules of `root` and checks every selected file, on as many
// worker threads as the process may run at once, the same threads listing
// the directories ahead (on one processor, on this thread alone). Results
// are taken in walk order as they come, so the totals and the first fault
// are those of a walk that checks each file in turn; once a file has
// failed, the walk stops, since nothing after it can change the outcome.
Fault checkModules(const RootDir& rootDir, const std::string& root,
                   const Matcher& matcher, const EntryViews& entries,
                   const EntryLines& entryLines, Totals& totals) {
  giveLargeBlocksBack();
  fitPoolsToAddressSpace();
  MemoryBudget budget(kFilesInMemory);
  const std::size_t threads = workerThreads();
  std::vector<std::unique_ptr<WorkerState>> states;
  for (std::size_t i = 0; i <= threads; ++i) {
    states.push_back(
        std::make_unique<WorkerState>(matcher, entries, entryLines, budget));
  }
  Fault fault;  // the first file that failed, in walk order
  Error walkErr = walkModulesOnWorkers<FileOutcome>(
      rootDir, root, threads,
      [&](SelectedFile& file, std::size_t worker) {
        return checkFile(file, *states[worker]);
      },
      [&](FileOutcome& got) {
        if (got.err) {
          fault = {FaultSource::kFile, std::move(got.rel), std::move(got.err)};
          return false;
        }
        ++totals.files;
        totals.strings += got.strings;
        totals.words.append(got.words);
        totals.lines.append(got.lines);
        if (got.bytes) totals.store->adopt(std::move(got.bytes));
        return true;
      });
  if (!fault.err) fault = {FaultSource::kModules, {}, std::move(walkErr)};
  return fault;
}

// Reads retired-words of `root` into `words`, with the line of each entry
// into `entryLines`. A word that is not valid UTF-8 cannot become an
// expression, and one that holds a character no text shows can match
// nothing a person typed: passing over either would let the check pass on
// it. Returns the list's fault, an empty list's among them.
Error readRetiredWords(const RootDir& rootDir, const std::string& root,
                       std::vector<std::string>& words,
                       EntryLines& entryLines) {
  const std::string wordsPath = joinPath({root, "retired-words"});
  auto [entries, listErr] =
      readListEntries({wordsPath, &rootDir, "retired-words", Links::kBeneath});
  listErr = readFault(listErr, wordsPath);
  if (listErr) return listErr;
  if (entries.empty()) return Error(std::string(kNoWordMessage));
  words.reserve(entries.size());
  for (ListEntry& entry : entries) {
    if (Error err = entryFault("retired-words", entry)) return err;
    words.push_back(std::move(entry.text));
    entryLines.words.push_back(entry.line);
  }
  return {};
}

// Reads retired-lines of `root`, with the line of each entry into
// `entryLines`; its fault is kept with the records, since it counts only
// later.
Result<std::vector<retiredLine>> readRetiredLines(const RootDir& rootDir,
                                                  const std::string& root,
                                                  EntryLines& entryLines) {
  const std::string linesPath = joinPath({root, "retired-lines"});
  Result<std::vector<retiredLine>> lines;
  auto [records, err] =
      readLineEntries({linesPath, &rootDir, "retired-lines", Links::kBeneath});
  lines.err = readFault(err, linesPath);
  for (LineEntry& e : records) {
    lines.value.push_back(std::move(e.record));
    entryLines.lines.push_back(e.line);
  }
  return lines;
}

// Completes `outcome` from the totals of a walk without a fault: the
// retired words found, else the daemon's lines, which count only then, as
// does a fault of retired-lines or an empty one. With a baseline, what it
// holds of either kind is left out first, so that retired words that it
// holds all leave the daemon's lines to count; the daemon's lines are
// matched in the same pass anyway, so what the baseline holds of them is
// taken even when they do not count, and only what no finding took is
// gone.
Outcome decide(Outcome outcome, Totals& totals,
               const Result<std::vector<retiredLine>>& lines,
               const Baseline* baseline) {
  outcome.strings = totals.strings;
  outcome.files = totals.files;
  outcome.store = totals.store;
  // Without a baseline the daemon's lines count only when no retired word
  // was found, so they are not kept beside the words' findings.
  if (baseline == nullptr && !totals.words.empty()) totals.lines.clear();
  std::vector<Finding> words = totals.words.take();
  sortFindings(words);
  std::vector<Finding> shown = totals.lines.take();
  sortFindings(shown);
  std::int64_t heldLines = 0;
  if (baseline != nullptr) {
    Baseline left = *baseline;
    outcome.baseline = BaselineCounts{letPass(words, left), 0};
    heldLines = letPass(shown, left);
    outcome.baseline->gone = left.left();
  }
  if (!words.empty()) {
    outcome.findings = std::move(words);
    outcome.status = 1;
    return outcome;
  }
  if (outcome.baseline) outcome.baseline->held += heldLines;
  constexpr FaultSource kLines = FaultSource::kRetiredLines;
  if (lines.err) return faultOutcome(kLines, lines.err);
  if (lines.value.empty()) {
    return faultOutcome(kLines, Error(std::string(kNoLineMessage)));
  }
  outcome.lines = static_cast<std::int64_t>(lines.value.size());
  outcome.findings = std::move(shown);
  outcome.status = outcome.findings.empty() ? 0 : 1;
  return outcome;
}

Outcome evaluateRoot(const std::string& root, const Baseline* baseline) {
  // The root is held open and every path below it opened from it, so that
  // nothing swapped in by name meanwhile leads out of it. A root that cannot
  // be opened has no retired-words to read either.
  constexpr FaultSource kWords = FaultSource::kRetiredWords;
  RootDir rootDir;
  if (const int errnum = rootDir.open(root)) {
    return faultOutcome(
        kWords, osError("open", joinPath({root, "retired-words"}), errnum));
  }
  std::vector<std::string> words;
  EntryLines entryLines;
  if (Error err = readRetiredWords(rootDir, root, words, entryLines)) {
    return faultOutcome(kWords, err);
  }
  Outcome outcome;
  outcome.words = static_cast<std::int64_t>(words.size());

  // retired-lines is read now, so that both lists are matched in one pass
  // over each file; a fault in it, or an empty list, counts only where the
  // check would have read it: after the walk, and only when it found no
  // retired word.
  Result<std::vector<retiredLine>> lines =
      readRetiredLines(rootDir, root, entryLines);

  Totals totals;
  Fault walkFault;
  try {
    const Matcher matcher(words, lines.value);
    // An entry that cannot be compiled would find nothing: a retired word
    // ends the check before the walk, a daemon's line counts where a fault
    // of retired-lines would.
    if (const EntryFault& fault = matcher.fault()) {
      Error err = entryError(fault, entryLines, EntryStep::kCompile);
      if (fault.kind == FindingKind::kRetiredWord) {
        return faultOutcome(kWords, err);
      }
      lines.err = err;
    }
    const EntryViews entries =
        keepEntries(*totals.store, matcher.words(), matcher.lines());
    walkFault =
        checkModules(rootDir, root, matcher, entries, entryLines, totals);
  } catch (const std::bad_alloc&) {
    return faultOutcome(FaultSource::kCheck, outOfMemoryError());
  }
  if (walkFault.err) {
    Outcome faulty;
    faulty.status = 2;
    faulty.fault = std::move(walkFault);
    return faulty;
  }
  return decide(std::move(outcome), totals, lines, baseline);
}

}  // namespace

FilePlace placeOf(const SelectedFile& file) {
  return {file.path, file.root, file.rel,
          file.isRegular ? Links::kNone : Links::kBeneath};
}

Result<Visit> enterModuleDir(const DirEntry& entry) {
  return {isSkippedDir(entry.name) ? Visit::kSkip : Visit::kDescend, {}};
}

Result<std::optional<SelectedFile>> pickModuleFile(const std::string& start,
                                                   const std::string& cleanRoot,
                                                   std::string path,
                                                   const DirEntry& entry) {
  // A modules/ that is no directory (a plain file, or a link even to one)
  // holds nothing the walk would read, so every check would pass.
  if (path == start) {
    return {std::nullopt, Error(std::string(kModulesNotADirectoryMessage))};
  }
  const Extractor extract = extractorFor(entry.name);
  if (extract == nullptr) return {};
  // The walk names an entry by its directory's path, "/" and its name, from
  // a start that is clean: below the start, the path is clean too, and the
  // part after the start is the same below modules/.
  std::string rel;
  if (path.size() > start.size() && path.starts_with(start) &&
      path[start.size()] == '/') {
    constexpr std::string_view kModules = "modules";
    rel.reserve(kModules.size() + path.size() - start.size());
    rel.append(kModules).append(path, start.size());
  } else {
    auto [made, relErr] = relPath(cleanRoot, path);
    if (relErr) return {std::nullopt, relErr};
    rel = std::move(made);
  }
  return {SelectedFile{std::move(path), std::move(rel), extract,
                       entry.isRegular, entry.isLink},
          {}};
}

Error walkModules(std::string_view rootView, const SelectedFileFn& onFile) {
  const std::string root(rootView);
  RootDir rootDir;
  if (const int errnum = rootDir.open(root)) {
    return osError("lstat", joinPath({root, "modules"}), errnum);
  }
  Error fault;
  const Error walkErr = walkModulesOnWorkers<SelectedFile>(
      rootDir, root, 0,
      [](SelectedFile& file, std::size_t) { return std::move(file); },
      [&](SelectedFile& file) {
        fault = onFile(std::move(file));
        return !fault;
      });
  return fault ? fault : walkErr;
}

bool isMissingEntry(std::string_view root, const Fault& fault) {
  std::string_view name;
  switch (fault.source) {
    case FaultSource::kRetiredWords:
      name = "retired-words";
      break;
    case FaultSource::kRetiredLines:
      name = "retired-lines";
      break;
    case FaultSource::kModules:
      name = "modules";
      break;
    case FaultSource::kCheck:
    case FaultSource::kFile:
      return false;
  }
  const int errnum = fault.err.errnum();
  return (errnum == ENOENT || errnum == ENOTDIR) &&
         fault.err.path() == joinPath({std::string(root), std::string(name)});
}

Outcome evaluate(std::string_view root) { return evaluate(root, nullptr); }

Outcome evaluate(std::string_view root, const Baseline* baseline) {
  try {
    return evaluateRoot(std::string(root), baseline);
  } catch (const std::bad_alloc&) {
    return faultOutcome(FaultSource::kCheck, outOfMemoryError());
  }
}

}  // namespace words
