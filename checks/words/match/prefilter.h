// The automaton of many literal keys at once, stepped one byte of a string
// at a time without regard to case: the matcher's first look at a string,
// and where it learns at which places each key stands. A key is the folded
// text of an expression's literal parts, with one blank for each run of
// white space between them; a string is read the same way, each character
// folded by foldRune as it is read (nothing is copied) and each run of
// white space as one blank, so that one pass finds every place where any
// key stands. Most of a string is skipped many bytes at a time: the
// automaton reads only from a little before each place where the anchors
// (prefilter_anchors.h) say that a key may begin. What the keys mean, and
// whether a match really stands there, are left to the matcher.
#ifndef WORDS_MATCH_PREFILTER_H_
#define WORDS_MATCH_PREFILTER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/prefilter_anchors.h"
#include "platform/unicode.h"

namespace words {

class Prefilter {
 public:
  // What stands in a key for a run of white space as the expressions' \s
  // reads it (tab, line feed, form feed, carriage return and space).
  static constexpr char kGapByte = ' ';
  static constexpr std::uint32_t kNoState = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;
  // Set in what step() returns when some key ends at the state reached.
  static constexpr std::uint32_t kReports = 0x80000000u;
  // The state at a string's start.
  static constexpr std::uint32_t kStart = 0;

  // Builds the automaton of `keys`, distinct, each not empty, valid UTF-8
  // folded by foldRune, with kGapByte only between other bytes and never
  // twice in a row; key i is known by index i. Time and memory grow with
  // the keys' bytes: states beyond a fixed budget of table rows are stored
  // by their transitions alone.
  explicit Prefilter(const std::vector<std::string>& keys);
  // An automaton without keys: nothing is ever found.
  Prefilter();

  // Returns the character that a key holds for `r`: ASCII letters in lower
  // case, the long s U+017F as "s" and the Kelvin sign U+212A as "k" (the
  // only letters outside ASCII whose case folding reaches ASCII), any other
  // letter as foldCase gives it unless that is ASCII (U+0130 and U+0131,
  // which an expression keeps apart from "i"). So for a key of ASCII, a
  // string holds it exactly where a case-folding expression of its literal
  // finds that literal; any other key is a superset of those places.
  static char32_t foldRune(char32_t r);

  // Returns true iff `b` is white space as \s reads it.
  static bool isGapByte(unsigned char b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\f' || b == '\r';
  }

  // Returns the state after reading byte `b` in `state` (kReports set when
  // a key ends there or at one of its suffixes). A byte below 0x80 is read
  // as it stands in the string (upper case and white space are taken care
  // of); a byte above is one of the UTF-8 encoding of a folded character.
  // A white-space byte right after one is read as nothing.
  std::uint32_t step(std::uint32_t state, unsigned char b) const {
    const std::uint32_t c = classOf_[b];
    if (state < denseStates_) return dense_[(state << shift_) | c];
    return stepSparse(state, c);
  }

  // Returns the state after reading the folded character `r` (its UTF-8
  // encoding, one byte at a time).
  std::uint32_t stepRune(std::uint32_t state, char32_t r) const;

  // Returns the state after reading, in `state`, the character that begins
  // at byte `i` of `s` (folded, as step and stepRune read it), and moves `i`
  // past it. `gap` tells whether the character read before was white
  // space, and is updated: white space right after white space is read as
  // nothing, so that a run is one blank, and then kNoState is returned.
  // REQUIRES: i < s.size().
  std::uint32_t stepAt(std::uint32_t state, std::string_view s, std::size_t& i,
                       bool& gap) const {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      const bool isGap = isGapByte(b);
      ++i;
      if (isGap && gap) return kNoState;  // the run goes on
      gap = isGap;
      return step(state, b);
    }
    const Decoded d = decodeRune(s, i);
    i += static_cast<std::size_t>(d.size);
    gap = false;
    return stepRune(state, foldRune(d.rune));
  }

  // The key that ends at `state` itself, or kNoKey.
  std::uint32_t keyAt(std::uint32_t state) const;
  // The next state along the suffixes of `state` at which a key ends, or
  // kNoState.
  std::uint32_t nextReporting(std::uint32_t state) const {
    return nextReporting_[state];
  }

  // How one searching thread paces its looks ahead. While they skip few
  // bytes (its strings hold the keys' anchors close together) a look costs
  // more than reading on, so then it reads on with the automaton alone for
  // a while before it tries looking again. Each thread keeps its own.
  class Pace {
   private:
    friend class Prefilter;
    std::size_t looks_ = 0;
    std::ptrdiff_t gain_ = 0;  // of the looks so far, in bytes
    std::size_t quiet_ = 0;    // bytes to read on before the next look
  };

  // Returns the first offset of a string of `size` bytes at which its
  // search may look ahead.
  static std::size_t firstLook(std::size_t size, Pace& pace);

