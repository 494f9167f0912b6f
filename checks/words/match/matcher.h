// The search for both lists in a string at once. Every retired word and
// every daemon's line is an entry; entries whose expressions find the same
// places share one group, and each group has a key: the folded text of its
// expression's literal parts with one blank per run of white space, which
// the found part of every match holds. One pass of the prefilter over a
// string finds every place where any key stands, and only there is the
// group's match decided: by hand for the words of ASCII and the daemon's
// lines, whose rules are few, and by the group's expression, anchored there,
// for the rest. So a string costs its length and the places found, however
// long the lists. A Matcher is built once for a check and shared; each
// thread that searches has a MatchWorker of its own, so that no two threads
// share any state that a search changes. A match is an entry and the bytes
// it found; what it means, and printing it, are left to the checks and the
// reports.
#ifndef WORDS_MATCH_MATCHER_H_
#define WORDS_MATCH_MATCHER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/finding.h"
#include "match/patterns.h"
#include "match/prefilter.h"
#include "platform/regex.h"

namespace words {

// An entry that cannot be searched for: which list it is in (by the kind of
// its findings), its index there, and why (the expression's error, or the
// search's). Empty when there is none.
struct EntryFault {
  FindingKind kind = FindingKind::kRetiredWord;
  std::size_t index = 0;
  Error err;

  explicit operator bool() const { return static_cast<bool>(err); }
};

class Matcher {
 public:
  // Builds the entries of `words` and then those of `lines`. An entry that
  // is not valid UTF-8 finds nothing. The expressions that searches run are
  // compiled here, once, and so is every long one, to learn whether it
  // compiles at all; a short one always does.
  Matcher(const std::vector<std::string>& words,
          const std::vector<retiredLine>& lines);

  // The first entry, words before lines, whose expression did not compile
  // (too large, or memory ran out), or none. Such an entry, and every
  // entry after it, finds nothing: a check must not go on without it (so a
  // fault among the lines leaves every word searched).
  const EntryFault& fault() const { return fault_; }

  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

  // The lists it was built from, which the entries of its matches index.
  const std::vector<std::string>& words() const { return words_; }
  const std::vector<retiredLine>& lines() const { return lines_; }

 private:
  friend class MatchWorker;
  // What the building gathers before it lays the tables out
  // (matcher_build.cc).
  struct Builder;

  // How a group's match is decided where its key stands.
  enum class Rule {
    kWord,        // a word of ASCII: boundaries and plural, by hand
    kExpression,  // the group's expression, anchored before the key
    kLine,        // a daemon's line standing whole, by hand
    kTypedLine,   // a daemon's line shown as typed, by hand
  };

  struct Group {
    FindingKind kind;
    Rule rule;
    std::uint64_t hash;  // lines: of the daemon and command as listed
    // The group's entries, [firstEntry, firstEntry + entries) of members_.
    std::uint32_t firstEntry;
    std::uint32_t entries;
  };

  std::vector<std::string> words_;
  std::vector<retiredLine> lines_;
  std::vector<Group> groups_;
  std::vector<std::uint32_t> members_;  // entry indices, by group
  // Per key: its groups (words first, then lines by hash), and how many
  // characters and gaps it is long.
  std::vector<std::uint32_t> keyGroupBegin_;
  std::vector<std::uint32_t> keyGroups_;
  std::vector<std::uint32_t> keyTokens_;
  std::uint32_t longestKey_ = 0;  // in tokens
  // Per group: the expression that decides its matches, for the words
  // that are not ASCII; none for the rest. Compiled once and searched from
  // any thread.
  std::vector<std::unique_ptr<Regex>> expressionOf_;
  // Entries without a key, which every string may match, each with its
  // expression compiled once and shared.
  struct Unkeyed {
    FindingKind kind;
    std::uint32_t entry;
    std::unique_ptr<Regex> expression;
  };
  std::vector<Unkeyed> unkeyed_;
  Prefilter prefilter_;
  EntryFault fault_;
};

class MatchWorker {
 public:
  // REQUIRES: `matcher` outlives the worker.
  explicit MatchWorker(const Matcher& matcher);

