// The daemon's-line check. Each record's expression is compiled once per
// call and reused for every text; each search stops at the first match.
#include "match/line_check.h"

#include "messages/messages.h"
#include "platform/regex.h"

namespace words {

std::string linePatternText(const retiredLine& l) {
  // Both literals are quoted, so a dot or plus in a listed name matches only itself, while any run
  // of white space, line breaks included, may part them.
  const std::string line =
      quoteLiteral(l.daemon) + R"(\s+)" + quoteLiteral(l.command);
  // Group 1 holds the line without its boundary characters. A hyphen counts as part of a word, so
  // `d run` is not found in `d run-all`.
  if (!l.withArgument) return R"((?:^|[^\w-])()" + line + R"()(?:$|[^\w-]))";
  // With (?m) a match may begin at any line's start. Group 1 ends with the argument's first
  // character: `$ d run x` gives `d run x`, while a bare `d run` gives nothing.
  return R"((?m)(?:^|`)[ \t]*(?:\$[ \t]*)?()" + line + R"(\s+[^\s`]))";
}

Regex linePattern(const retiredLine& l) { return Regex(linePatternText(l)); }

std::vector<Finding> findDaemonsLines(const std::vector<retiredLine>& lines,
                                      const std::vector<text>& texts,
                                      MatchStrategy strategy) {
  return findDaemonsLines(lines, refsOf(texts), strategy);
}

std::vector<Finding> findDaemonsLines(const std::vector<retiredLine>& lines,
                                      const TextRefs& texts,
                                      MatchStrategy strategy) {
  std::vector<Regex> expressions;
  expressions.reserve(lines.size());
  // One expression per record, in list order, so that hit.expression also indexes `lines`.
  for (const retiredLine& l : lines) expressions.push_back(linePattern(l));
  std::vector<Finding> findings;
  for (const Hit& hit : findHits(expressions, texts, strategy)) {
    const retiredLine& l = lines[hit.expression];
    Finding f =
        findingAt(FindingKind::kDaemonsLine, *texts[hit.textIndex], hit.found);
    f.daemon = l.daemon;
    f.command = l.command;
    // Built after findingAt has set file, line and excerpt; sortFindings orders by this message
    // alone.
    f.message =
        daemonFindingLine(f.file, f.line, l.daemon, l.command, f.excerpt);
    findings.push_back(std::move(f));
  }
  sortFindings(findings);
  return findings;
}

std::vector<std::string> checkLines(const std::vector<retiredLine>& lines,
                                    const std::vector<text>& texts) {
  return findingLines(findDaemonsLines(lines, texts));
}

}  // namespace words
