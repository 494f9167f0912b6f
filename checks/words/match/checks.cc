// Both checks over a list of strings. With the prefilter, one matcher holds
// the list's expressions and one worker searches every string; the
// straightforward way compiles each expression once and runs it over every
// string in turn, as the rules of the checks read.
#include "match/line_check.h"
#include "match/matcher.h"
#include "match/word_check.h"
#include "messages/messages.h"

namespace words {

namespace {

// Appends the finding of `re` in each text that it matches, made whole by
// `fillIn`.
void searchEach(const Regex& re, FindingKind kind,
                const std::vector<text>& texts, std::vector<Finding>& out,
                const auto& fillIn) {
  for (const text& t : texts) {
    const std::vector<Span> spans = re.search(t.s);
    if (spans.empty()) continue;
    Finding f = findingAt(kind, t.file.str(), t.line, t.s, spans[1]);
    fillIn(f);
    out.push_back(std::move(f));
  }
}

// The findings of both lists over `texts`, sorted.
void findAll(const std::vector<std::string>& words,
             const std::vector<retiredLine>& lines,
             const std::vector<text>& texts, MatchStrategy strategy,
             std::vector<Finding>& wordFindings,
             std::vector<Finding>& lineFindings) {
  if (strategy == MatchStrategy::kPrefiltered) {
    const Matcher matcher(words, lines);
    MatchWorker worker(matcher);
    for (const text& t : texts) {
      worker.match(t.file.str(), t.line, t.s, wordFindings, lineFindings);
    }
  } else {
    for (const std::string& word : words) {
      searchEach(pattern(word), FindingKind::kRetiredWord, texts, wordFindings,
                 [&](Finding& f) {
                   f.word = word;
                   f.message = wordFindingLine(f.file, f.line, word, f.excerpt);
                 });
    }
    for (const retiredLine& l : lines) {
      searchEach(linePattern(l), FindingKind::kDaemonsLine, texts, lineFindings,
                 [&](Finding& f) {
                   f.daemon = l.daemon;
                   f.command = l.command;
                   f.message = daemonFindingLine(f.file, f.line, l.daemon,
                                                 l.command, f.excerpt);
                 });
    }
  }
  sortFindings(wordFindings);
  sortFindings(lineFindings);
}

}  // namespace

std::vector<Finding> findRetiredWords(const std::vector<std::string>& words,
                                      const std::vector<text>& texts,
                                      MatchStrategy strategy) {
  std::vector<Finding> found, none;
  findAll(words, {}, texts, strategy, found, none);
  return found;
}

std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts) {
  return findingLines(findRetiredWords(words, texts));
}

std::vector<Finding> findDaemonsLines(const std::vector<retiredLine>& lines,
                                      const std::vector<text>& texts,
                                      MatchStrategy strategy) {
  std::vector<Finding> none, found;
  findAll({}, lines, texts, strategy, none, found);
  return found;
}

std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts) {
  return findingLines(findDaemonsLines(lines, texts));
}

}  // namespace words