  // Stores in `found` the matches in `s`: for each entry at most one, at its
  // first match, sorted by kind and entry. Returns the first entry whose
  // search could not be done (memory ran out), after which the string's
  // matches are not complete; none when all were.
  EntryFault find(std::string_view s, std::vector<Match>& found) {
    return search(s, found, false);
  }

  // Stores in `found` every match in `s`, as an editor shows each use: a
  // keyed entry at every place where its key stands and its match is
  // decided, an entry without a key at its first match only; sorted by
  // kind, entry and place. Errors as for find. Costs what find costs when
  // it reads the whole string, plus the matches.
  EntryFault findEvery(std::string_view s, std::vector<Match>& found) {
    return search(s, found, true);
  }

 private:
  // find and findEvery; `every` says which.
  // NOTE: once for every string of a file, inlined there. Most hold no key
  // at all: without entries that run with no key, such a string is done
  // with the prefilter's one look, here.
  EntryFault search(std::string_view s, std::vector<Match>& found, bool every) {
    if (!matcher_.unkeyed_.empty()) {
      return searchFrom(s, found, every, s.size());
    }
    const std::size_t from = matcher_.prefilter_.firstKeyFrom(s, pace_);
    if (from >= s.size()) {
      found.clear();
      return {};
    }
    return searchFrom(s, found, every, from);
  }
  // search() from `from`, what the prefilter's firstKeyFrom gave, for a
  // matcher without entries that run with no key; with such entries, they
  // run first and `from` is found after them.
  EntryFault searchFrom(std::string_view s, std::vector<Match>& found,
                        bool every, std::size_t from);
  // Reads `s` through the prefilter from `from`, a character's start before
  // which no key ends or is begun, deciding each pending group where its
  // key ends; stops when every key has been decided.
  void scan(std::string_view s, std::size_t from);
  // Decides the groups of the keys that end at `state`, byte `end` of the
  // string.
  void reportAt(std::uint32_t state, std::size_t end);
  // Decides the pending groups of `key`; returns true iff none is left.
  bool decideKey(std::uint32_t key, std::size_t end);
  // Returns the found part of the group's match whose key stands here, or
  // nothing.
  // The key stands from token `firstToken`, at bytes [begin, end); the
  // token before it begins at `before` (none at the string's start).
  std::optional<Span> decide(std::uint32_t group, std::size_t firstToken,
                             std::size_t begin, std::size_t end,
                             std::size_t before);
  // Returns true iff a match that begins at a line's start or a backtick,
  // then blanks, an optional "$" and blanks, can have its found part begin
  // at `begin`.
  bool typedAt(std::size_t begin) const;
  // Returns true iff the key's characters from `begin` are, unfolded, the
  // daemon and the command of the line group `group`.
  bool sameLine(std::uint32_t group, std::size_t firstToken) const;
  std::uint64_t lineHash(std::size_t firstToken, std::size_t count) const;
  const RegexSubject& subject();
  // Returns the first state from `state` along the reporting suffixes whose
  // key is still pending in this string, or kNoState.
  std::uint32_t nextUndecided(std::uint32_t state);
  // Marks the group decided and adds a match of each of its entries.
  void recordMatch(std::uint32_t group, Span found);

  const Matcher& matcher_;
  // The current string and what is known of it.
  std::string_view s_;
  std::optional<RegexSubject> subject_;
  std::uint32_t stamp_ = 0;  // which string: marks below hold for it only
  std::size_t keysLeft_ = 0;
  std::vector<std::uint32_t> groupDone_;  // per group: the stamp when found
  std::vector<std::uint32_t> keyDone_;    // per key: the stamp when decided
  std::vector<std::uint32_t> keySkip_;    // per decided key: the next state
  // The offset of each of the last characters and gaps read (a gap at its
  // first byte), by their count modulo the ring's size.
  std::vector<std::size_t> ring_;
  std::size_t ringMask_ = 0;
  std::size_t tokens_ = 0;
  std::vector<Match> found_;
  EntryFault fault_;      // the search that could not be done in this string
  Prefilter::Pace pace_;  // how this worker's looks ahead have fared
  bool every_ = false;    // no key is ever done: each place is decided
};

}  // namespace words

#endif  // WORDS_MATCH_MATCHER_H_
