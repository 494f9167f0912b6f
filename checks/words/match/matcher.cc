// The matcher. A word's needle is its longest field, which every match holds
// under case folding; a daemon's line's is the longer of its daemon and its
// command, which every match holds as written. The prefilter names a
// superset of the entries that match a string, and each entry it names is
// then searched with its own expression, compiled once per worker.
#include "match/matcher.h"

#include <algorithm>

#include "messages/messages.h"
#include "platform/unicode.h"

namespace words {

namespace {

// The longest piece of `word` between runs of white space, or "".
std::string_view longestField(std::string_view word) {
  std::string_view longest;
  for (std::string_view field : splitFields(word)) {
    if (field.size() > longest.size()) longest = field;
  }
  return longest;
}

}  // namespace

Matcher::Matcher(const std::vector<std::string>& words,
                 const std::vector<retiredLine>& lines)
    : words_(words), lines_(lines) {
  std::vector<std::string> needles;
  const auto add = [&](FindingKind kind, std::size_t index, std::string pattern,
                       std::string_view needle, bool valid) {
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({kind, index, std::move(pattern)});
    if (!valid) return;  // its expression does not compile: it finds nothing
    if (needle.empty()) {
      always_.push_back(entry);
      return;
    }
    needles.emplace_back(needle);
    entryOfNeedle_.push_back(entry);
  };
  for (std::size_t i = 0; i < words_.size(); ++i) {
    add(FindingKind::kRetiredWord, i, patternText(words_[i]),
        longestField(words_[i]), isValidUtf8(words_[i]));
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const retiredLine& l = lines_[i];
    add(FindingKind::kDaemonsLine, i, linePatternText(l),
        l.daemon.size() >= l.command.size() ? l.daemon : l.command,
        isValidUtf8(l.daemon) && isValidUtf8(l.command));
  }
  prefilter_ = Prefilter(needles);
}

MatchWorker::MatchWorker(const Matcher& matcher)
    : matcher_(matcher), compiled_(matcher.entries_.size()) {}

const Regex& MatchWorker::expression(std::uint32_t entry) {
  std::unique_ptr<Regex>& re = compiled_[entry];
  if (!re) re = std::make_unique<Regex>(matcher_.entries_[entry].pattern);
  return *re;
}

void MatchWorker::tryEntry(std::uint32_t entry, std::string_view file,
                           std::int64_t line, std::string_view s,
                           std::vector<Finding>& words,
                           std::vector<Finding>& lines) {
  const std::vector<Span> spans = expression(entry).search(s);
  if (spans.empty()) return;
  const Matcher::Entry& e = matcher_.entries_[entry];
  Finding f = findingAt(e.kind, file, line, s, spans[1]);
  if (e.kind == FindingKind::kRetiredWord) {
    f.word = matcher_.words_[e.index];
    f.message = wordFindingLine(f.file, f.line, f.word, f.excerpt);
    words.push_back(std::move(f));
  } else {
    const retiredLine& l = matcher_.lines_[e.index];
    f.daemon = l.daemon;
    f.command = l.command;
    f.message =
        daemonFindingLine(f.file, f.line, l.daemon, l.command, f.excerpt);
    lines.push_back(std::move(f));
  }
}

void MatchWorker::match(std::string_view file, std::int64_t line,
                        std::string_view s, std::vector<Finding>& words,
                        std::vector<Finding>& lines) {
  for (std::uint32_t entry : matcher_.always_) {
    tryEntry(entry, file, line, s, words, lines);
  }
  if (!matcher_.prefilter_.scan(s, scratch_, needles_)) return;
  // In entry order, so that the findings of a string come as the lists
  // name them.
  for (std::uint32_t& needle : needles_) {
    needle = matcher_.entryOfNeedle_[needle];
  }
  std::sort(needles_.begin(), needles_.end());
  for (std::uint32_t entry : needles_) {
    tryEntry(entry, file, line, s, words, lines);
  }
}

void MatchWorker::matchAll(std::string_view file, const FileTexts& texts,
                           std::vector<Finding>& words,
                           std::vector<Finding>& lines) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    match(file, texts.line(i), texts.s(i), words, lines);
  }
}

}  // namespace words
