// Regular expressions over RE2, the only user of <re2/re2.h>. RE2 keeps the
// check's matching rules as it stands but one: its classes match only valid
// UTF-8 sequences, so a byte that is not part of one would stop a negated
// class. Such a string is searched as a copy in which each invalid byte
// stands as U+FFFD, and the offsets are mapped back; a valid string, nearly
// every one, is searched in place.
#include "platform/regex.h"

#include <re2/re2.h>
#include <re2/set.h>

#include <algorithm>
#include <exception>
#include <new>

#include "platform/unicode.h"

namespace words {

namespace {

// The UTF-8 form of U+FFFD, the stand-in for one invalid byte.
constexpr std::string_view kStandIn = "\xEF\xBF\xBD";

// A copy of a string that is not valid UTF-8, each invalid byte replaced by
// kStandIn, with the offsets in the copy at which the stand-ins begin.
struct Repaired {
  std::string s;
  std::vector<std::size_t> standIns;
};

Repaired repair(std::string_view s) {
  Repaired out;
  out.s.reserve(s.size() + 16);
  std::size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII, most of any string, are copied without decoding.
    std::size_t ascii = i;
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) {
      ++ascii;
    }
    out.s.append(s.substr(i, ascii - i));
    i = ascii;
    if (i == s.size()) break;
    const Decoded d = decodeRune(s, i);
    if (d.valid) {
      out.s.append(s.substr(i, static_cast<std::size_t>(d.size)));
    } else {
      out.standIns.push_back(out.s.size());
      out.s.append(kStandIn);
    }
    i += static_cast<std::size_t>(d.size);
  }
  return out;
}

// Returns the offset in the original string of offset `p` in the copy. Each
// stand-in wholly before `p` took two bytes more than the byte it replaced.
// An offset inside a stand-in (the engine does not give one, since matches
// begin and end on characters) maps to the end of its byte.
std::int64_t originalOffset(const std::vector<std::size_t>& standIns,
                            std::size_t p) {
  const auto first = std::partition_point(
      standIns.begin(), standIns.end(),
      [p](std::size_t c) { return c + kStandIn.size() <= p; });
  const auto before = static_cast<std::size_t>(first - standIns.begin());
  if (first != standIns.end() && *first < p) {
    return static_cast<std::int64_t>(*first - 2 * before + 1);
  }
  return static_cast<std::int64_t>(p - 2 * before);
}

// A string as the engine reads it: the string itself when it is valid
// UTF-8, as nearly every string is, else its repaired copy; offsets in it
// map back to the string.
class Subject {
 public:
  explicit Subject(std::string_view s) {
    // A group that takes no part comes back without data, so the subject
    // must have some, even when it is empty.
    if (s.data() == nullptr) s = std::string_view("", 0);
    valid_ = isValidUtf8(s);
    if (valid_) {
      piece_ = re2::StringPiece(s.data(), s.size());
    } else {
      repaired_ = repair(s);
      piece_ = re2::StringPiece(repaired_.s.data(), repaired_.s.size());
    }
  }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  const re2::StringPiece& piece() const { return piece_; }

  // The offset in the string of offset `p` in piece().
  std::int64_t original(std::size_t p) const {
    return valid_ ? static_cast<std::int64_t>(p)
                  : originalOffset(repaired_.standIns, p);
  }

 private:
  bool valid_;
  Repaired repaired_;
  re2::StringPiece piece_;
};

}  // namespace

Regex::Regex(std::string_view pattern) : pattern_(pattern) {
  RE2::Options options;
  options.set_log_errors(false);  // the error is reported as a value
  try {
    auto re = std::make_unique<RE2>(re2::StringPiece(pattern), options);
    if (re->ok()) {
      groups_ = re->NumberOfCapturingGroups();
      re_ = std::move(re);
    } else {
      error_ = re->error();
    }
  } catch (const std::exception& e) {
    error_ = e.what();
  }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::vector<Span> Regex::search(std::string_view s) const {
  if (re_ == nullptr) return {};
  const Subject subject(s);
  const re2::StringPiece& piece = subject.piece();
  std::vector<re2::StringPiece> found(static_cast<std::size_t>(groups_) + 1);
  if (!re_->Match(piece, 0, piece.size(), RE2::UNANCHORED, found.data(),
                  static_cast<int>(found.size()))) {
    return {};
  }
  std::vector<Span> spans(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].data() == nullptr) continue;  // the group took no part
    const auto begin = static_cast<std::size_t>(found[i].data() - piece.data());
    spans[i] = {subject.original(begin),
                subject.original(begin + found[i].size())};
  }
  return spans;
}

bool Regex::matches(std::string_view s) const {
  if (re_ == nullptr) return false;
  const Subject subject(s);
  return re_->Match(subject.piece(), 0, subject.piece().size(), RE2::UNANCHORED,
                    nullptr, 0);
}

struct RegexSet::Impl {
  Impl(const RE2::Options& options) : set(options, RE2::UNANCHORED) {}
  RE2::Set set;
  std::vector<std::size_t> indexes;  // the pattern index of each member
};

RegexSet::RegexSet(const std::vector<std::string>& patterns) {
  RE2::Options options;
  options.set_log_errors(false);
  // The set's automaton covers every pattern at once; give it room, so that
  // it seldom gives up on a string.
  options.set_max_mem(int64_t{256} << 20);
  try {
    auto impl = std::make_unique<Impl>(options);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      // A pattern that does not compile is left out: it matches nothing,
      // as its Regex does.
      if (impl->set.Add(patterns[i], nullptr) < 0) continue;
      impl->indexes.push_back(i);
    }
    if (impl->set.Compile()) impl_ = std::move(impl);
  } catch (const std::exception&) {
    impl_.reset();  // not ok(): the caller searches each pattern alone
  }
}

RegexSet::~RegexSet() = default;
RegexSet::RegexSet(RegexSet&&) noexcept = default;
RegexSet& RegexSet::operator=(RegexSet&&) noexcept = default;

bool RegexSet::matching(std::string_view s,
                        std::vector<std::size_t>& matched) const {
  matched.clear();
  const Subject subject(s);
  std::vector<int> members;
  RE2::Set::ErrorInfo info{RE2::Set::kNoError};
  if (!impl_->set.Match(subject.piece(), &members, &info) &&
      info.kind != RE2::Set::kNoError) {
    return false;
  }
  std::sort(members.begin(), members.end());
  for (int m : members)
    matched.push_back(impl_->indexes[static_cast<std::size_t>(m)]);
  return true;
}

std::string quoteLiteral(std::string_view s) {
  constexpr std::string_view kMetacharacters = "\\.+*?()|[]{}^$";
  std::string out;
  out.reserve(s.size() + 8);
  for (const char c : s) {
    if (kMetacharacters.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace words
