// The check of one selected file on the worker that owns its state: the
// file is read into the worker's buffer, its strings extracted into the
// worker's arena and both lists matched in them, and what comes back is
// only the file's count of strings, its findings and its fault. The walk,
// the lists and the totals are the driver's (check.cc).
#ifndef WORDS_CHECK_CHECK_FILE_H_
#define WORDS_CHECK_CHECK_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/finding.h"
#include "check/outcome.h"
#include "extract/source_map.h"
#include "extract/text.h"
#include "match/matcher.h"
#include "messages/messages.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/memory.h"

namespace words {

// Returns the fault of reading `path`: the reader's own, or the check's
// words for what the reader refused to read: a link that leads out of the
// catalogue, or a pipe, a socket or a device.
Error readFault(Error err, std::string_view path);

// The line of each entry of the two lists, by its index in the list.
struct EntryLines {
  std::vector<std::int64_t> words;
  std::vector<std::int64_t> lines;
};

// Returns the fault of an entry that the matcher could not compile or
// search for: the list, the entry's line, and the engine's error.
Error entryError(const EntryFault& fault, const EntryLines& entryLines,
                 EntryStep step);

// Returns where in `src` the part found by each match of `found` in string
// `i` of `texts` stands, in their order, with `ranges` as scratch: one walk
// of the string's literals for all of them (sourceSpansOf).
std::vector<SourceSpan> spansOfMatches(std::string_view src,
                                       const FileTexts& texts, std::size_t i,
                                       std::span<const Match> found,
                                       std::vector<ValueRange>& ranges);

// What a worker keeps from file to file.
struct WorkerState {
  WorkerState(const Matcher& m, const EntryViews& e, const EntryLines& l,
              MemoryBudget& b)
      : matcher(m), worker(m), entries(e), entryLines(l), budget(b) {}
  ~WorkerState() { budget.unkeep(keptBytes + keptTextBytes); }
  // Keeps the read buffer for the next file, grown to the largest file read
  // so far, while the budget has room for it beside what the workers hold;
  // gives its memory back when not.
  void keepBuffer() {
    if (!keepCounted(keptBytes, buffer.capacity())) buffer.trim(0);
  }
  // Clears the strings for the next file and keeps their memory: within a
  // small size always, beyond it while the budget has room for it; gives
  // the rest back when not.
  void keepTexts();
  // Counts `bytes` as kept in the budget in place of `kept`, what was
  // counted for the same memory before, and sets `kept` to what is counted
  // now. Returns false, counting nothing, when the budget has no room.
  bool keepCounted(std::size_t& kept, std::size_t bytes) {
    budget.unkeep(kept);
    kept = 0;
    if (!budget.keep(bytes)) return false;
    kept = bytes;
    return true;
  }
  FileBuffer buffer;
  std::size_t keptBytes = 0;  // of the buffer, counted by the budget
  FileTexts texts;
  std::size_t keptTextBytes = 0;  // of the strings, counted by the budget
  const Matcher& matcher;
  MatchWorker worker;
  // The entries as the findings name them.
  const EntryViews& entries;
  // The excerpts of the file's findings, before they are kept with it.
  std::string excerpts;
  const EntryLines& entryLines;
  MemoryBudget& budget;
};

// What one file came to.
struct FileOutcome {
  std::int64_t strings = 0;
  // The findings, whose file and excerpts view `bytes`.
  std::vector<Finding> words;
  std::vector<Finding> lines;
  std::unique_ptr<char[]> bytes;
  Error err;        // the file's fault
  std::string rel;  // the file, when it has a fault
};

// Reads, extracts and matches one file on the worker that owns `state`.
// Running out of memory is a fault of the file like any other, and
// reporting it allocates nothing: the error is made once for all, and the
// file's rel is moved, not copied.
FileOutcome checkFile(SelectedFile& file, WorkerState& state);

}  // namespace words

#endif  // WORDS_CHECK_CHECK_FILE_H_
