// The check run and its walk. The walk visits modules/ in byte order of
// names, skips the directories that hold no shipped code, and hands each
// selected file to the one extractor its name selects; the strings of the
// whole catalogue are gathered before either matcher runs. How an outcome
// is printed is report.cc's.
#include "main.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "go_strings.h"
#include "json_strings.h"
#include "line_check.h"
#include "lists.h"
#include "platform/fs.h"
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

// The state of one run's walk.
struct Gathered {
  std::vector<text> texts;
  std::int64_t files = 0;
};

// Returns the outcome of a check that a fault ended, with `line` for
// standard error.
Outcome failed(std::string line) {
  Outcome outcome;
  outcome.status = 2;
  outcome.fault = std::move(line);
  return outcome;
}

Error gather(const std::string& root, Gathered& gathered) {
  const std::string cleanRoot = cleanPath(root);
  return walkTree(
      joinPath({root, "modules"}),
      [&](const std::string& path, const DirEntry* entry,
          const Error& failure) -> Result<Visit> {
        if (failure) return {Visit::kDescend, failure};
        if (entry->isDir) {
          return {isSkipped(entry->name) ? Visit::kSkip : Visit::kDescend, {}};
        }
        const Extractor extract = extractorFor(entry->name);
        if (extract == nullptr) return {};
        auto [rel, relErr] = relPath(cleanRoot, path);
        if (relErr) return {Visit::kDescend, relErr};
        auto [texts, err] = extract(path, rel);
        if (err) return {Visit::kDescend, wrap(rel, err)};
        ++gathered.files;
        for (text& t : texts) gathered.texts.push_back(std::move(t));
        return {};
      });
}

}  // namespace

Outcome evaluate(std::string_view rootView) {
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
  outcome.strings = static_cast<std::int64_t>(gathered.texts.size());
  outcome.files = gathered.files;

  outcome.findings = findRetiredWords(words, gathered.texts);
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

  outcome.findings = findDaemonsLines(lines, gathered.texts);
  outcome.status = outcome.findings.empty() ? 0 : 1;
  return outcome;
}

int run(std::string_view root, std::ostream& out, std::ostream& err) {
  const Outcome outcome = evaluate(root);
  writeText(outcome, out, err);
  return outcome.status;
}

}  // namespace words
