// The automaton: a trie of the keys' bytes, numbered breadth first, with
// each state's longest proper suffix that is also a state, so that a scan
// takes one transition per byte and never backs up. Bytes that occur in no
// key share one class, an ASCII upper-case letter shares its lower case's,
// and every white-space byte shares the blank's. The shallow states hold
// full rows of transitions; the deep ones, which only long keys reach,
// hold their children alone and fall back along their suffixes, so that
// memory stays a small multiple of the keys' bytes however long they are.
#include "match/prefilter.h"

#include <algorithm>
#include <deque>
#include <new>

#include "platform/unicode.h"

namespace words {

namespace {

// Table rows, at most: beyond them, states are stored by their children.
constexpr std::size_t kDenseBytes = std::size_t{4} << 20;

}  // namespace

namespace {

char32_t foldRuneOnce(char32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z' ? r + ('a' - 'A') : r;
  if (r == 0x17F) return 's';
  if (r == 0x212A) return 'k';
  const char32_t f = foldCase(r);
  return f < 0x80 ? r : f;
}

// The characters of one or two bytes, folded once: the letters of most
// scripts that strings hold beside ASCII.
struct ShortRunes {
  ShortRunes() {
    for (char32_t r = 0; r < 0x800; ++r) folded[r] = foldRuneOnce(r);
  }
  std::array<char32_t, 0x800> folded;
};

}  // namespace

char32_t Prefilter::foldRune(char32_t r) {
  static const ShortRunes shortRunes;
  if (r < 0x800) return shortRunes.folded[r];
  if (r == kReplacementChar) return r;  // a byte that is not valid UTF-8
  return foldRuneOnce(r);
}

Prefilter::Prefilter() : Prefilter(std::vector<std::string>{}) {}

Prefilter::Prefilter(const std::vector<std::string>& keys) : anchors_(keys) {
  // One class per byte that some key holds, in byte order (so that a
  // state's children, sorted by byte, are sorted by class); 0 for the rest.
  std::array<bool, 256> used{};
  for (const std::string& key : keys) {
    for (const char c : key) used[static_cast<unsigned char>(c)] = true;
  }
  std::uint32_t classes = 1;
  for (std::size_t b = 0; b < 256; ++b) {
    if (used[b]) classOf_[b] = static_cast<std::uint8_t>(classes++);
  }
  for (unsigned char b = 'A'; b <= 'Z'; ++b) classOf_[b] = classOf_[b + 32];
  gapClass_ = classOf_[static_cast<unsigned char>(kGapByte)];
  for (const unsigned char b : {'\t', '\n', '\f', '\r'})
    classOf_[b] = gapClass_;
  while ((std::uint32_t{1} << shift_) < classes) ++shift_;
  build(keys);
}

void Prefilter::build(const std::vector<std::string>& keys) {
  // The trie first: a state's suffix is shallower, so numbered before it.
  const std::uint32_t count = addStates(keys);
  // Then each state's suffix and, for the shallow ones, its full row.
  linkSuffixes(count);
  // Flags last: a flag tells whether a target reports, known only now.
  for (std::uint32_t& t : dense_) {
    if (reports(t)) t |= kReports;
  }
}

std::uint32_t Prefilter::addStates(const std::vector<std::string>& keys) {
  std::vector<std::uint32_t> order(keys.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return keys[a] < keys[b];
  });
  // Breadth first: each pending state stands for the keys order[lo, hi)
  // that share its prefix of `depth` bytes; a state leaves the queue as it
  // is numbered, so the queue holds about one level of the trie at a time.
  struct Pending {
    std::uint32_t lo, hi, depth;
  };
  std::deque<Pending> pending{{0, static_cast<std::uint32_t>(order.size()), 0}};
  label_.push_back(0);
  fail_.push_back(0);
  std::uint32_t count = 1;  // states numbered so far
  for (std::uint32_t s = 0; !pending.empty(); ++s) {
    const Pending p = pending.front();
    pending.pop_front();
    childBegin_.push_back(count);
    std::uint32_t lo = p.lo;
    if (lo < p.hi && keys[order[lo]].size() == p.depth) {
      keyStates_.push_back(s);
      keyOfState_.push_back(order[lo]);
      fail_[s] |= kReports;
      ++lo;
    }
    while (lo < p.hi) {
      const auto b = static_cast<unsigned char>(keys[order[lo]][p.depth]);
      std::uint32_t hi = lo + 1;
      while (hi < p.hi &&
             static_cast<unsigned char>(keys[order[hi]][p.depth]) == b) {
        ++hi;
      }
      if (count >= kReports) throw std::bad_alloc();
      pending.push_back({lo, hi, p.depth + 1});
      label_.push_back(classOf_[b]);
      fail_.push_back(0);
      ++count;
      lo = hi;
    }
  }
  childBegin_.push_back(count);
  return count;
}

