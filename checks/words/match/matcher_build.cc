// The matcher's building: each entry's key and the rule that decides its
// matches, the groups of entries that find the same places, each key's
// groups in the order a search takes them, and the prefilter of the keys.
// The expressions that searches run are compiled here, once. Searching is
// left to matcher.cc.
#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "match/line_hash.h"
#include "match/matcher.h"
#include "platform/bytes.h"
#include "platform/unicode.h"

namespace words {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// An expression no longer than this always compiles within the engine's
// bound: no character takes more than four of the engine's instructions per
// byte (U+0345, whose folding orbit is the largest, and "k" and "s" come
// nearest), and the bound holds about 349,000. So only a longer one, which
// no list line can give, is compiled to learn whether it does.
constexpr std::size_t kAlwaysCompiles = 80000;

// Appends the key of literal `s` to `key`; returns the characters it took,
// or kNone when `s` holds white space that \s reads, which a key cannot
// stand for.
std::size_t appendKey(std::string_view s, std::string& key) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++count) {
    if (Prefilter::isGapByte(static_cast<unsigned char>(s[i]))) return kNone;
    const Decoded d = decodeRune(s, i);
    appendRune(key, Prefilter::foldRune(d.rune));
    i += static_cast<std::size_t>(d.size);
  }
  return count;
}

// A key: its text, and its length in characters and gaps.
using Key = std::pair<std::string, std::size_t>;

// Returns the key of literals that the expression joins with \s+; an empty
// key when there is none.
Key keyOf(const std::vector<std::string_view>& literals) {
  std::string key;
  std::size_t tokens = 0;
  for (std::string_view literal : literals) {
    if (literal.empty()) return {};
    if (!key.empty()) {
      key += Prefilter::kGapByte;
      ++tokens;
    }
    const std::size_t count = appendKey(literal, key);
    if (count == kNone) return {};
    tokens += count;
  }
  return {key, tokens};
}

}  // namespace

// What the building gathers before the matcher's tables are laid out: the
// keys as first seen, the ids of keys and of groups by their text, and
// each group's key and entries.
struct Matcher::Builder {
  explicit Builder(Matcher& built) : matcher(built) {}

  // Adds entry `index` to the group named `groupKey`, making the group (and
  // its key, when new) if there is none.
  void add(FindingKind kind, std::uint32_t index, Rule rule, const Key& key,
           std::uint64_t hash, const std::string& groupKey,
           std::unique_ptr<Regex> expression);
  // Returns the compiled `pattern`, or none with the entry's fault.
  std::unique_ptr<Regex> compile(FindingKind kind, std::uint32_t index,
                                 const std::string& pattern);
  void addWords();
  void addLines();
  // Lays the groups' entries out one after another in members_.
  void layOutMembers();
  // Lists each key's groups: the words first, then the lines by hash.
  void orderKeyGroups();

  Matcher& matcher;
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::uint32_t> keyIds;
  std::unordered_map<std::string, std::uint32_t> groupIds;
  std::vector<std::uint32_t> keyOfGroup;
  std::vector<std::vector<std::uint32_t>> members;
};

Matcher::Matcher(const std::vector<std::string>& words,
                 const std::vector<retiredLine>& lines)
    : words_(words), lines_(lines) {
  Builder builder(*this);
  // Words before lines, so that a fault among the lines leaves every word
  // searched.
  builder.addWords();
  builder.addLines();
  // One array of entries, not a vector per group, for the search to read.
  builder.layOutMembers();
  // So that a search finds a key's lines of one hash side by side.
  builder.orderKeyGroups();
  // The maps' copies of the keys go first: the prefilter's tables, built
  // last, are the largest.
  builder.keyIds = {};
  builder.groupIds = {};
  prefilter_ = Prefilter(builder.keys);
}

void Matcher::Builder::add(FindingKind kind, std::uint32_t index, Rule rule,
                           const Key& key, std::uint64_t hash,
                           const std::string& groupKey,
                           std::unique_ptr<Regex> expression) {
  auto [group, fresh] = groupIds.try_emplace(
      groupKey, static_cast<std::uint32_t>(matcher.groups_.size()));
  if (fresh) {
    auto [k, freshKey] =
        keyIds.try_emplace(key.first, static_cast<std::uint32_t>(keys.size()));
    if (freshKey) {
      keys.push_back(key.first);
      matcher.keyTokens_.push_back(static_cast<std::uint32_t>(key.second));
      matcher.longestKey_ =
          std::max(matcher.longestKey_, static_cast<std::uint32_t>(key.second));
    }
    matcher.groups_.push_back({kind, rule, hash, 0, 0});
    keyOfGroup.push_back(k->second);
    members.emplace_back();
    matcher.expressionOf_.push_back(std::move(expression));
  }
  members[group->second].push_back(index);
}

