// The parts of a finding. The excerpt's window counts bytes, as offsets do
// everywhere; white space inside it is squeezed by the Unicode White_Space
// set. The finding line is the messages'.
#include "check/finding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>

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

void appendExcerpt(std::string& out, std::string_view s, std::int64_t from,
                   std::int64_t to) {
  const std::int64_t start = clampOffset(from - kExcerptReach, s.size());
  const std::int64_t end =
      std::max(start, clampOffset(to + kExcerptReach, s.size()));
  const std::string_view window = s.substr(
      static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  bool first = true;
  for (std::string_view field : splitFields(window)) {
    if (!first) out += ' ';
    out += field;
    first = false;
  }
}

std::string excerpt(std::string_view s, std::int64_t from, std::int64_t to) {
  std::string out;
  appendExcerpt(out, s, from, to);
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

EntryViews keepEntries(FindingStore& store,
                       const std::vector<std::string>& words,
                       const std::vector<retiredLine>& lines) {
  EntryViews entries;
  entries.words.reserve(words.size());
  for (const std::string& w : words) entries.words.push_back(store.keep(w));
  entries.lines.reserve(lines.size());
  for (const retiredLine& l : lines) {
    entries.lines.push_back({store.keep(l.daemon), store.keep(l.command)});
  }
  return entries;
}

Finding findingOf(const Match& match, const EntryViews& entries,
                  std::string_view file, std::int64_t matchLine,
                  std::string_view excerpt) {
  Finding f;
  f.kind = match.kind;
  f.file = file;
  f.line = matchLine;
  f.excerpt = excerpt;
  if (match.kind == FindingKind::kRetiredWord) {
    f.word = entries.words[match.entry];
  } else {
    f.daemon = entries.lines[match.entry].daemon;
    f.command = entries.lines[match.entry].command;
  }
  return f;
}

namespace {

// The finding line of `f`, as the check prints it.
std::string lineOf(const Finding& f) {
  if (f.kind == FindingKind::kRetiredWord) {
    return wordFindingLine(f.file, f.line, f.word, f.excerpt);
  }
  return daemonFindingLine(f.file, f.line, f.daemon, f.command, f.excerpt);
}

// What follows "FILE:LINE: " in the finding line of `f`, behind the same
// ":0: " for every finding.
std::string tailOf(const Finding& f) {
  Finding bare = f;
  bare.file = {};
  bare.line = 0;
  return lineOf(bare);
}

// Returns true iff "A:" is before "B:" in byte order, A and B the decimal
// forms of `a` and `b`. REQUIRES: a != b, so that neither is a prefix of
// the other and the bytes after it do not count.
bool lineNumberBefore(std::int64_t a, std::int64_t b) {
  std::array<char, 24> x{}, y{};
  char* xEnd = std::to_chars(x.data(), x.data() + x.size() - 1, a).ptr;
  char* yEnd = std::to_chars(y.data(), y.data() + y.size() - 1, b).ptr;
  *xEnd++ = ':';
  *yEnd++ = ':';
  return std::string_view(x.data(), static_cast<std::size_t>(xEnd - x.data())) <
         std::string_view(y.data(), static_cast<std::size_t>(yEnd - y.data()));
}

// Marks each of `heads` that begins another or that another begins. In
// byte order a head that begins others comes just before them, with only
// heads it also begins between: a stack of the heads that begin the
// current one finds them all.
std::vector<bool> headsThatBeginOthers(const std::vector<std::string>& heads) {
  std::vector<std::uint32_t> sorted(heads.size());
  for (std::uint32_t k = 0; k < sorted.size(); ++k) sorted[k] = k;
  std::sort(
      sorted.begin(), sorted.end(),
      [&](std::uint32_t a, std::uint32_t b) { return heads[a] < heads[b]; });
  std::vector<bool> marked(heads.size(), false);
  std::vector<std::uint32_t> open;
  for (const std::uint32_t h : sorted) {
    while (!open.empty() && !heads[h].starts_with(heads[open.back()])) {
      open.pop_back();
    }
    if (!open.empty()) {
      marked[h] = true;
      marked[open.back()] = true;
    }
    open.push_back(h);
  }
  return marked;
}

// Puts findings[order[k]] at k for every k, moving each finding once round
// the cycles of `order`, which it leaves as 0, 1, 2, ...
void applyOrder(std::vector<Finding>& findings,
                std::vector<std::uint32_t>& order) {
  for (std::uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    const Finding held = findings[start];
    std::uint32_t k = start;
    while (order[k] != start) {
      const std::uint32_t from = order[k];
      findings[k] = findings[from];
      order[k] = k;
      k = from;
    }
    findings[k] = held;
    order[k] = k;
  }
}

}  // namespace

void sortFindings(std::vector<Finding>& findings) {
  if (findings.size() < 2) return;
  // Each distinct file once, as its finding lines begin: "FILE:", escaped.
  std::unordered_map<std::string_view, std::uint32_t> ids;
  std::vector<std::string> heads;
  std::vector<std::uint32_t> fileOf(findings.size());
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const std::string_view file = findings[i].file;
    if (i > 0 && file.data() == findings[i - 1].file.data() &&
        file.size() == findings[i - 1].file.size()) {
      fileOf[i] = fileOf[i - 1];
      continue;
    }
    const auto [at, added] =
        ids.try_emplace(file, static_cast<std::uint32_t>(heads.size()));
    if (added) heads.push_back(escapeControls(file) + ":");
    fileOf[i] = at->second;
  }
  std::vector<std::uint32_t> order(findings.size());
  for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  // Where the file and the line do not decide, the lines' texts do: each
  // is made once, not at every comparison, since a bundle of one line can
  // hold thousands of findings. A file whose name begins another's (a
  // colon in the name) is compared by whole lines, every other finding
  // that shares its file and line with another by what follows them.
  const std::vector<bool> prefixed = headsThatBeginOthers(heads);
  std::vector<std::uint32_t> byPlace = order;
  std::sort(byPlace.begin(), byPlace.end(),
            [&](std::uint32_t a, std::uint32_t b) {
              if (fileOf[a] != fileOf[b]) return fileOf[a] < fileOf[b];
              return findings[a].line < findings[b].line;
            });
  std::vector<std::string> texts(findings.size());
  for (std::size_t k = 0; k < byPlace.size(); ++k) {
    const std::uint32_t i = byPlace[k];
    const auto samePlace = [&](std::size_t other) {
      const std::uint32_t j = byPlace[other];
      return fileOf[j] == fileOf[i] && findings[j].line == findings[i].line;
    };
    if (prefixed[fileOf[i]]) {
      texts[i] = lineOf(findings[i]);
    } else if ((k > 0 && samePlace(k - 1)) ||
               (k + 1 < byPlace.size() && samePlace(k + 1))) {
      texts[i] = tailOf(findings[i]);
    }
  }
  // std::string and std::string_view compare their bytes as unsigned
  // char, the byte order wanted.
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    const Finding& x = findings[a];
    const Finding& y = findings[b];
    if (fileOf[a] != fileOf[b]) {
      const std::string_view hx = heads[fileOf[a]];
      const std::string_view hy = heads[fileOf[b]];
      const std::size_t common = std::min(hx.size(), hy.size());
      const int c = hx.substr(0, common).compare(hy.substr(0, common));
      if (c != 0) return c < 0;
      return texts[a] < texts[b];  // one file's name begins the other's
    }
    if (x.line != y.line) return lineNumberBefore(x.line, y.line);
    return texts[a] < texts[b];
  };
  std::stable_sort(order.begin(), order.end(), before);
  applyOrder(findings, order);
}

std::vector<std::string> findingLines(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.size());
  for (const Finding& f : findings) lines.push_back(lineOf(f));
  return lines;
}

}  // namespace words