void Prefilter::linkSuffixes(std::uint32_t count) {
  const std::size_t row = std::size_t{1} << shift_;
  const std::size_t denseLimit =
      std::max<std::size_t>(1, kDenseBytes / (row * 4));
  denseStates_ =
      static_cast<std::uint32_t>(std::min<std::size_t>(count, denseLimit));
  dense_.assign(std::size_t{denseStates_} << shift_, 0);
  nextReporting_.assign(count, kNoState);
  // Suffixes breadth first (a state's suffix is shallower, so done before
  // it), and the rows of the dense states from their children and their
  // suffixes' rows.
  for (std::uint32_t s = 0; s < count; ++s) {
    const std::uint32_t f = fail_[s] & ~kReports;
    if (s != 0) {
      nextReporting_[s] = (fail_[f] & kReports) != 0 ? f : nextReporting_[f];
    }
    for (std::uint32_t v = childBegin_[s]; v < childBegin_[s + 1]; ++v) {
      const std::uint32_t target =
          s == 0 ? 0 : stepSparse(f, label_[v]) & ~kReports;
      fail_[v] = (fail_[v] & kReports) | target;
    }
    if (s >= denseStates_) continue;
    for (std::uint32_t c = 0; c < row; ++c) {
      std::uint32_t t = child(s, c);
      if (t == kNoState) {
        if (c == gapClass_ && label_[s] == gapClass_ && s != 0) {
          t = s;  // a run of white space reads as one blank
        } else {
          t = s == 0 ? 0 : dense_[(std::size_t{f} << shift_) | c] & ~kReports;
        }
      }
      dense_[(std::size_t{s} << shift_) | c] = t;
    }
  }
}

std::uint32_t Prefilter::child(std::uint32_t state, std::uint32_t c) const {
  // Children are sorted by class.
  const auto first = label_.begin() + childBegin_[state];
  const auto last = label_.begin() + childBegin_[state + 1];
  const auto it = std::lower_bound(first, last, c);
  if (it == last || *it != c) return kNoState;
  return static_cast<std::uint32_t>(it - label_.begin());
}

std::uint32_t Prefilter::stepSparse(std::uint32_t state,
                                    std::uint32_t c) const {
  if (c == gapClass_ && state != 0 && label_[state] == gapClass_) {
    return state | (reports(state) ? kReports : 0);
  }
  for (;;) {
    if (state < denseStates_) {
      return dense_[(std::size_t{state} << shift_) | c];
    }
    const std::uint32_t t = child(state, c);
    if (t != kNoState) return t | (reports(t) ? kReports : 0);
    state = fail_[state] & ~kReports;
  }
}

std::uint32_t Prefilter::stepRune(std::uint32_t state, char32_t r) const {
  // The UTF-8 encoding of r, which foldRune keeps a valid character.
  unsigned char bytes[4];
  int n;
  if (r < 0x80) {
    bytes[0] = static_cast<unsigned char>(r);
    n = 1;
  } else if (r < 0x800) {
    bytes[0] = static_cast<unsigned char>(0xC0 | (r >> 6));
    n = 2;
  } else if (r < 0x10000) {
    bytes[0] = static_cast<unsigned char>(0xE0 | (r >> 12));
    n = 3;
  } else {
    bytes[0] = static_cast<unsigned char>(0xF0 | (r >> 18));
    n = 4;
  }
  for (int i = 1; i < n; ++i) {
    bytes[i] =
        static_cast<unsigned char>(0x80 | ((r >> (6 * (n - 1 - i))) & 0x3F));
  }
  std::uint32_t t = state;
  for (int i = 0; i < n; ++i) t = step(t & ~kReports, bytes[i]);
  return t;
}

