// The matcher. A word's needle is its longest field, which every match holds
// under case folding; a daemon's line's is the longer of its daemon and its
// command, which every match holds as written. The prefilter names a
// superset of the entries that match a string, and each entry it names is
// then searched with its own expression, compiled once per worker.
#include "match/matcher.h"

#include <string.h>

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

// Returns true iff `c` is white space as the expressions' \s reads it.
bool isGapChar(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Appends the characters of `s` under foldCase, a byte that is not valid
// UTF-8 as U+FFFD. Returns false when `s` holds white space as \s reads
// it, which an outline cannot stand for.
bool appendFolded(std::string_view s, std::u32string& out) {
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decodeRune(s, i);
    if (isGapChar(d.rune)) return false;
    out += foldCase(d.rune);
    i += static_cast<std::size_t>(d.size);
  }
  return true;
}

// The outline of literals that the expression joins with \s+.
std::u32string outlineOf(const std::vector<std::string_view>& literals) {
  std::u32string out;
  for (std::string_view literal : literals) {
    if (literal.empty()) return {};
    if (!out.empty()) out += Matcher::kGap;
    if (!appendFolded(literal, out)) return {};
  }
  return out;
}

// The fallback table of a literal searched character by character: for
// each prefix, the length of its longest proper prefix that is also its
// suffix.
std::vector<std::uint32_t> fallbackOf(const std::u32string& literal) {
  std::vector<std::uint32_t> table(literal.size(), 0);
  std::uint32_t k = 0;
  for (std::size_t i = 1; i < literal.size(); ++i) {
    while (k > 0 && literal[i] != literal[k]) k = table[k - 1];
    if (literal[i] == literal[k]) ++k;
    table[i] = k;
  }
  return table;
}

}  // namespace

Matcher::Matcher(const std::vector<std::string>& words,
                 const std::vector<retiredLine>& lines)
    : words_(words), lines_(lines) {
  std::vector<std::string> needles;
  const auto add = [&](FindingKind kind, std::size_t index, std::string pattern,
                       std::string_view needle, bool valid, Lead lead,
                       const std::vector<std::string_view>& literals) {
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    std::u32string outline = outlineOf(literals);
    if (outline.empty()) lead = Lead::kUnknown;
    if (lead == Lead::kUnknown) outline.clear();
    std::vector<std::uint32_t> fallback = fallbackOf(outline);
    std::string asciiOutline;
    for (const char32_t c : outline) {
      if (c != kGap && c >= 0x80) {
        asciiOutline.clear();
        break;
      }
      asciiOutline += c == kGap ? kGapByte : static_cast<char>(c);
    }
    entries_.push_back({kind, index, std::move(pattern), lead,
                        std::move(outline), std::move(fallback),
                        std::move(asciiOutline)});
    if (!valid) return;  // its expression does not compile: it finds nothing
    if (needle.empty()) {
      always_.push_back(entry);
      return;
    }
    needles.emplace_back(needle);
    entryOfNeedle_.push_back(entry);
  };
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::vector<std::string_view> fields = splitFields(words_[i]);
    add(FindingKind::kRetiredWord, i, patternText(words_[i]),
        longestField(words_[i]), isValidUtf8(words_[i]), Lead::kBoundary,
        fields);
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const retiredLine& l = lines_[i];
    // With an argument, blanks, a "$" and a backtick may stand before the
    // daemon; a daemon that begins with one of them leaves it open where
    // the match begins.
    Lead lead = Lead::kBoundary;
    if (l.withArgument) {
      const bool open =
          !l.daemon.empty() &&
          std::string_view(" \t$`").find(l.daemon[0]) != std::string_view::npos;
      lead = open ? Lead::kUnknown : Lead::kTyped;
    }
    add(FindingKind::kDaemonsLine, i, linePatternText(l),
        l.daemon.size() >= l.command.size() ? l.daemon : l.command,
        isValidUtf8(l.daemon) && isValidUtf8(l.command), lead,
        {l.daemon, l.command});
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

void MatchWorker::outlineAscii(std::string_view s) {
  outlined_ = true;
  asciiText_.clear();
  marks_.clear();
  marks_.push_back({0, 0});
  for (std::size_t i = 0; i < s.size();) {
    if (asciiText_.size() - marks_.back().first >= kMarkStride) {
      marks_.push_back({asciiText_.size(), i});
    }
    const auto b = static_cast<unsigned char>(s[i]);
    if (!isGapChar(b)) {
      asciiText_ += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++i;
      continue;
    }
    asciiText_ += Matcher::kGapByte;
    while (i < s.size() && isGapChar(static_cast<unsigned char>(s[i]))) ++i;
  }
}

std::size_t MatchWorker::offsetOfOutline(std::string_view s,
                                         std::size_t at) const {
  // From the last mark at or before `at`, the string read on as its
  // outline was made: a run of white space is one byte of the outline.
  const auto mark =
      std::upper_bound(
          marks_.begin(), marks_.end(), at,
          [](std::size_t q, const std::pair<std::size_t, std::size_t>& m) {
            return q < m.first;
          }) -
      1;
  std::size_t outline = mark->first;
  std::size_t i = mark->second;
  while (outline < at) {
    if (isGapChar(static_cast<unsigned char>(s[i]))) {
      while (i < s.size() && isGapChar(static_cast<unsigned char>(s[i]))) ++i;
    } else {
      ++i;
    }
    ++outline;
  }
  return i;
}

void MatchWorker::findStartsInAscii(const Matcher::Entry& e,
                                    std::string_view s) {
  if (!outlined_) outlineAscii(s);
  starts_.clear();
  const std::string& outline = e.asciiOutline;
  const char* const text = asciiText_.data();
  for (std::size_t from = 0; from + outline.size() <= asciiText_.size();) {
    const void* found = ::memmem(text + from, asciiText_.size() - from,
                                 outline.data(), outline.size());
    if (found == nullptr) break;
    const auto at =
        static_cast<std::size_t>(static_cast<const char*>(found) - text);
    addStartAt(e, s, offsetOfOutline(s, at));
    from = at + 1;
  }
  std::sort(starts_.begin(), starts_.end());
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
}

void MatchWorker::findStarts(const Matcher::Entry& e, std::string_view s,
                             bool ascii) {
  if (ascii && !e.asciiOutline.empty()) {
    findStartsInAscii(e, s);
    return;
  }
  // The string is read as an outline too: each character folded, each run
  // of white space one gap, each token with the offset of its first byte.
  const std::u32string& outline = e.outline;
  const std::size_t m = outline.size();
  starts_.clear();
  ring_.assign(m + 1, 0);  // offsets of the last m + 1 tokens
  std::size_t matched = 0;
  std::size_t count = 0;  // tokens read
  bool gap = false;       // the last token was a gap
  const char32_t head = outline[0];
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    char32_t c;
    bool isGap;
    if (ascii) {
      const auto b = static_cast<unsigned char>(s[i++]);
      // Nothing matched yet and no gap to note: skip to a byte that can
      // begin the outline, the commonest case by far.
      if (matched == 0 && !gap && b != head && b + 32u != head &&
          !isGapChar(b)) {
        continue;
      }
      isGap = isGapChar(b);
      c = b >= 'A' && b <= 'Z' ? b + 32u : b;
    } else {
      const Decoded d = decodeRune(s, i);
      i += static_cast<std::size_t>(d.size);
      isGap = isGapChar(d.rune);
      c = foldCase(d.rune);
    }
    if (isGap) {
      if (gap) continue;  // the run goes on
      c = Matcher::kGap;
    }
    gap = isGap;
    ring_[count % (m + 1)] = at;
    ++count;
    while (matched > 0 && outline[matched] != c) {
      matched = e.fallback[matched - 1];
    }
    if (outline[matched] == c) ++matched;
    if (matched < m) continue;
    matched = e.fallback[m - 1];
    addStart(e, s, count, m, ascii);
  }
  std::sort(starts_.begin(), starts_.end());
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
}

