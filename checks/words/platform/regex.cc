// Regular expressions over RE2, the only user of <re2/re2.h>. RE2 keeps the
// check's matching rules as it stands but one: its classes match only valid
// UTF-8 sequences, so a byte that is not part of one would stop a negated
// class. Such a string is searched as a copy in which each invalid byte
// stands as U+FFFD, and the offsets are mapped back; a valid string, nearly
// every one, is searched in place.
#include "platform/regex.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/ascii.h"
#include "platform/unicode.h"

namespace words {

namespace {

// Each invalid byte is searched as U+FFFD.
constexpr std::string_view kStandIn = kReplacementUtf8;

}  // namespace

// A copy of a string that is not valid UTF-8, each invalid byte replaced by
// kStandIn, with checkpoints that tie offsets in the copy to offsets in the
// string: one at least every kStride bytes of the copy, each at the start
// of a character. A string of invalid bytes would need an offset per byte to
// be kept otherwise, eight bytes for each of its bytes.
struct RegexSubject::Repaired {
  static constexpr std::size_t kStride = 1024;
  struct Checkpoint {
    std::size_t copy;
    std::size_t original;
  };
  std::string_view original;
  std::string copy;
  std::vector<Checkpoint> checkpoints;  // by ascending offsets; [0] is {0, 0}

