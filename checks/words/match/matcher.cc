// The matcher. A group's key stands at the start of the found part of every
// match of its expression, so the places where a match may begin are the
// places where the key stands, and they come in order along the string:
// the first place whose match is decided is the expression's first match.
// A word of ASCII is decided by hand (its key stands exactly where the
// expression finds its fields; the plural ending and the boundaries are a
// few characters round it), and so is a daemon's line (its case, the
// character before or the head of the line, and what follows). Any other
// word is decided by its expression, tried anchored one character before
// the key. Once a key's groups are all decided, the prefilter's reports of
// it are skipped for the rest of the string. The keys, the groups and
// their order are made in matcher_build.cc.
#include "match/matcher.h"

#include <algorithm>
#include <tuple>

#include "match/line_hash.h"
#include "platform/unicode.h"

namespace words {

namespace {

// No offset: the token before a key at the string's start.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Returns true iff `r` is a word character or a hyphen: [\w-], with \w
// folded (so U+017F and U+212A count) when `folded`.
bool isWordOrHyphen(char32_t r, bool folded) {
  if (r < 0x80) {
    return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') ||
           (r >= '0' && r <= '9') || r == '_' || r == '-';
  }
  return folded && (r == 0x17F || r == 0x212A);
}

}  // namespace

MatchWorker::MatchWorker(const Matcher& matcher)
    : matcher_(matcher),
      groupDone_(matcher.groups_.size(), 0),
      keyDone_(matcher.keyTokens_.size(), 0),
      keySkip_(matcher.keyTokens_.size(), Prefilter::kNoState) {
  std::size_t ring = 4;
  while (ring < std::size_t{matcher.longestKey_} + 2) ring <<= 1;
  ring_.assign(ring, 0);
  ringMask_ = ring - 1;
}

const RegexSubject& MatchWorker::subject() {
  if (!subject_) subject_.emplace(s_);
  return *subject_;
}

EntryFault MatchWorker::searchFrom(std::string_view s,
                                   std::vector<Match>& found, bool every,
                                   std::size_t from) {
  every_ = every;
  found_.clear();
  fault_ = {};
  s_ = s;
  subject_.reset();
  for (const Matcher::Unkeyed& u : matcher_.unkeyed_) {
    auto [spans, err] = u.expression->search(subject());
    if (err) {
      fault_ = {u.kind, u.entry, err};
      break;
    }
    if (!spans.empty()) found_.push_back({u.kind, u.entry, spans[1]});
  }
  if (!fault_) {
    if (!matcher_.unkeyed_.empty()) {
      from = matcher_.prefilter_.firstKeyFrom(s, pace_);
    }
    if (from < s.size()) scan(s, from);
  }
  std::sort(found_.begin(), found_.end(), [](const Match& a, const Match& b) {
    return std::make_tuple(a.kind, a.entry, a.found.begin) <
           std::make_tuple(b.kind, b.entry, b.found.begin);
  });
  found.swap(found_);
  subject_.reset();
  return fault_;
}

void MatchWorker::scan(std::string_view s, std::size_t from) {
  if (++stamp_ == 0) {  // the marks wrapped around: start afresh
    std::fill(groupDone_.begin(), groupDone_.end(), 0);
    std::fill(keyDone_.begin(), keyDone_.end(), 0);
    stamp_ = 1;
  }
  keysLeft_ = keyDone_.size();
  const Prefilter& prefilter = matcher_.prefilter_;
  std::uint32_t state = Prefilter::kStart;
  bool gap = false;
  // Where the string may next be skipped.
  std::size_t nextLook = Prefilter::firstLook(s.size(), pace_);
  // The ring of tokens, held here while the string is read (a store into
  // the ring could otherwise be the count itself) and given back to the
  // worker before each decision.
  std::size_t* const ring = ring_.data();
  const std::size_t ringMask = ringMask_;
  std::size_t tokens = 0;
  // Skips to `to`, where no key is begun, noting the character before it
  // as the token before.
  const auto skipTo = [&](std::size_t to) {
    gap = Prefilter::isGapByte(static_cast<unsigned char>(s[to - 1]));
    ring[tokens & ringMask] = Prefilter::charBefore(s, to);
    ++tokens;
  };
  std::size_t i = 0;
  if (from > 0) {
    i = from;
    skipTo(i);
  }
  while (i < s.size()) {
    if (i >= nextLook) {
      // No key is begun: skip to where one may begin.
      const std::size_t to = prefilter.resumeAt(s, i, nextLook, pace_);
      if (to == s.size()) return;
      if (to != i) {
        i = to;
        skipTo(i);
      }
    }
    // Up to where it may look again, then on while a key is begun.
    const std::size_t to = std::min(nextLook, s.size());
    while (i < to || (i < s.size() && state != Prefilter::kStart)) {
      const std::size_t at = i;
      const std::uint32_t t = prefilter.stepAt(state, s, i, gap);
      if (t == Prefilter::kNoState) continue;  // a run of white space
      ring[tokens & ringMask] = at;
      ++tokens;
      state = t & ~Prefilter::kReports;
      if ((t & Prefilter::kReports) == 0) continue;
      tokens_ = tokens;
      reportAt(state, i);
      if (keysLeft_ == 0 || fault_) return;
    }
  }
}

std::uint32_t MatchWorker::nextUndecided(std::uint32_t state) {
  const Prefilter& prefilter = matcher_.prefilter_;
  std::uint32_t v = state;
  while (v != Prefilter::kNoState && keyDone_[prefilter.keyAt(v)] == stamp_) {
    v = keySkip_[prefilter.keyAt(v)];
  }
  // Every decided key on the way now skips straight to v.
  while (state != v) {
    const std::uint32_t key = prefilter.keyAt(state);
    state = keySkip_[key];
    keySkip_[key] = v;
  }
  return v;
}

void MatchWorker::reportAt(std::uint32_t state, std::size_t end) {
  const Prefilter& prefilter = matcher_.prefilter_;
  std::uint32_t u = prefilter.keyAt(state) != Prefilter::kNoKey
                        ? state
                        : prefilter.nextReporting(state);
  while (u != Prefilter::kNoState) {
    u = nextUndecided(u);
    if (u == Prefilter::kNoState) return;
    const std::uint32_t key = prefilter.keyAt(u);
    if (decideKey(key, end)) {
      keyDone_[key] = stamp_;
      keySkip_[key] = prefilter.nextReporting(u);
      --keysLeft_;
    }
    u = prefilter.nextReporting(u);
  }
}

bool MatchWorker::decideKey(std::uint32_t key, std::size_t end) {
  const std::size_t first = tokens_ - matcher_.keyTokens_[key];
  const std::size_t begin = ring_[first & ringMask_];
  const std::size_t before =
      first == 0 ? kNone : ring_[(first - 1) & ringMask_];
  const auto groupsBegin =
      matcher_.keyGroups_.begin() + matcher_.keyGroupBegin_[key];
  const auto groupsEnd =
      matcher_.keyGroups_.begin() + matcher_.keyGroupBegin_[key + 1];
  bool decided = true;
  auto lines = groupsBegin;
  while (lines != groupsEnd &&
         matcher_.groups_[*lines].kind == FindingKind::kRetiredWord) {
    ++lines;
  }
  const auto tryGroup = [&](std::uint32_t g) {
    if (!every_ && groupDone_[g] == stamp_) return;
    const std::optional<Span> found = decide(g, first, begin, end, before);
    if (found) {
      recordMatch(g, *found);
    } else {
      decided = false;
    }
  };
  std::for_each(groupsBegin, lines, tryGroup);
  // Every use is wanted: the key stays open for its next place.
  if (every_) decided = false;
  if (lines == groupsEnd) return decided;
  // Lines that differ only in case share a key; only those whose hash is
  // that of the string's characters here can stand here, and the others
  // stay open.
  const std::uint64_t hash = lineHash(first, matcher_.keyTokens_[key]);
  const auto hashOf = [&](std::uint32_t g) { return matcher_.groups_[g].hash; };
  const auto from = std::partition_point(
      lines, groupsEnd, [&](std::uint32_t g) { return hashOf(g) < hash; });
  const auto to = std::partition_point(
      from, groupsEnd, [&](std::uint32_t g) { return hashOf(g) == hash; });
  std::for_each(from, to, tryGroup);
  const auto open = [&](std::uint32_t g) { return groupDone_[g] != stamp_; };
  if (every_ || std::any_of(lines, from, open) ||
      std::any_of(to, groupsEnd, open)) {
    return false;
  }
  return decided;
}

std::uint64_t MatchWorker::lineHash(std::size_t firstToken,
                                    std::size_t count) const {
  std::uint64_t h = kLineHashSeed;
  for (std::size_t t = firstToken; t < firstToken + count; ++t) {
    const std::size_t at = ring_[t & ringMask_];
    const auto b = static_cast<unsigned char>(s_[at]);
    h = mixLineHash(
        h, Prefilter::isGapByte(b) ? kGapRune : decodeRune(s_, at).rune);
  }
  return h;
}

bool MatchWorker::sameLine(std::uint32_t group, std::size_t firstToken) const {
  const Matcher::Group& g = matcher_.groups_[group];
  const retiredLine& l = matcher_.lines_[matcher_.members_[g.firstEntry]];
  std::size_t t = firstToken;
  const auto same = [&](std::string_view literal) {
    for (std::size_t i = 0; i < literal.size(); ++t) {
      const Decoded want = decodeRune(literal, i);
      if (decodeRune(s_, ring_[t & ringMask_]).rune != want.rune) return false;
      i += static_cast<std::size_t>(want.size);
    }
    return true;
  };
  if (!same(l.daemon)) return false;
  ++t;  // the gap, which the key holds where the string does
  return same(l.command);
}

std::optional<Span> MatchWorker::decide(std::uint32_t group,
                                        std::size_t firstToken,
                                        std::size_t begin, std::size_t end,
                                        std::size_t before) {
  const Matcher::Rule rule = matcher_.groups_[group].rule;
  const std::string_view s = s_;
  const auto charAt = [&](std::size_t at) { return decodeRune(s, at).rune; };
  const auto span = [&](std::size_t to) {
    return Span{static_cast<std::int64_t>(begin),
                static_cast<std::int64_t>(to)};
  };
  // [^\w-] or the string's end right after `at`, folded or not.
  const auto endsAt = [&](std::size_t at, bool folded) {
    return at == s.size() || !isWordOrHyphen(charAt(at), folded);
  };
  switch (rule) {
    case Matcher::Rule::kWord: {
      if (before != kNone && isWordOrHyphen(charAt(before), true)) return {};
      // The plural ending as (?:e?s)? takes it: "es", else "s", else none,
      // each only where the boundary can still be met after it.
      const auto sAt = [&](std::size_t at) -> std::size_t {
        if (at < s.size() && (s[at] == 's' || s[at] == 'S')) return 1;
        if (at + 1 < s.size() && s[at] == '\xC5' && s[at + 1] == '\xBF') {
          return 2;  // the long s
        }
        return 0;
      };
      if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        const std::size_t n = sAt(end + 1);
        if (n > 0 && endsAt(end + 1 + n, true)) return span(end + 1 + n);
      }
      const std::size_t n = sAt(end);
      if (n > 0 && endsAt(end + n, true)) return span(end + n);
      if (endsAt(end, true)) return span(end);
      return {};
    }
    case Matcher::Rule::kExpression: {
      // One character before the key: the last of a run of white space.
      std::size_t start = 0;
      if (before != kNone) {
        start = Prefilter::isGapByte(static_cast<unsigned char>(s[before]))
                    ? begin - 1
                    : before;
      }
      auto [spans, err] =
          matcher_.expressionOf_[group]->matchAt(subject(), start);
      if (err) {
        const Matcher::Group& g = matcher_.groups_[group];
        fault_ = {g.kind, matcher_.members_[g.firstEntry], err};
      }
      if (spans.empty()) return {};
      return spans[1];
    }
    case Matcher::Rule::kLine:
      if (!sameLine(group, firstToken)) return {};
      if (before != kNone && isWordOrHyphen(charAt(before), false)) return {};
      if (!endsAt(end, false)) return {};
      return span(end);
    case Matcher::Rule::kTypedLine: {
      if (!sameLine(group, firstToken) || !typedAt(begin)) return {};
      // White space, then the argument's first character: not a backtick.
      std::size_t at = end;
      while (at < s.size() &&
             Prefilter::isGapByte(static_cast<unsigned char>(s[at]))) {
        ++at;
      }
      if (at == end || at == s.size() || s[at] == '`') return {};
      return span(at + static_cast<std::size_t>(decodeRune(s, at).size));
    }
  }
  return {};
}

bool MatchWorker::typedAt(std::size_t begin) const {
  // Back over blanks, one "$" and blanks to a line's start or a backtick.
  std::size_t p = begin;
  const auto blank = [&](std::size_t q) {
    return s_[q] == ' ' || s_[q] == '\t';
  };
  while (p > 0 && blank(p - 1)) --p;
  if (p > 0 && s_[p - 1] == '$') {
    --p;
    while (p > 0 && blank(p - 1)) --p;
  }
  return p == 0 || s_[p - 1] == '\n' || s_[p - 1] == '`';
}

void MatchWorker::recordMatch(std::uint32_t group, Span found) {
  groupDone_[group] = stamp_;
  const Matcher::Group& g = matcher_.groups_[group];
  for (std::uint32_t m = 0; m < g.entries; ++m) {
    found_.push_back({g.kind, matcher_.members_[g.firstEntry + m], found});
  }
}

}  // namespace words
