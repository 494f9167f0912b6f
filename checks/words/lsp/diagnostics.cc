// The strings are extracted from the editor's text, every use is found in
// each, and the found parts are followed back to the source all at once per
// string.
#include "lsp/diagnostics.h"

#include <algorithm>
#include <charconv>

#include "check/check_file.h"
#include "extract/source_map.h"
#include "messages/editor.h"

namespace words {

namespace {

// Reads a decimal number at the start of `s` into `n`, and drops it.
bool takeNumber(std::string_view& s, std::size_t& n) {
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || ptr == s.data()) return false;
  s.remove_prefix(static_cast<std::size_t>(ptr - s.data()));
  return true;
}

// The byte of `text` at column `column` (from 1, in bytes) of line `line`
// (from 1, by line feeds).
std::size_t offsetOfPlace(std::string_view text, std::size_t line,
                          std::size_t column) {
  std::size_t at = 0;
  for (std::size_t l = 1; l < line; ++l) {
    const std::size_t feed = text.find('\n', at);
    if (feed == std::string_view::npos) return text.size();
    at = feed + 1;
  }
  const std::size_t end = std::min(text.find('\n', at), text.size());
  return std::min(at + (column > 0 ? column - 1 : 0), end);
}

}  // namespace

std::string_view codeOf(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::kRetiredWord:
      return "retired-word";
    case DiagnosticKind::kDaemonsLine:
      return "daemons-line";
    case DiagnosticKind::kUnreadable:
      return "unreadable";
    case DiagnosticKind::kList:
      return "list";
  }
  return "retired-word";
}

std::size_t faultOffset(std::string_view text, std::string_view rel,
                        std::string_view message) {
  std::size_t line = 0;
  std::size_t column = 0;
  if (message.starts_with(rel) && message.substr(rel.size()).starts_with(":")) {
    std::string_view rest = message.substr(rel.size() + 1);
    if (!takeNumber(rest, line)) return 0;
    if (rest.starts_with(":")) {
      rest.remove_prefix(1);
      if (!takeNumber(rest, column)) column = 0;
    }
    return offsetOfPlace(text, line, column);
  }
  constexpr std::string_view kAt = " at line ";
  const std::size_t at = message.rfind(kAt);
  if (at == std::string_view::npos) return 0;
  std::string_view rest = message.substr(at + kAt.size());
  if (!takeNumber(rest, line) || !rest.starts_with(", byte ")) return 0;
  rest.remove_prefix(7);
  if (!takeNumber(rest, column)) return 0;
  return offsetOfPlace(text, line, column);
}

std::vector<ByteDiagnostic> diagnose(std::string_view text,
                                     std::string_view rel, Extractor extract,
                                     const Matcher& matcher,
                                     MatchWorker& worker, FileTexts& texts) {
  std::vector<ByteDiagnostic> out;
  texts.clear();
  if (Error err = extract(text, rel, texts)) {
    const std::size_t at = faultOffset(text, rel, err.message());
    out.push_back({at, std::min(at + 1, text.size()),
                   DiagnosticKind::kUnreadable, err.message()});
    return out;
  }
  std::vector<Match> found;
  std::vector<ValueRange> ranges;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string_view s = texts.s(i);
    // A search that could not be done leaves the string's matches short;
    // those found are still uses.
    (void)worker.findEvery(s, found);
    if (found.empty()) continue;
    const std::vector<SourceSpan> spans =
        spansOfMatches(text, texts, i, found, ranges);
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Match& m = found[k];
      ByteDiagnostic d;
      d.begin = spans[k].begin;
      d.end = spans[k].end;
      if (m.kind == FindingKind::kRetiredWord) {
        d.kind = DiagnosticKind::kRetiredWord;
        d.message = wordDiagnostic(matcher.words()[m.entry]);
      } else {
        const retiredLine& l = matcher.lines()[m.entry];
        d.kind = DiagnosticKind::kDaemonsLine;
        d.message = daemonDiagnostic(l.daemon, l.command);
      }
      out.push_back(std::move(d));
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ByteDiagnostic& a, const ByteDiagnostic& b) {
                     return a.begin < b.begin;
                   });
  return out;
}

}  // namespace words
