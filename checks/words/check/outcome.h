// What one check of a catalogue came to, as data: the status, the fault,
// the findings and the counts that the summaries name. It is all that the
// reports see of a check; how the check walked and read is left to
// check.h.
#ifndef WORDS_CHECK_OUTCOME_H_
#define WORDS_CHECK_OUTCOME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/finding.h"
#include "platform/error.h"

namespace words {

// One finding, as the reports take it.
struct Finding {
  FindingKind kind = FindingKind::kRetiredWord;
  // The text's file, and the line of the match.
  std::string file;
  std::int64_t line = 0;
  // kRetiredWord: the retired word as listed.
  std::string word;
  // kDaemonsLine: the daemon and the command as listed.
  std::string daemon;
  std::string command;
  // The excerpt round the match, unquoted.
  std::string excerpt;
  // The finding line: one line, no line break.
  std::string message;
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

  bool operator==(const Finding&) const = default;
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
