// What one check of a catalogue came to, as data: the status, the fault,
// the findings and the counts that the summaries name. It is all that the
// reports see of a check; how the check walked and read is left to
// check.h.
#ifndef WORDS_CHECK_OUTCOME_H_
#define WORDS_CHECK_OUTCOME_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "match/finding.h"
#include "platform/error.h"

namespace words {

// The bytes that findings view: their files, entries and excerpts, each
// kept in a block of its own that never moves, so that a view into it
// stays good for as long as the store lives, however the findings that
// hold it are copied, moved or sorted.
class FindingStore {
 public:
  // Returns a view of a copy of `s` that the store keeps.
  std::string_view keep(std::string_view s) {
    if (s.empty()) return {};
    auto block = std::make_unique_for_overwrite<char[]>(s.size());
    std::memcpy(block.get(), s.data(), s.size());
    const std::string_view kept(block.get(), s.size());
    adopt(std::move(block));
    return kept;
  }
  // Takes `block`, whose bytes findings may already view.
  void adopt(std::unique_ptr<char[]> block) {
    blocks_.push_back(std::move(block));
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
};

// One finding, as the reports take it. Its text fields view bytes that a
// FindingStore keeps (the outcome's, for the findings of an outcome); its
// finding line is made where it is printed (messages/finding_lines.h).
struct Finding {
  FindingKind kind = FindingKind::kRetiredWord;
  // The text's file, and the line of the match.
  std::string_view file;
  std::int64_t line = 0;
  // kRetiredWord: the retired word as listed.
  std::string_view word;
  // kDaemonsLine: the daemon and the command as listed.
  std::string_view daemon;
  std::string_view command;
  // The excerpt round the match, unquoted.
  std::string_view excerpt;
  // Where the found part stands in the file, as its bytes are: its first
  // character and the character after its last, each as a line counted from
  // 1 and a column counted from 1 in Unicode code points. Line directives do
  // not move it, unlike `line`. All 0 when it is not known.
  std::int64_t startLine = 0;
  std::int64_t startColumn = 0;
  std::int64_t endLine = 0;
  std::int64_t endColumn = 0;
  // What identifies the finding whatever line it is on (fingerprint.h); 0
  // when it was not made.
  std::uint64_t fingerprint = 0;

  // Equal iff every field holds the same bytes, wherever they are kept.
  bool operator==(const Finding&) const = default;
};

// Findings with the store whose bytes they view, as a list of findings.
struct Findings {
  std::vector<Finding> list;
  std::shared_ptr<FindingStore> store;

  bool empty() const { return list.empty(); }
  std::size_t size() const { return list.size(); }
  const Finding& operator[](std::size_t i) const { return list[i]; }
  std::vector<Finding>::const_iterator begin() const { return list.begin(); }
  std::vector<Finding>::const_iterator end() const { return list.end(); }
  // Equal iff the lists are.
  bool operator==(const Findings& other) const { return list == other.list; }
};

// What a check was doing when a fault stopped it.
enum class FaultSource {
  kCheck,         // the check as a whole, between its steps
  kRetiredWords,  // reading retired-words, or taking one of its entries
  kRetiredLines,  // the same for retired-lines
  kModules,       // walking modules/: modules/ itself or a directory in it
  kFile,          // checking one file of a module (reading it, its strings)
};

// A fault as data: where it happened and the error itself, whose cause
// chain and errnum are kept. Its line is made where it is printed.
struct Fault {
  FaultSource source = FaultSource::kCheck;
  // kFile: the file's path relative to the root ("modules/…").
  std::string file;
  Error err;
  // The root is no catalogue at all: the fault is that one of its own
  // entries is missing (see isMissingEntry in check.h). Set by a caller
  // that says so on the fault's line.
  bool noCatalogue = false;
};

// What a baseline let pass in one check (check/baseline.h).
struct BaselineCounts {
  // The findings that the baseline held, which the outcome leaves out.
  std::int64_t held = 0;
  // The baseline's findings that the check no longer found.
  std::int64_t gone = 0;
};

// What one check of a catalogue came to.
struct Outcome {
  // 0 clean, 1 findings, 2 a fault stopped the check or a list is empty.
  int status = 0;
  // Status 2: the fault, or the complaint about an empty list.
  Fault fault;
  // Status 1: the findings of the one matcher that found something, in the
  // order of their finding lines; all of one kind.
  std::vector<Finding> findings;
  // What the findings' text fields view; shared by the copies of an
  // outcome, so that each copy's findings stay good.
  std::shared_ptr<FindingStore> store;
  // The entries of retired-words.
  std::int64_t words = 0;
  // The entries of retired-lines; empty when the check ended before reading
  // it (retired words were found).
  std::optional<std::int64_t> lines;
  // The strings gathered from the modules, and the files they came from.
  std::int64_t strings = 0;
  std::int64_t files = 0;
  // Status 0 or 1 of a check against a baseline: what it let pass.
  std::optional<BaselineCounts> baseline;
};

}  // namespace words

#endif  // WORDS_CHECK_OUTCOME_H_
