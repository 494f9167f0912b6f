// The retired-word check. Each word's expression is compiled once per call
// and reused for every text; the search itself is the shared one of
// search.h.
#include "match/word_check.h"

#include "messages/messages.h"
#include "platform/regex.h"
#include "platform/unicode.h"

namespace words {

// Joins the quoted fields with \s+, so any run of white space in a text may stand between them.
// For "box" this gives (?i)(?:^|[^\w-])(box(?:e?s)?)(?:$|[^\w-]), which finds "Box" and "boxes"
// but not "inbox" or "box-set". The outer groups consume a neighbouring character, so only the
// capturing group marks the word itself.
std::string patternText(std::string_view word) {
  std::string joined;
  for (std::string_view field : splitFields(word)) {
    if (!joined.empty()) joined += R"(\s+)";
    joined += quoteLiteral(field);
  }
  return R"((?i)(?:^|[^\w-])()" + joined + R"((?:e?s)?)(?:$|[^\w-]))";
}

Regex pattern(std::string_view word) { return Regex(patternText(word)); }

std::vector<Finding> findRetiredWords(const std::vector<std::string>& words,
                                      const std::vector<text>& texts,
                                      MatchStrategy strategy) {
  return findRetiredWords(words, refsOf(texts), strategy);
}

std::vector<Finding> findRetiredWords(const std::vector<std::string>& words,
                                      const TextRefs& texts,
                                      MatchStrategy strategy) {
  std::vector<Regex> expressions;
  expressions.reserve(words.size());
  // One expression per word, in list order, because a hit's expression index is used below to look
  // up its word.
  for (const std::string& word : words) expressions.push_back(pattern(word));
  std::vector<Finding> findings;
  for (const Hit& hit : findHits(expressions, texts, strategy)) {
    const std::string& word = words[hit.expression];
    // The span is that of the capturing group, so it leaves out the characters matched on either
    // side of the word.
    Finding f =
        findingAt(FindingKind::kRetiredWord, *texts[hit.textIndex], hit.found);
    f.word = word;
    f.message = wordFindingLine(f.file, f.line, word, f.excerpt);
    findings.push_back(std::move(f));
  }
  // Hits arrive by word and then by text, which is not the order promised to callers.
  sortFindings(findings);
  return findings;
}

std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts) {
  return findingLines(findRetiredWords(words, texts));
}

}  // namespace words
