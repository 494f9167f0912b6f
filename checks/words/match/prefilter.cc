// The automaton of all needles: a trie of their folded bytes whose missing
// transitions are filled in from the longest suffix that is also in the
// trie, so that a scan takes one transition per byte and never backs up.
// Bytes that occur in no needle share one column of the table, and an ASCII
// upper-case letter shares its lower case's, so that a string of ASCII,
// nearly every string, is scanned as it stands; any other string is folded
// first.
#include "match/prefilter.h"

#include <cstring>
#include <new>

#include "platform/unicode.h"

namespace words {

bool Prefilter::isAscii(std::string_view s) {
  std::size_t i = 0;
  std::uint64_t high = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    high |= word;
  }
  for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
  return (high & 0x8080808080808080u) == 0;
}

Prefilter::Prefilter(const std::vector<std::string>& needles)
    : needleCount_(needles.size()) {
  std::vector<std::string> folded(needles.size());
  for (std::size_t i = 0; i < needles.size(); ++i) {
    appendFolded(needles[i], folded[i]);
  }
  // One column per byte that some needle holds; column 0 for the rest.
  for (const std::string& f : folded) {
    for (const char c : f) {
      const auto b = static_cast<unsigned char>(c);
      if (classOf_[b] == 0) {
        classOf_[b] = static_cast<std::uint16_t>(classes_++);
      }
    }
  }
  for (unsigned char b = 'A'; b <= 'Z'; ++b) classOf_[b] = classOf_[b + 32];
  Trie trie = buildTrie(folded);
  fillTransitions(trie);
  flatten(trie);
}

Prefilter::Trie Prefilter::buildTrie(const std::vector<std::string>& folded) {
  const std::size_t columns = classes_;
  Trie trie;
  trie.states.assign(columns, 0);  // a row per state; 0: no child
  trie.firstEnd.push_back(kNoState);
  trie.nextInList.reserve(folded.size());
  for (std::size_t i = 0; i < folded.size(); ++i) {
    std::size_t at = 0;
    for (const char c : folded[i]) {
      const std::size_t cell =
          at * columns + classOf_[static_cast<unsigned char>(c)];
      if (trie.states[cell] == 0) {
        const std::size_t fresh = trie.states.size() / columns;
        // Offsets of rows must fit in 31 bits beside the flag.
        if ((fresh + 1) * columns >= kEnds) throw std::bad_alloc();
        trie.states[cell] = static_cast<std::uint32_t>(fresh);
        trie.states.resize(trie.states.size() + columns, 0);
        trie.firstEnd.push_back(kNoState);
      }
      at = trie.states[cell];
    }
    trie.nextInList.push_back(trie.firstEnd[at]);
    trie.firstEnd[at] = static_cast<std::uint32_t>(i);
  }
  return trie;
}

void Prefilter::fillTransitions(Trie& trie) {
  // Breadth first, so that a state's suffix is done before the state: fill
  // in the transitions a state lacks from its suffix's, and find the next
  // state along its suffixes at which a needle ends.
  const std::size_t columns = classes_;
  std::vector<std::uint32_t>& states = trie.states;
  const std::size_t count = states.size() / columns;
  std::vector<std::uint32_t> suffix(count, 0);
  nextEnd_.assign(count, kNoState);
  std::vector<std::uint32_t> queue;
  queue.reserve(count);
  for (std::size_t c = 0; c < columns; ++c) {
    if (states[c] != 0) queue.push_back(states[c]);
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t u = queue[head];
    const std::uint32_t f = suffix[u];
    nextEnd_[u] = trie.firstEnd[f] != kNoState ? f : nextEnd_[f];
    for (std::size_t c = 0; c < columns; ++c) {
      std::uint32_t& cell = states[u * columns + c];
      const std::uint32_t viaSuffix = states[f * columns + c];
      if (cell == 0) {
        cell = viaSuffix;
      } else {
        suffix[cell] = viaSuffix;
        queue.push_back(cell);
      }
    }
  }
}

void Prefilter::flatten(Trie& trie) {
  // The needles of each state in one list; transitions as row offsets,
  // flagged where the target state ends a needle.
  const std::size_t count = trie.firstEnd.size();
  endsBegin_.reserve(count + 1);
  ends_.reserve(needleCount_);
  for (std::size_t s = 0; s < count; ++s) {
    endsBegin_.push_back(static_cast<std::uint32_t>(ends_.size()));
    for (std::uint32_t e = trie.firstEnd[s]; e != kNoState;
         e = trie.nextInList[e]) {
      ends_.push_back(e);
    }
  }
  endsBegin_.push_back(static_cast<std::uint32_t>(ends_.size()));
  for (std::uint32_t& cell : trie.states) {
    const bool ends =
        trie.firstEnd[cell] != kNoState || nextEnd_[cell] != kNoState;
    cell = static_cast<std::uint32_t>(cell * classes_) | (ends ? kEnds : 0);
  }
  next_ = std::move(trie.states);
}

bool Prefilter::scan(std::string_view s, Scratch& scratch,
                     std::vector<std::uint32_t>& found) const {
  found.clear();
  if (needleCount_ == 0) return false;
  const std::size_t count = endsBegin_.size() - 1;
  if (scratch.stamps.size() != count) scratch.stamps.assign(count, 0);
  if (++scratch.scan == 0) {  // the stamps wrapped around: start afresh
    std::fill(scratch.stamps.begin(), scratch.stamps.end(), 0);
    scratch.scan = 1;
  }
  std::uint32_t at = 0;
  if (isAscii(s)) {
    run(s, at, scratch, found);
    return !found.empty();
  }
  // Folded a piece at a time, so that a long string costs no folded copy
  // of its size; pieces end on characters, and the automaton goes on from
  // one to the next.
  constexpr std::size_t kPiece = 16 << 10;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t end = std::min(s.size(), i + kPiece);
    while (end < s.size() &&
           (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80 &&
           end - i < kPiece + 4) {
      ++end;  // the rest of a character cut by the piece's end
    }
    scratch.folded.clear();
    appendFolded(s.substr(i, end - i), scratch.folded);
    run(scratch.folded, at, scratch, found);
    i = end;
  }
  return !found.empty();
}

void Prefilter::run(std::string_view bytes, std::uint32_t& state,
                    Scratch& scratch, std::vector<std::uint32_t>& found) const {
  const std::uint32_t* next = next_.data();
  std::uint32_t at = state;
  for (const char c : bytes) {
    const std::uint32_t t = next[at + classOf_[static_cast<unsigned char>(c)]];
    at = t & ~kEnds;
    if ((t & kEnds) == 0) continue;
    // Every needle that ends here, along the suffixes, each state once.
    for (std::uint32_t s = at / classes_; s != kNoState; s = nextEnd_[s]) {
      if (scratch.stamps[s] == scratch.scan) break;
      scratch.stamps[s] = scratch.scan;
      for (std::uint32_t e = endsBegin_[s]; e < endsBegin_[s + 1]; ++e) {
        found.push_back(ends_[e]);
      }
    }
  }
  state = at;
}

}  // namespace words
