// The check run and its walk. The walk visits modules/ in byte order of
// names, skips the directories that hold no shipped code, and hands each
// selected file to the one extractor its name selects; the strings of the
// whole catalogue are gathered before either matcher runs.
#include "main.h"

#include <array>
#include <string>
#include <vector>

#include "go_strings.h"
#include "json_strings.h"
#include "line_check.h"
#include "lists.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/quote.h"
#include "platform/unicode.h"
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

// Writes `line` whole; failures to write are ignored, since there is no
// other place to report them.
void writeLine(std::ostream& stream, std::string_view line) {
  std::string whole(line);
  whole += '\n';
  stream.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  stream.flush();
}

// Prints the fault line for `fault` and returns the status of a fault.
int fault(std::ostream& err, const Error& fault) {
  writeLine(err, "words: " + fault.message());
  return 2;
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

void printFindings(std::ostream& out, const std::vector<std::string>& findings,
                   std::string_view summary) {
  std::string all;
  for (const std::string& finding : findings) {
    all += finding;
    all += '\n';
  }
  all += "words: " + std::to_string(findings.size());
  all += summary;
  all += '\n';
  out.write(all.data(), static_cast<std::streamsize>(all.size()));
  out.flush();
}

}  // namespace

int run(std::string_view rootView, std::ostream& out, std::ostream& err) {
  const std::string root(rootView);
  auto [words, listErr] = readList(joinPath({root, "retired-words"}));
  if (listErr) return fault(err, listErr);
  if (words.empty()) {
    writeLine(err,
              "words: retired-words lists no word \u2014 the check would pass "
              "on anything");
    return 2;
  }
  // A word that is not valid UTF-8 cannot become an expression; skipping it
  // would let the check pass on it.
  for (const std::string& word : words) {
    if (!isValidUtf8(word)) {
      return fault(
          err, Error("retired-words: " + quote(word) + " is not valid UTF-8"));
    }
  }

  Gathered gathered;
  if (Error walkErr = gather(root, gathered)) return fault(err, walkErr);

  const std::vector<std::string> wordFindings = check(words, gathered.texts);
  if (!wordFindings.empty()) {
    printFindings(out, wordFindings,
                  " use(s) of a word the glossary retired (kelda/hq ADR 0244) "
                  "\u2014 say it in the glossary's word");
    return 1;
  }

  auto [lines, linesErr] = readLines(joinPath({root, "retired-lines"}));
  if (linesErr) return fault(err, linesErr);
  if (lines.empty()) {
    writeLine(err,
              "words: retired-lines lists no line \u2014 the check would pass "
              "on anything");
    return 2;
  }

  const std::vector<std::string> lineFindings =
      checkLines(lines, gathered.texts);
  if (!lineFindings.empty()) {
    printFindings(out, lineFindings,
                  " daemon's line(s) in what a module shows \u2014 the "
                  "operator types one command, qir (kelda/hq ADR 0272)");
    return 1;
  }

  writeLine(out, "words: " + std::to_string(words.size()) +
                     " retired words and " + std::to_string(lines.size()) +
                     " daemons' lines, none in the " +
                     std::to_string(gathered.texts.size()) + " strings of " +
                     std::to_string(gathered.files) + " files");
  return 0;
}

}  // namespace words
