// The check's steps one after another, each as its rule reads: nothing of
// the check's own driver but the walk's selection of files, which is the
// rule itself.
#include "testing/in_turn.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/lists.h"
#include "check/text_checks.h"
#include "messages/finding_lines.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/unicode.h"
#include "testing/records.h"

namespace words {

// Goes through the steps in a fixed order, and the first fault or the first list with findings
// settles the result. The walk gathers the strings of the selected files into one vector, which is
// searched for the words before the retired lines are even read. A retired-lines file that cannot
// be read therefore shows only when no word was found. Each way out fills the same RunOutput and
// sets its status to 2, 1 or 0.
RunOutput checkInTurn(const std::string& root) {
  RunOutput got;
  const auto fault = [&](std::string_view message) {
    got.status = 2;
    got.err = faultLine(message) + "\n";
    return got;
  };
  auto [words, wordsErr] = readList(joinPath({root, "retired-words"}));
  if (wordsErr) return fault(wordsErr.message());
  if (words.empty()) return fault(kNoWordMessage);
  for (const std::string& w : words) {
    // One entry that is not valid UTF-8 ends the run before any module is read, so the search
    // never meets it.
    if (!isValidUtf8(w)) return fault(invalidEntryMessage("retired-words", w));
  }
  std::vector<text> texts;
  std::int64_t files = 0;
  const Error walkErr = walkModules(root, [&](SelectedFile file) -> Error {
    auto [src, readErr] = readFile(file.path);
    if (readErr) return wrap(file.rel, readErr);
    FileTexts strings;
    if (Error err = file.extract(src, file.rel, strings)) {
      return wrap(file.rel, err);
    }
    appendRecords(strings, file.rel, texts);
    // Counts a file even when it yielded no strings, so the summary's number of files cannot be
    // derived from texts.
    ++files;
    return {};
  });
  if (walkErr) return fault(walkErr.message());
  const auto print = [&](const Findings& findings, const std::string& summary) {
    got.status = 1;
    for (const Finding& f : findings) got.out += findingLine(f) + "\n";
    got.out += summary + "\n";
    return got;
  };
  const Findings found =
      findRetiredWords(words, texts, MatchStrategy::kStraightforward);
  if (!found.empty()) return print(found, wordSummary(found.size()));
  auto [lines, linesErr] = readLines(joinPath({root, "retired-lines"}));
  if (linesErr) return fault(linesErr.message());
  if (lines.empty()) return fault(kNoLineMessage);
  const Findings shown =
      findDaemonsLines(lines, texts, MatchStrategy::kStraightforward);
  if (!shown.empty()) return print(shown, daemonSummary(shown.size()));
  got.status = 0;
  got.out = cleanSummary(static_cast<std::int64_t>(words.size()),
                         static_cast<std::int64_t>(lines.size()),
                         static_cast<std::int64_t>(texts.size()), files) +
            "\n";
  return got;
}

}  // namespace words
