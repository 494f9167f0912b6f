// Both checks over a list of strings. With the prefilter, one matcher holds
// the list's expressions and one worker searches every string; the
// straightforward way compiles each expression once and runs it over every
// string in turn, as the rules of the checks read.
#include "check/text_checks.h"

#include "check/finding.h"
#include "match/matcher.h"

namespace words {

namespace {

// The matches of both lists in `s`, every expression (the words', then the
// lines') run over it.
void searchEach(const std::vector<std::string>& words, std::string_view s,
                const std::vector<Regex>& expressions,
                std::vector<Match>& found) {
  for (std::size_t i = 0; i < expressions.size(); ++i) {
    const std::vector<Span> spans = expressions[i].search(s);
    if (spans.empty()) continue;
    const bool word = i < words.size();
    found.push_back(
        {word ? FindingKind::kRetiredWord : FindingKind::kDaemonsLine,
         static_cast<std::uint32_t>(word ? i : i - words.size()), spans[1]});
  }
}

// The findings of both lists over `texts`, sorted.
void findAll(const std::vector<std::string>& words,
             const std::vector<retiredLine>& lines,
             const std::vector<text>& texts, MatchStrategy strategy,
             std::vector<Finding>& wordFindings,
             std::vector<Finding>& lineFindings) {
  std::vector<Match> found;
  const auto take = [&](const text& t) {
    const std::vector<std::int64_t> at = linesOfMatches(t.line, t.s, found);
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Match& m = found[k];
      (m.kind == FindingKind::kRetiredWord ? wordFindings : lineFindings)
          .push_back(findingOf(m, words, lines, t.file.str(), at[k], t.s));
    }
  };
  if (strategy == MatchStrategy::kPrefiltered) {
    const Matcher matcher(words, lines);
    MatchWorker worker(matcher);
    for (const text& t : texts) {
      (void)worker.find(t.s, found);
      take(t);
    }
  } else {
    std::vector<Regex> expressions;
    for (const std::string& word : words) expressions.push_back(pattern(word));
    for (const retiredLine& l : lines) expressions.push_back(linePattern(l));
    for (const text& t : texts) {
      found.clear();
      searchEach(words, t.s, expressions, found);
      take(t);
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