  // Returns the offset at or after `from` from which the automaton, in
  // kStart, must read `s` to find every key that begins at or after
  // `from`; s.size() when no key does. It is a character's start. Sets
  // `nextLook` to the offset that the automaton must read to before it
  // calls again. REQUIRES: `from` is a character's start (as decodeRune
  // reads `s` from its start), from <= s.size().
  std::size_t resumeAt(std::string_view s, std::size_t from,
                       std::size_t& nextLook, Pace& pace) const {
    return lookedAt(s, from, anchors_.next(s, from), nextLook, pace);
  }

  // Returns the start of the character that ends right before `at`.
  // REQUIRES: `at` is a character's start, 0 < at <= s.size().
  static std::size_t charBefore(std::string_view s, std::size_t at);

  // Returns an offset of `s` from which the automaton, in kStart, finds
  // every key that stands in `s`, read as step reads a string (bytes that
  // are not valid UTF-8 as U+FFFD): a character's start at or before the
  // first key's, with no key ending before it. Returns s.size() when no key
  // stands in `s`.
  std::size_t firstKeyFrom(std::string_view s, Pace& pace) const {
    if (keyStates_.empty()) return s.size();
    // Most strings hold no anchor at all, which the first look tells.
    if (pace.quiet_ != 0 || s.empty())
      return firstKeyAfter(s, kNotLooked, pace);
    const std::size_t anchor = anchors_.next(s, 0);
    if (anchor != s.size()) return firstKeyAfter(s, anchor, pace);
    std::size_t nextLook;
    return lookedAt(s, 0, anchor, nextLook, pace);
  }

  // Returns the automaton's memory in bytes.
  std::size_t memoryBytes() const;

 private:
  // resumeAt() once its look has found `anchor` (or s.size()).
  std::size_t lookedAt(std::string_view s, std::size_t from, std::size_t anchor,
                       std::size_t& nextLook, Pace& pace) const {
    const std::size_t at =
        anchor == s.size() ? anchor : backFrom(s, from, anchor);
    // What the look gained: the bytes it skipped, less those that the
    // automaton reads up to the anchor and what a look costs.
    pace.gain_ += static_cast<std::ptrdiff_t>(at - from) -
                  static_cast<std::ptrdiff_t>(anchor - at) - kLookCost;
    nextLook = anchor + 1;
    if (++pace.looks_ == kLooksJudged) {
      if (pace.gain_ < 0) {
        nextLook += kQuietBytes;
        pace.quiet_ = nextLook > s.size() ? nextLook - s.size() : 0;
      }
      pace.looks_ = 0;
      pace.gain_ = 0;
    }
    return at;
  }
  // firstKeyFrom() with the first look's anchor found, or kNotLooked.
  static constexpr std::size_t kNotLooked = SIZE_MAX;
  std::size_t firstKeyAfter(std::string_view s, std::size_t firstAnchor,
                            Pace& pace) const;
  // A look ahead costs about what reading this many bytes costs. When the
  // last looks, so many, gained nothing, a search reads on this many bytes
  // before it looks again.
  static constexpr std::ptrdiff_t kLookCost = 16;
  static constexpr std::size_t kLooksJudged = 64;
  static constexpr std::size_t kQuietBytes = std::size_t{64} << 10;
  // Returns the start of the character from which the automaton must read
  // to find the keys that the anchor at `a` may stand for, at or after
  // `from`.
  std::size_t backFrom(std::string_view s, std::size_t from,
                       std::size_t a) const;
  std::uint32_t stepSparse(std::uint32_t state, std::uint32_t c) const;
  std::uint32_t child(std::uint32_t state, std::uint32_t c) const;
  // Builds the states breadth first from the sorted keys.
  void build(const std::vector<std::string>& keys);
  // Numbers the trie's states breadth first, each with its children and
  // whether a key ends there; returns how many there are.
  std::uint32_t addStates(const std::vector<std::string>& keys);
  // Links each of the `count` states to its longest proper suffix and its
  // next reporting state, and fills the dense rows (without their flags).
  void linkSuffixes(std::uint32_t count);
  bool reports(std::uint32_t state) const {
    return (fail_[state] & kReports) != 0 || nextReporting_[state] != kNoState;
  }

  PrefilterAnchors anchors_;
  std::array<std::uint8_t, 256> classOf_{};  // byte -> class; 0: in no key
  std::uint32_t gapClass_ = 0;               // the class of kGapByte
  std::uint32_t shift_ = 0;                  // log2 of a dense row's width
  // The first denseStates_ states (breadth first, so the shallow ones that
  // a scan visits most) as full rows of transitions, each with kReports.
  std::uint32_t denseStates_ = 0;
  std::vector<std::uint32_t> dense_;
  // Every state: the class of the byte that leads to it, its children
  // (states childBegin_[s] up to childBegin_[s + 1], by class), its longest
  // proper suffix that is a state (kReports set when a key ends at the
  // state itself), and the next reporting state along its suffixes.
  std::vector<std::uint8_t> label_;
  std::vector<std::uint32_t> childBegin_;
  std::vector<std::uint32_t> fail_;
  std::vector<std::uint32_t> nextReporting_;
  // The states at which keys end, ascending, and the key of each.
  std::vector<std::uint32_t> keyStates_;
  std::vector<std::uint32_t> keyOfState_;
};

}  // namespace words

#endif  // WORDS_MATCH_PREFILTER_H_