void MatchWorker::addStart(const Matcher::Entry& e, std::string_view s,
                           std::size_t count, std::size_t m, bool ascii) {
  // The outline's first token, and the character before it: the last of
  // a run of white space is one byte, and so is every character of ASCII
  // (whose tokens before the outline's need not all be in the ring).
  const std::size_t first = ring_[(count - m) % (m + 1)];
  if (e.lead == Matcher::Lead::kBoundary && !ascii && first > 0) {
    std::size_t before = ring_[(count - m - 1) % (m + 1)];
    if (isGapChar(static_cast<unsigned char>(s[before]))) before = first - 1;
    starts_.push_back(before);
    return;
  }
  addStartAt(e, s, first);
}

void MatchWorker::addStartAt(const Matcher::Entry& e, std::string_view s,
                             std::size_t first) {
  if (e.lead == Matcher::Lead::kBoundary) {
    starts_.push_back(first == 0 ? 0 : first - 1);
    return;
  }
  // Back over blanks, one "$" and blanks to a line's start or a backtick.
  std::size_t p = first;
  const auto blank = [&](std::size_t q) { return s[q] == ' ' || s[q] == '\t'; };
  while (p > 0 && blank(p - 1)) --p;
  if (p > 0 && s[p - 1] == '$') {
    --p;
    while (p > 0 && blank(p - 1)) --p;
  }
  if (p > 0 && s[p - 1] == '`') starts_.push_back(p - 1);
  if (p == 0 || s[p - 1] == '\n') starts_.push_back(p);
}

std::vector<Span> MatchWorker::firstMatch(const Matcher::Entry& e,
                                          const Regex& re,
                                          const RegexSubject& subject) {
  if (e.lead == Matcher::Lead::kUnknown) return re.search(subject);
  // Every match's found part begins where the entry's outline stands in
  // the string (under folding), so the places where a match may begin
  // follow from where the outline stands; each is tried with the
  // expression anchored there, from the earliest, and the first that
  // matches is the search's match. The outline is found in one pass, and a
  // try costs the length of the match it tries: linear where the engine's
  // own search of a long, repetitive literal is not.
  findStarts(e, subject.text(), ascii_);
  for (const std::size_t start : starts_) {
    std::vector<Span> spans = re.matchAt(subject, start);
    if (!spans.empty()) return spans;
  }
  return {};
}

void MatchWorker::tryEntry(std::uint32_t entry, std::string_view file,
                           std::int64_t line, const RegexSubject& subject,
                           std::vector<Finding>& words,
                           std::vector<Finding>& lines) {
  const Matcher::Entry& e = matcher_.entries_[entry];
  const std::vector<Span> spans = firstMatch(e, expression(entry), subject);
  if (spans.empty()) return;
  Finding f = findingAt(e.kind, file, line, subject.text(), spans[1]);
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
  const bool any = matcher_.prefilter_.scan(s, scratch_, needles_);
  if (!any && matcher_.always_.empty()) return;
  const RegexSubject subject(s);
  ascii_ = Prefilter::isAscii(s);
  outlined_ = false;
  for (std::uint32_t entry : matcher_.always_) {
    tryEntry(entry, file, line, subject, words, lines);
  }
  // In entry order, so that the findings of a string come as the lists
  // name them.
  for (std::uint32_t& needle : needles_) {
    needle = matcher_.entryOfNeedle_[needle];
  }
  std::sort(needles_.begin(), needles_.end());
  for (std::uint32_t entry : needles_) {
    tryEntry(entry, file, line, subject, words, lines);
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
