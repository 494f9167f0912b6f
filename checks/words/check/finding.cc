// The parts of a finding. The excerpt's window counts bytes, as offsets do
// everywhere; white space inside it is squeezed by the Unicode White_Space
// set. The finding line is the messages'.
#include "check/finding.h"

#include <algorithm>

#include "messages/messages.h"
#include "platform/bytes.h"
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

std::vector<std::int64_t> linesOfMatches(std::int64_t line, std::string_view s,
                                         std::span<const Match> found) {
  std::vector<std::int64_t> lines(found.size(), line);
  if (line <= 0) return lines;
  std::vector<std::size_t> order(found.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return found[a].found.begin < found[b].found.begin;
  });
  std::size_t counted = 0;  // the line feeds of s are counted up to here
  std::int64_t feeds = 0;
  for (const std::size_t k : order) {
    const auto at =
        static_cast<std::size_t>(clampOffset(found[k].found.begin, s.size()));
    feeds += static_cast<std::int64_t>(
        countByte(s.substr(counted, at - counted), '\n'));
    counted = at;
    lines[k] = line + feeds;
  }
  return lines;
}

Finding findingOf(const Match& match, const std::vector<std::string>& words,
                  const std::vector<retiredLine>& lines, std::string_view file,
                  std::int64_t matchLine, std::string_view s) {
  Finding f;
  f.kind = match.kind;
  f.file = file;
  f.line = matchLine;
  f.excerpt = excerpt(s, match.found.begin, match.found.end);
  if (match.kind == FindingKind::kRetiredWord) {
    f.word = words[match.entry];
    f.message = wordFindingLine(f.file, f.line, f.word, f.excerpt);
  } else {
    const retiredLine& l = lines[match.entry];
    f.daemon = l.daemon;
    f.command = l.command;
    f.message =
        daemonFindingLine(f.file, f.line, l.daemon, l.command, f.excerpt);
  }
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