std::uint32_t Prefilter::keyAt(std::uint32_t state) const {
  if ((fail_[state] & kReports) == 0) return kNoKey;
  const auto it = std::lower_bound(keyStates_.begin(), keyStates_.end(), state);
  return keyOfState_[static_cast<std::size_t>(it - keyStates_.begin())];
}

namespace {

bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

}  // namespace

std::size_t Prefilter::firstLook(std::size_t size, Pace& pace) {
  const std::size_t first = pace.quiet_;
  pace.quiet_ -= std::min(pace.quiet_, size);
  return first;
}

std::size_t Prefilter::backFrom(std::string_view s, std::size_t from,
                                std::size_t a) const {
  // Back from the anchor over at most reach() bytes that are not white
  // space, and over any white space: a key's gaps may be long.
  std::size_t at = a + 1;
  for (std::size_t left = anchors_.reach(); at > from; --at) {
    if (isGapByte(static_cast<unsigned char>(s[at - 1]))) continue;
    if (left == 0) break;
    --left;
  }
  // Then to the start of the character that holds byte `at`: a byte that
  // is no continuation byte starts one, and so does a continuation byte
  // that no sequence before it takes in.
  if (at == from || !isContinuation(static_cast<unsigned char>(s[at]))) {
    return at;
  }
  for (std::size_t p = at; p > from && at - p < 3;) {
    --p;
    if (isContinuation(static_cast<unsigned char>(s[p]))) continue;
    if (static_cast<std::size_t>(decodeRune(s, p).size) > at - p) return p;
    break;
  }
  return at;
}

std::size_t Prefilter::charBefore(std::string_view s, std::size_t at) {
  for (std::size_t p = at; p > 0 && at - p < 4;) {
    --p;
    if (isContinuation(static_cast<unsigned char>(s[p]))) continue;
    if (static_cast<std::size_t>(decodeRune(s, p).size) == at - p) return p;
    break;
  }
  return at - 1;  // a byte that is not valid UTF-8
}

std::size_t Prefilter::firstKeyAfter(std::string_view s,
                                     std::size_t firstAnchor,
                                     Pace& pace) const {
  std::uint32_t state = kStart;
  // Where the automaton last began afresh: no key begun before it is open.
  std::size_t from = 0;
  std::size_t nextLook = firstLook(s.size(), pace);
  // Reads one character; returns true iff a key ends with it.
  const auto read = [&](std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::uint32_t t;
    if (b < 0x80) {
      t = step(state, b);
      ++i;
    } else {
      const Decoded d = decodeRune(s, i);
      t = stepRune(state, foldRune(d.rune));
      i += static_cast<std::size_t>(d.size);
    }
    state = t & ~kReports;
    return (t & kReports) != 0;
  };
  for (std::size_t i = 0; i < s.size();) {
    if (i >= nextLook) {
      if (firstAnchor != kNotLooked) {
        i = lookedAt(s, i, firstAnchor, nextLook, pace);
        firstAnchor = kNotLooked;
      } else {
        i = resumeAt(s, i, nextLook, pace);
      }
      if (i == s.size()) return i;
      from = i;
    }
    // Up to where it may look again, then on while a key is begun.
    for (const std::size_t to = std::min(nextLook, s.size()); i < to;) {
      if (read(i)) return from;
    }
    while (i < s.size() && state != kStart) {
      if (read(i)) return from;
    }
  }
  return s.size();
}

std::size_t Prefilter::memoryBytes() const {
  return anchors_.memoryBytes() + dense_.size() * 4 + label_.size() +
         childBegin_.size() * 4 + fail_.size() * 4 + nextReporting_.size() * 4 +
         keyStates_.size() * 8;
}

}  // namespace words
