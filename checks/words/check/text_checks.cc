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

// The findings of both lists over `texts`, sorted, in `wordFindings` and
// `lineFindings`, which share one store.
void findAll(const std::vector<std::string>& words,
             const std::vector<retiredLine>& lines,
             const std::vector<text>& texts, MatchStrategy strategy,
             Findings& wordFindings, Findings& lineFindings) {
  auto store = std::make_shared<FindingStore>();
  const EntryViews entries = keepEntries(*store, words, lines);
  std::vector<Match> found;
  std::string shown;
  const auto take = [&](const text& t) {
    if (found.empty()) return;
    const std::vector<std::int64_t> at = linesOfMatches(t.line, t.s, found);
    const std::string_view file = store->keep(t.file.str());
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Match& m = found[k];
      shown.clear();
      appendExcerpt(shown, t.s, m.found.begin, m.found.end);
      (m.kind == FindingKind::kRetiredWord ? wordFindings : lineFindings)
          .list.push_back(
              findingOf(m, entries, file, at[k], store->keep(shown)));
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
  sortFindings(wordFindings.list);
  sortFindings(lineFindings.list);
  wordFindings.store = store;
  lineFindings.store = store;
}

}  // namespace

Findings findRetiredWords(const std::vector<std::string>& words,
                          const std::vector<text>& texts,
                          MatchStrategy strategy) {
  Findings found, none;
  findAll(words, {}, texts, strategy, found, none);
  return found;
}

std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts) {
  return findingLines(findRetiredWords(words, texts).list);
}

Findings findDaemonsLines(const std::vector<retiredLine>& lines,
                          const std::vector<text>& texts,
                          MatchStrategy strategy) {
  Findings none, found;
  findAll({}, lines, texts, strategy, none, found);
  return found;
}

std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts) {
  return findingLines(findDaemonsLines(lines, texts).list);
}

}  // namespace words