std::unique_ptr<Regex> Matcher::Builder::compile(FindingKind kind,
                                                 std::uint32_t index,
                                                 const std::string& pattern) {
  auto re = std::make_unique<Regex>(pattern);
  if (re->ok()) return re;
  matcher.fault_ = {kind, index, re->error()};
  return nullptr;
}

void Matcher::Builder::addWords() {
  for (std::uint32_t i = 0; i < matcher.words_.size() && !matcher.fault_; ++i) {
    const std::string& word = matcher.words_[i];
    if (!isValidUtf8(word)) continue;  // its expression does not compile
    const Key key = keyOf(splitFields(word));
    const std::string pattern = patternText(word);
    // A key of ASCII stands exactly where the expression finds the fields,
    // for any word of that key; any other word needs its expression.
    const bool byHand = !key.first.empty() && isAscii(key.first);
    std::unique_ptr<Regex> re;
    if (!byHand || pattern.size() > kAlwaysCompiles) {
      re = compile(FindingKind::kRetiredWord, i, pattern);
      if (!re) break;
    }
    if (key.first.empty()) {
      matcher.unkeyed_.push_back({FindingKind::kRetiredWord, i, std::move(re)});
    } else if (byHand) {
      add(FindingKind::kRetiredWord, i, Rule::kWord, key, 0, "w" + key.first,
          nullptr);
    } else {
      add(FindingKind::kRetiredWord, i, Rule::kExpression, key, 0, "x" + word,
          std::move(re));
    }
  }
}

void Matcher::Builder::addLines() {
  for (std::uint32_t i = 0; i < matcher.lines_.size() && !matcher.fault_; ++i) {
    const retiredLine& l = matcher.lines_[i];
    if (!isValidUtf8(l.daemon) || !isValidUtf8(l.command)) continue;
    const Key key = keyOf({l.daemon, l.command});
    const std::string pattern = linePatternText(l);
    std::unique_ptr<Regex> re;
    if (key.first.empty() || pattern.size() > kAlwaysCompiles) {
      re = compile(FindingKind::kDaemonsLine, i, pattern);
      if (!re) break;
    }
    if (key.first.empty()) {
      matcher.unkeyed_.push_back({FindingKind::kDaemonsLine, i, std::move(re)});
      continue;
    }
    const std::uint64_t hash = hashLineRunes(
        mixLineHash(hashLineRunes(kLineHashSeed, l.daemon), kGapRune),
        l.command);
    add(FindingKind::kDaemonsLine, i,
        l.withArgument ? Rule::kTypedLine : Rule::kLine, key, hash,
        (l.withArgument ? "t" : "l") + l.daemon + '\0' + l.command, nullptr);
  }
}

void Matcher::Builder::layOutMembers() {
  for (std::uint32_t g = 0; g < matcher.groups_.size(); ++g) {
    matcher.groups_[g].firstEntry =
        static_cast<std::uint32_t>(matcher.members_.size());
    matcher.groups_[g].entries = static_cast<std::uint32_t>(members[g].size());
    matcher.members_.insert(matcher.members_.end(), members[g].begin(),
                            members[g].end());
  }
}

void Matcher::Builder::orderKeyGroups() {
  std::vector<std::uint32_t> order(matcher.groups_.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const auto rank = [&](std::uint32_t g) {
      return std::make_tuple(
          keyOfGroup[g], matcher.groups_[g].kind == FindingKind::kDaemonsLine,
          matcher.groups_[g].hash, g);
    };
    return rank(a) < rank(b);
  });
  matcher.keyGroupBegin_.assign(keys.size() + 1, 0);
  for (const std::uint32_t g : order)
    ++matcher.keyGroupBegin_[keyOfGroup[g] + 1];
  for (std::size_t k = 0; k < keys.size(); ++k) {
    matcher.keyGroupBegin_[k + 1] += matcher.keyGroupBegin_[k];
  }
  matcher.keyGroups_ = std::move(order);
}

}  // namespace words
