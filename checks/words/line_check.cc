// The daemon's-line check. Each record's expression is compiled once per
// call and reused for every text; each search stops at the first match.
#include "line_check.h"

#include "platform/quote.h"

namespace words {

// Builds one of two patterns, and group 1 holds the shown line in both. Without an argument the
// line may stand anywhere, but a word character or hyphen may not touch it: for daemon `d` and
// command `run`, "use d run." matches and "d run-all" does not.
std::string linePatternText(const retiredLine& l) {
  const std::string line =
      quoteLiteral(l.daemon) + R"(\s+)" + quoteLiteral(l.command);
  if (!l.withArgument) return R"((?:^|[^\w-])()" + line + R"()(?:$|[^\w-]))";
  // Here the line must start a text line or follow a backtick, with blanks and a `$` prompt
  // allowed before it, and the first character of an argument must follow: "$ d run x" matches, "d
  // run" alone does not. Without `(?m)`, `^` would hold only at the start of the whole text.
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
  // One expression per record in the same order, so that a hit's expression index also picks its
  // record from `lines`.
  for (const retiredLine& l : lines) expressions.push_back(linePattern(l));
  std::vector<Finding> findings;
  for (const Hit& hit : findHits(expressions, texts, strategy)) {
    const retiredLine& l = lines[hit.expression];
    Finding f =
        findingAt(FindingKind::kDaemonsLine, *texts[hit.text], hit.found);
    f.daemon = l.daemon;
    f.command = l.command;
    f.message = f.file + ":" + std::to_string(f.line) + ": `" + l.daemon + " " +
                l.command +
                "` is a daemon's line \u2014 the operator types `qir "
                "\u2026` (kelda/hq ADR 0272) \u2014 in " +
                quote(f.excerpt);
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
