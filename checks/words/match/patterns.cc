// The two kinds of expression, built from their literal parts, each part
// quoted so that any text stands for itself.
#include "match/patterns.h"

#include "platform/unicode.h"

namespace words {

std::string patternText(std::string_view word) {
  std::string joined;
  for (std::string_view field : splitFields(word)) {
    if (!joined.empty()) joined += R"(\s+)";
    joined += quoteLiteral(field);
  }
  return R"((?i)(?:^|[^\w-])()" + joined + R"((?:e?s)?)(?:$|[^\w-]))";
}

Regex pattern(std::string_view word) { return Regex(patternText(word)); }

std::string linePatternText(const retiredLine& l) {
  const std::string line =
      quoteLiteral(l.daemon) + R"(\s+)" + quoteLiteral(l.command);
  if (!l.withArgument) return R"((?:^|[^\w-])()" + line + R"()(?:$|[^\w-]))";
  return R"((?m)(?:^|`)[ \t]*(?:\$[ \t]*)?()" + line + R"(\s+[^\s`]))";
}

Regex linePattern(const retiredLine& l) { return Regex(linePatternText(l)); }

}  // namespace words
