// A first look at a string that says which of many literal needles it may
// hold, without regard to case: one pass over the string through an
// automaton of all needles at once. Most strings hold none, and then no
// expression needs to run on them at all. The needles are compared under
// foldCase, so a string is named for a needle whenever an expression that
// folds case could find the needle's letters in it; the expression decides
// what really matches.
#ifndef WORDS_MATCH_PREFILTER_H_
#define WORDS_MATCH_PREFILTER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace words {

class Prefilter {
 public:
  // Builds the automaton of `needles`, each valid UTF-8 and not empty; the
  // i-th is known by index i. Time and memory grow with the needles' bytes.
  explicit Prefilter(const std::vector<std::string>& needles);
  // A prefilter without needles: every scan finds nothing.
  Prefilter() = default;

  // What one thread needs to scan: reused from string to string, so a scan
  // allocates nothing once it has grown.
  struct Scratch {
    std::string folded;
    std::vector<std::uint32_t> stamps;  // per state: the scan that saw it
    std::uint32_t scan = 0;
  };

  // Stores in `found` the index of each needle whose folded bytes occur in
  // foldCase of `s` (a byte that is not valid UTF-8 read as U+FFFD), each
  // once, in no particular order. Returns true iff any was found.
  bool scan(std::string_view s, Scratch& scratch,
            std::vector<std::uint32_t>& found) const;

  // Returns true iff every byte of `s` is ASCII, read eight at a time.
  static bool isAscii(std::string_view s);

 private:
  // The automaton as it is built: a row of `classes_` transitions per state
  // (0 for none, as the root is no state's child), and the needles that end
  // at each state as a list through nextInList.
  struct Trie {
    std::vector<std::uint32_t> states;
    std::vector<std::uint32_t> firstEnd;    // per state
    std::vector<std::uint32_t> nextInList;  // per needle
  };
  Trie buildTrie(const std::vector<std::string>& folded);
  // Fills in the transitions a state lacks from its longest suffix in the
  // trie, and the next state along its suffixes at which a needle ends.
  void fillTransitions(Trie& trie);
  // Lays the automaton out for scanning.
  void flatten(Trie& trie);

  // Runs the automaton over `bytes` (folded, or ASCII with its upper case
  // left to the class map) from `state` (a row offset; 0 at a string's
  // start), collects the needles that end in it and leaves in `state` where
  // it stopped.
  void run(std::string_view bytes, std::uint32_t& state, Scratch& scratch,
           std::vector<std::uint32_t>& found) const;

  // A transition: the offset of the target state's row in next_, with
  // kEnds set when some needle ends at the target state.
  static constexpr std::uint32_t kEnds = 0x80000000u;

  std::array<std::uint16_t, 256> classOf_{};  // byte -> column of a row
  std::uint32_t classes_ = 1;                 // columns of a row
  std::vector<std::uint32_t> next_;           // rows of `classes_` columns
  // Per state: the needles that end there, as [endsBegin_[s],
  // endsBegin_[s + 1]) in ends_, and the next state along its suffixes at
  // which some needle ends (kNoState for none). Walking that chain gives
  // every needle that ends where the state is reached, each state at most
  // once per scan.
  static constexpr std::uint32_t kNoState = 0xFFFFFFFFu;
  std::vector<std::uint32_t> endsBegin_;
  std::vector<std::uint32_t> ends_;
  std::vector<std::uint32_t> nextEnd_;
  std::size_t needleCount_ = 0;
};

}  // namespace words

#endif  // WORDS_MATCH_PREFILTER_H_
