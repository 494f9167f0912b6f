// Regular expressions in RE2 syntax, behind a small type of our own: compile
// once, search many strings for the first match, get byte offsets back.
// The layer fixes the matching rules the check relies on where the engine
// would differ: a byte that is not part of valid UTF-8 counts as one
// character that no class names, so a negated class matches it. What an
// expression means, and what to build from a match, is left to the callers.
#ifndef WORDS_PLATFORM_REGEX_H_
#define WORDS_PLATFORM_REGEX_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace re2 {
class RE2;
}  // namespace re2

namespace words {

// The bytes [begin, end) of a searched string; both are -1 for a capturing
// group that took no part in the match.
struct Span {
  std::int64_t begin = -1;
  std::int64_t end = -1;

  bool operator==(const Span&) const = default;
};

// A string made ready to be searched, once for any number of searches: a
// string that is valid UTF-8 (nearly every one) is searched in place, any
// other as a copy in which each byte that is not part of valid UTF-8 stands
// as U+FFFD; offsets are those of the string either way.
class RegexSubject {
 public:
  // REQUIRES: `s` outlives the subject and does not change meanwhile.
  explicit RegexSubject(std::string_view s);
  ~RegexSubject();
  RegexSubject(const RegexSubject&) = delete;
  RegexSubject& operator=(const RegexSubject&) = delete;

  // The string as given.
  std::string_view text() const { return original_; }

 private:
  friend class Regex;
  struct Repaired;

  // The bytes the engine reads, and offsets between them and the string.
  std::string_view searched() const;
  std::int64_t original(std::size_t searchedOffset) const;
  std::size_t searchedOffset(std::size_t original) const;
  std::size_t mapOffset(std::size_t p, bool fromCopy) const;

  std::string_view original_;
  std::unique_ptr<Repaired> repaired_;  // null when valid
};

// A compiled regular expression in RE2 syntax. Matching is leftmost-first
// (alternatives tried left to right, greedy parts taking as much as they
// can first); `\w` is [0-9A-Za-z_] and `\s` is [\t\n\f\r ]; without (?m),
// `^` and `$` match only at the very start and end of the string; a negated
// class matches a line feed; (?i) folds letters under Unicode simple case
// folding, `\w` included (so under (?i) U+017F and U+212A are word
// characters). A byte that is not part of valid UTF-8 is searched as U+FFFD:
// a negated class matches it, and so does a literal U+FFFD.
// The engine's memory is bounded: a pattern whose compiled form would take
// more than kMaxMemory does not compile, and a search whose states would
// take more falls back to a slower search within the bound.
// Construction never throws; a pattern that does not compile (a syntax error,
// a pattern that is not valid UTF-8, one too large for kMaxMemory, or memory
// that ran out) gives an expression that is not ok() and matches nothing.
class Regex {
 public:
  // The most memory that one expression's compiled form and its search
  // states take.
  static constexpr std::int64_t kMaxMemory = std::int64_t{8} << 20;

  // Compiles `pattern`.
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Returns true iff the pattern compiled.
  bool ok() const { return re_ != nullptr; }

  // Why the pattern did not compile, or no error when ok(): the engine's
  // reason ("missing ): (", "pattern too large - compile failed"), or
  // "cannot allocate memory" with errnum ENOMEM.
  const Error& error() const { return error_; }

  // The pattern as given.
  const std::string& pattern() const { return pattern_; }

  // Returns the first match in `s`: element 0 is the whole match, element i
  // the i-th capturing group, offsets into `s` itself (also where `s` holds
  // bytes that are not valid UTF-8). Returns an empty vector when nothing
  // matches, the pattern did not compile, or memory ran out.
  std::vector<Span> search(std::string_view s) const;

  // The same for a subject made ready once, telling a search that could
  // not be done from one that found nothing: the error is "cannot allocate
  // memory" (errnum ENOMEM) when memory ran out, with no spans.
  Result<std::vector<Span>> search(const RegexSubject& subject) const;

  // Returns the match that begins at byte `at` of the subject's string, as
  // search() gives spans, or an empty vector when none begins there. The
  // whole string is the context: `^` matches at `at` only where it would in
  // a search of the string (at its start, or after a line feed under (?m)).
  // The cost grows with the length of the match tried, not with the
  // string's, so trying each of many places is cheap where a search of the
  // whole string is not (a long, repetitive pattern makes the engine's
  // search quadratic). Errors as for search. REQUIRES: `at` <= the string's
  // length and begins a character (or is an invalid byte).
  Result<std::vector<Span>> matchAt(const RegexSubject& subject,
                                    std::size_t at) const;

  // Returns true iff the expression matches anywhere in `s`.
  bool matches(std::string_view s) const;

 private:
  Result<std::vector<Span>> find(const RegexSubject& subject, std::size_t from,
                                 bool anchored) const;

  std::string pattern_;
  Error error_;
  std::unique_ptr<re2::RE2> re_;
  int groups_ = 0;
};

// Returns `s` as literal text for an expression: a backslash before each of
// the characters \ . + * ? ( ) | [ ] { } ^ $, every other byte unchanged.
// Example: quoteLiteral("a.b") == "a\\.b"
std::string quoteLiteral(std::string_view s);

}  // namespace words

#endif  // WORDS_PLATFORM_REGEX_H_