  explicit Repaired(std::string_view from);
};

RegexSubject::Repaired::Repaired(std::string_view from) : original(from) {
  const std::string_view s = original;
  copy.reserve(s.size() + 16);
  checkpoints.push_back({0, 0});
  std::size_t i = 0;
  const auto checkpoint = [&] {
    if (copy.size() - checkpoints.back().copy >= kStride) {
      checkpoints.push_back({copy.size(), i});
    }
  };
  while (i < s.size()) {
    // Runs of ASCII, most of any string, are copied without decoding, a
    // stride at a time.
    std::size_t ascii = i;
    while (ascii < s.size() && ascii - i < kStride &&
           static_cast<unsigned char>(s[ascii]) < 0x80) {
      ++ascii;
    }
    copy.append(s.substr(i, ascii - i));
    i = ascii;
    checkpoint();
    if (i == s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) continue;
    const Decoded d = decodeRune(s, i);
    if (d.valid) {
      copy.append(s.substr(i, static_cast<std::size_t>(d.size)));
    } else {
      copy.append(kStandIn);
    }
    i += static_cast<std::size_t>(d.size);
    checkpoint();
  }
}

namespace {

// The size in the copy of the character at byte `at` of the string.
std::size_t copiedSize(std::string_view original, std::size_t at,
                       std::size_t& size) {
  if (static_cast<unsigned char>(original[at]) < 0x80) {
    size = 1;
    return 1;
  }
  const Decoded d = decodeRune(original, at);
  size = static_cast<std::size_t>(d.size);
  return d.valid ? size : kStandIn.size();
}

}  // namespace

RegexSubject::RegexSubject(std::string_view s) : original_(s) {
  // A group that takes no part comes back without data, so the subject
  // must have some, even when it is empty.
  if (original_.data() == nullptr) original_ = std::string_view("", 0);
  if (!isValidUtf8(original_)) {
    repaired_ = std::make_unique<Repaired>(original_);
  }
}

RegexSubject::~RegexSubject() = default;

std::string_view RegexSubject::searched() const {
  return repaired_ ? std::string_view(repaired_->copy) : original_;
}

// Maps offset `p` of one of the two strings to the other: from the copy
// to the string when `fromCopy`, else back. Reads on from the last
// checkpoint at or before `p`: a valid character takes as many bytes in
// both, a stand-in three bytes of the copy for one of the string. An offset
// inside a stand-in (the engine does not give one, since matches begin and
// end on characters) maps to the end of its byte.
std::size_t RegexSubject::mapOffset(std::size_t p, bool fromCopy) const {
  const Repaired& r = *repaired_;
  const auto after = std::upper_bound(
      r.checkpoints.begin(), r.checkpoints.end(), p,
      [fromCopy](std::size_t q, const Repaired::Checkpoint& c) {
        return q < (fromCopy ? c.copy : c.original);
      });
  std::size_t copy = (after - 1)->copy;
  std::size_t original = (after - 1)->original;
  while ((fromCopy ? copy : original) < p) {
    std::size_t size;
    copy += copiedSize(r.original, original, size);
    original += size;
  }
  return fromCopy ? original : copy;
}

std::int64_t RegexSubject::original(std::size_t p) const {
  const std::size_t at = repaired_ ? mapOffset(p, true) : p;
  return static_cast<std::int64_t>(at);
}

std::size_t RegexSubject::searchedOffset(std::size_t at) const {
  return repaired_ ? mapOffset(at, false) : at;
}

namespace {

// The room that compiling a pattern may take, at most, per byte of the
// pattern: its parse, its simplified form and the compiler's own (65535
// letters that fold three ways take about 40 MB).
constexpr std::size_t kCompileBytesPerByte = 1024;

// Returns true iff `bytes` of memory can be had now. RE2 does not unwind
// cleanly from a failed allocation (its walkers complain on standard error
// and may leave half-built state), so a large compile is begun only when
// the room it may take is there: asked for, and at once given back.
bool roomFor(std::size_t bytes) {
  void* room = std::malloc(bytes);
  std::free(room);
  return room != nullptr;
}

}  // namespace

Regex::Regex(std::string_view pattern) {
  try {
    pattern_ = pattern;
    if (!roomFor(pattern.size() * kCompileBytesPerByte)) {
      error_ = outOfMemoryError();
      return;
    }
    RE2::Options options;
    options.set_log_errors(false);  // the error is reported as a value
    options.set_max_mem(kMaxMemory);
    auto re = std::make_unique<RE2>(re2::StringPiece(pattern), options);
    if (re->ok()) {
      groups_ = re->NumberOfCapturingGroups();
      re_ = std::move(re);
    } else {
      error_ = Error(re->error());
    }
  } catch (const std::bad_alloc&) {
    re_.reset();
    error_ = outOfMemoryError();
  }
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::vector<Span> Regex::search(std::string_view s) const {
  if (re_ == nullptr) return {};
  try {
    const RegexSubject subject(s);
    return find(subject, 0, false).value;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

Result<std::vector<Span>> Regex::search(const RegexSubject& subject) const {
  return find(subject, 0, false);
}

Result<std::vector<Span>> Regex::matchAt(const RegexSubject& subject,
                                         std::size_t at) const {
  return find(subject, subject.searchedOffset(at), true);
}

Result<std::vector<Span>> Regex::find(const RegexSubject& subject,
                                      std::size_t from, bool anchored) const {
  if (re_ == nullptr) return {};
  try {
    const std::string_view searched = subject.searched();
    const re2::StringPiece piece(searched.data(), searched.size());
    std::vector<re2::StringPiece> found(static_cast<std::size_t>(groups_) + 1);
    if (!re_->Match(piece, from, piece.size(),
                    anchored ? RE2::ANCHOR_START : RE2::UNANCHORED,
                    found.data(), static_cast<int>(found.size()))) {
      return {};
    }
    std::vector<Span> spans(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (found[i].data() == nullptr) continue;  // the group took no part
      const auto begin =
          static_cast<std::size_t>(found[i].data() - piece.data());
      spans[i] = {subject.original(begin),
                  subject.original(begin + found[i].size())};
    }
    return {std::move(spans), {}};
  } catch (const std::bad_alloc&) {
    return {{}, outOfMemoryError()};
  }
}

bool Regex::matches(std::string_view s) const {
  if (re_ == nullptr) return false;
  try {
    const RegexSubject subject(s);
    const std::string_view searched = subject.searched();
    return re_->Match(re2::StringPiece(searched.data(), searched.size()), 0,
                      searched.size(), RE2::UNANCHORED, nullptr, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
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
