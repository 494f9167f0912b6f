// Regular expressions over RE2, the only user of <re2/re2.h>. RE2 keeps the
// check's matching rules as it stands but one: its classes match only valid
// UTF-8 sequences, so a byte that is not part of one would stop a negated
// class. Such a string is searched as a copy in which each invalid byte
// stands as U+FFFD, and the offsets are mapped back; a valid string, nearly
// every one, is searched in place.
#include "platform/regex.h"

#include <re2/re2.h>

#include <algorithm>
#include <exception>
#include <new>

#include "platform/ascii.h"
#include "platform/unicode.h"

namespace words {

namespace {

// Each invalid byte is searched as U+FFFD.
constexpr std::string_view kStandIn = kReplacementUtf8;

// A copy of a string that is not valid UTF-8, each invalid byte replaced by
// kStandIn, with checkpoints that tie offsets in the copy to offsets in the
// string: one at least every kStride bytes of the copy, each at the start
// of a character. A string of invalid bytes would need an offset per byte to
// be kept otherwise, eight bytes for each of its bytes.
struct Repaired {
  static constexpr std::size_t kStride = 1024;
  struct Checkpoint {
    std::size_t copy;
    std::size_t original;
  };
  std::string_view original;
  std::string s;
  std::vector<Checkpoint> checkpoints;  // by ascending offsets; [0] is {0, 0}
};

Repaired repair(std::string_view s) {
  Repaired out;
  out.original = s;
  out.s.reserve(s.size() + 16);
  out.checkpoints.push_back({0, 0});
  std::size_t i = 0;
  const auto checkpoint = [&] {
    if (out.s.size() - out.checkpoints.back().copy >= Repaired::kStride) {
      out.checkpoints.push_back({out.s.size(), i});
    }
  };
  while (i < s.size()) {
    // Runs of ASCII, most of any string, are copied without decoding, a
    // stride at a time.
    std::size_t ascii = i;
    while (ascii < s.size() && ascii - i < Repaired::kStride &&
           static_cast<unsigned char>(s[ascii]) < 0x80) {
      ++ascii;
    }
    out.s.append(s.substr(i, ascii - i));
    i = ascii;
    checkpoint();
    if (i == s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) continue;
    const Decoded d = decodeRune(s, i);
    if (d.valid) {
      out.s.append(s.substr(i, static_cast<std::size_t>(d.size)));
    } else {
      out.s.append(kStandIn);
    }
    i += static_cast<std::size_t>(d.size);
    checkpoint();
  }
  return out;
}

// Returns the offset in the original string of offset `p` in the copy,
// reading on from the last checkpoint at or before `p`: a valid character
// takes as many bytes in both, a stand-in three bytes of the copy for one
// of the string. An offset inside a stand-in (the engine does not give one,
// since matches begin and end on characters) maps to the end of its byte.
std::int64_t originalOffset(const Repaired& r, std::size_t p) {
  const auto after = std::upper_bound(
      r.checkpoints.begin(), r.checkpoints.end(), p,
      [](std::size_t q, const Repaired::Checkpoint& c) { return q < c.copy; });
  std::size_t copy = (after - 1)->copy;
  std::size_t original = (after - 1)->original;
  while (copy < p) {
    if (static_cast<unsigned char>(r.original[original]) < 0x80) {
      ++copy;
      ++original;
      continue;
    }
    const Decoded d = decodeRune(r.original, original);
    original += static_cast<std::size_t>(d.size);
    copy += d.valid ? static_cast<std::size_t>(d.size) : kStandIn.size();
  }
  return static_cast<std::int64_t>(original);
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
    return valid_ ? static_cast<std::int64_t>(p) : originalOffset(repaired_, p);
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
