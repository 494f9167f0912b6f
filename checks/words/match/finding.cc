// The parts of a finding. The excerpt's window counts bytes, as offsets do
// everywhere; white space inside it is squeezed by the Unicode White_Space
// set.
#include "match/finding.h"

#include <algorithm>

#include "platform/unicode.h"

namespace words {

namespace {

// How far the excerpt reaches on either side of the found part, in bytes.
constexpr std::int64_t kExcerptReach = 50;

std::int64_t clampOffset(std::int64_t at, std::size_t size) {
  return std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(size));
}

}  // namespace

std::int64_t lineOfMatch(std::int64_t line, std::string_view s,
                         std::int64_t at) {
  if (line <= 0) return line;
  const auto before = static_cast<std::size_t>(clampOffset(at, s.size()));
  return line + std::count(s.begin(),
                           s.begin() + static_cast<std::ptrdiff_t>(before),
                           '\n');
}

std::string excerpt(std::string_view s, std::int64_t from, std::int64_t to) {
  const std::int64_t start = clampOffset(from - kExcerptReach, s.size());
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

Finding findingAt(FindingKind kind, std::string_view file, std::int64_t line,
                  std::string_view s, Span found) {
  Finding f;
  f.kind = kind;
  f.file = file;
  f.line = lineOfMatch(line, s, found.begin);
  f.excerpt = excerpt(s, found.begin, found.end);
  return f;
}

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

}  // namespace words
