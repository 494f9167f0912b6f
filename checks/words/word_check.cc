// The retired-word check and the parts of a finding that both matchers
// share. Each word's expression is compiled once per call and reused for
// every text; the search itself is the shared one of match.h.
#include "word_check.h"

#include <algorithm>

#include "platform/quote.h"
#include "platform/unicode.h"

namespace words {

namespace {

// How far the excerpt reaches on either side of the found part, in bytes.
constexpr std::int64_t kExcerptReach = 50;

// Brings an offset into 0 to size, both included. Offsets are signed so that a window starting
// before the string, such as 4 - 50 = -46, becomes 0 instead of wrapping round.
std::int64_t clampOffset(std::int64_t at, std::size_t size) {
  return std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(size));
}

}  // namespace

std::string patternText(std::string_view word) {
  std::string joined;
  // Quoting happens field by field, so the \s+ put between fields stays an operator while
  // characters such as "+" or "." in the word lose their special meaning.
  for (std::string_view field : splitFields(word)) {
    if (!joined.empty()) joined += R"(\s+)";
    joined += quoteLiteral(field);
  }
  // Only the word and its ending are captured; findings take their position from that group, so
  // another capturing group before it would shift the spans.
  return R"((?i)(?:^|[^\w-])()" + joined + R"((?:e?s)?)(?:$|[^\w-]))";
}

Regex pattern(std::string_view word) { return Regex(patternText(word)); }

std::int64_t lineOfMatch(const text& t, std::int64_t at) {
  // An unknown line must not grow into a number that looks real, so it is returned before
  // counting.
  if (t.line <= 0) return t.line;
  const auto before = static_cast<std::size_t>(clampOffset(at, t.s.size()));
  return t.line + std::count(t.s.begin(),
                             t.s.begin() + static_cast<std::ptrdiff_t>(before),
                             '\n');
}

std::string excerpt(std::string_view s, std::int64_t from, std::int64_t to) {
  const std::int64_t start = clampOffset(from - kExcerptReach, s.size());
  // Taking the larger of the two keeps the length from going negative, which would turn into a
  // huge size in the cast below.
  const std::int64_t end =
      std::max(start, clampOffset(to + kExcerptReach, s.size()));
  const std::string_view window = s.substr(
      static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  std::string out;
  for (std::string_view field : splitFields(window)) {
    if (!out.empty()) out += ' ';
    out += field;
  }
  return out;
}

// Fills in what follows from the text and the span alone. The word and the message are left for
// the caller.
Finding findingAt(FindingKind kind, const text& t, Span found) {
  Finding f;
  f.kind = kind;
  f.file = t.file;
  f.line = lineOfMatch(t, found.begin);
  f.excerpt = excerpt(t.s, found.begin, found.end);
  return f;
}

// Compares messages only, so they must be set before the call. Equal messages keep their order.
void sortFindings(std::vector<Finding>& findings) {
  // std::string compares its bytes as unsigned char, the byte order wanted.
  std::stable_sort(
      findings.begin(), findings.end(),
      [](const Finding& a, const Finding& b) { return a.message < b.message; });
}

std::vector<std::string> findingLines(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.size());
  for (const Finding& f : findings) lines.push_back(f.message);
  return lines;
}

std::vector<Finding> findRetiredWords(const std::vector<std::string>& words,
                                      const std::vector<text>& texts,
                                      MatchStrategy strategy) {
  // The pointers refer to the caller's records, which outlive this call, and the findings are
  // built before the temporary list goes.
  return findRetiredWords(words, refsOf(texts), strategy);
}

std::vector<Finding> findRetiredWords(const std::vector<std::string>& words,
                                      const TextRefs& texts,
                                      MatchStrategy strategy) {
  std::vector<Regex> expressions;
  expressions.reserve(words.size());
  // One expression for each word, in the same order, so that a hit's expression number also
  // indexes the words.
  for (const std::string& word : words) expressions.push_back(pattern(word));
  std::vector<Finding> findings;
  for (const Hit& hit : findHits(expressions, texts, strategy)) {
    const std::string& word = words[hit.expression];
    Finding f =
        findingAt(FindingKind::kRetiredWord, *texts[hit.text], hit.found);
    f.word = word;
    // The message uses the line and excerpt that findingAt has set, and quoting escapes invalid
    // bytes so they do not reach the printed line raw.
    f.message = f.file + ":" + std::to_string(f.line) + ": " + quote(word) +
                " is retired \u2014 in " + quote(f.excerpt);
    findings.push_back(std::move(f));
  }
  sortFindings(findings);
  return findings;
}

std::vector<std::string> check(const std::vector<std::string>& words,
                               const std::vector<text>& texts) {
  return findingLines(findRetiredWords(words, texts));
}

}  // namespace words
