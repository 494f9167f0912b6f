// What the extractors hand on: the strings that a module shows, each with the
// file and line it comes from. An extractor takes a file's bytes, read by
// its caller, and stores the file's strings back to back in one FileTexts;
// `text` is one such string as a record of its own, the form in which the
// matchers take a list of strings. Which file goes to which extractor, and
// reading it, are left to the caller.
#ifndef WORDS_EXTRACT_TEXT_H_
#define WORDS_EXTRACT_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace words {

// The path of a file, shared by every record that comes from the file: a
// catalogue holds millions of strings but only thousands of files, so each
// path is stored once. It reads as the std::string it holds.
class FileName {
 public:
  FileName() = default;
  FileName(std::string name)  // NOLINT: a path reads as its file name
      : name_(std::make_shared<const std::string>(std::move(name))) {}
  FileName(const char* name) : FileName(std::string(name)) {}  // NOLINT

  const std::string& str() const { return name_ ? *name_ : empty(); }
  operator const std::string&() const { return str(); }  // NOLINT
  operator std::string_view() const { return str(); }    // NOLINT

  friend bool operator==(const FileName& a, const FileName& b) {
    return a.str() == b.str();
  }
  friend bool operator==(const FileName& a, const std::string& b) {
    return a.str() == b;
  }
  friend bool operator==(const FileName& a, std::string_view b) {
    return a.str() == b;
  }
  friend bool operator==(const FileName& a, const char* b) {
    return a.str() == b;
  }

 private:
  static const std::string& empty() {
    static const std::string kEmpty;
    return kEmpty;
  }

  std::shared_ptr<const std::string> name_;
};

// One string that a module shows.
struct text {
  // The file's path relative to the catalogue root; begins with "modules/"
  // when the walk made it.
  FileName file;
  // The line, from 1, on which the string's first literal begins; 0 when it
  // is not known.
  std::int64_t line = 0;
  // The value: raw bytes, possibly with line feeds, carriage returns and
  // bytes that are not valid UTF-8.
  std::string s;

  bool operator==(const text&) const = default;
};

// How a string stands in its file's source: enough to read its literals
// again from there when its bytes are followed back to the source
// (source_map.h). Only the strings with findings are followed back, so a
// string keeps no more than this and the offset where it begins.
enum class StringSource : std::uint8_t {
  kNotKnown,        // no source: its bytes are placed nowhere
  kGoLiterals,      // Go literals joined by `+`, from the first one's quote
  kScriptLiterals,  // script literals joined by "+", from the first one's
                    // quote
  kJsonString,      // one JSON string, from its quote
};

// How the bytes of a string, from one piece on up to the next, stand in the
// file's source. Read again from the source, a string has one piece per
// literal and one per escape that changes the width of what it stands for;
// the Go and JSON forms are decoded again from their opening quote.
enum class PieceForm : std::uint8_t {
  kAsWritten,   // byte for byte from srcAt on
  kOneUnit,     // every byte comes from the `width` bytes at srcAt (an
                // escape, an interpolation)
  kGoQuoted,    // a Go interpreted literal whose quote stands at srcAt
  kGoRaw,       // a Go raw literal whose backquote stands at srcAt
  kJsonString,  // a JSON string whose quote stands at srcAt
};

// A piece: its first byte in the value of its string, its first byte in the
// source, and, for kOneUnit, the width of what it stands for.
struct Piece {
  std::size_t valueAt = 0;
  std::size_t srcAt = 0;
  std::size_t width = 0;
  PieceForm form = PieceForm::kAsWritten;
};

// The strings of one file: each value stored after the one before in one
// buffer, with the line on which it begins and where its source begins. An
// extractor begins a string, appends its bytes, and may append more to the
// last string until it begins the next; a file's strings thus take no
// allocation of their own, and a FileTexts that is cleared and reused for
// the next file takes none at all once it has grown.
class FileTexts {
 public:
  // Forgets every string; keeps the memory for the next file.
  void clear() {
    values_.clear();
    entries_.clear();
    wide_.clear();
  }

  // Forgets every string, and gives the memory back when it holds more
  // than `bytes`.
  void trim(std::size_t bytes) {
    clear();
    if (values_.capacity() > bytes) std::string().swap(values_);
    if (entries_.capacity() * sizeof(Entry) > bytes) {
      std::vector<Entry>().swap(entries_);
    }
    if (wide_.capacity() * sizeof(Wide) > bytes)
      std::vector<Wide>().swap(wide_);
  }

  // The bytes its memory takes, in use or not.
  std::size_t capacityBytes() const {
    return values_.capacity() + entries_.capacity() * sizeof(Entry) +
           wide_.capacity() * sizeof(Wide);
  }

  // Begins a new string on `line`, written in the source as `source` says
  // from byte `srcAt` on; what is appended next is its value.
  // NOTE: once for every string of a file: inlined into the extractors,
  // with what is rare (more room, a wide line or offset) out of line.
  [[gnu::always_inline]] void begin(std::int64_t line, StringSource source,
                                    std::size_t srcAt) {
    if (entries_.size() == entries_.capacity() || !wide_.empty() ||
        !fits(line, srcAt)) {
      beginRarely(line, source, srcAt);
      return;
    }
    entries_.push_back({values_.size(), static_cast<std::uint64_t>(source),
                        static_cast<std::int32_t>(line),
                        static_cast<std::uint32_t>(srcAt)});
  }
  // Begins a new string on `line` whose source is not known.
  void begin(std::int64_t line) { begin(line, StringSource::kNotKnown, 0); }

  // The buffer whose end is the last string: append to it, or cut it back
  // to a size it had since the last begin(). REQUIRES: size() > 0.
  std::string& tail() { return values_; }

  // Sets the line of string `i`. REQUIRES: i < size().
  void setLine(std::size_t i, std::int64_t line) {
    if (wide_.empty() && fits(line, 0)) {
      entries_[i].line = static_cast<std::int32_t>(line);
      return;
    }
    widen();
    wide_[i].line = line;
  }

  // The number of strings.
  std::size_t size() const { return entries_.size(); }
  // The line of string `i`. REQUIRES: i < size().
  std::int64_t line(std::size_t i) const {
    return wide_.empty() ? entries_[i].line : wide_[i].line;
  }
  // The value of string `i`, valid until the next change.
  // REQUIRES: i < size().
  std::string_view s(std::size_t i) const {
    const std::size_t begin = entries_[i].begin;
    const std::size_t end =
        i + 1 < entries_.size() ? entries_[i + 1].begin : values_.size();
    return std::string_view(values_).substr(begin, end - begin);
  }
  // How string `i` is written in the source, and the byte where it begins
  // there. REQUIRES: i < size().
  StringSource source(std::size_t i) const {
    return static_cast<StringSource>(entries_[i].source);
  }
  std::size_t srcAt(std::size_t i) const {
    return wide_.empty() ? entries_[i].srcAt : wide_[i].srcAt;
  }

 private:
  // NOTE: a file may hold millions of short strings, each kept while the
  // file is searched: an entry takes two words. A line or an offset that
  // does not fit in one (a file of gigabytes) moves the lines and offsets
  // of all the file's strings to wide_.
  struct Entry {
    std::uint64_t begin : 62;  // the value's first byte in values_
    std::uint64_t source : 2;  // a StringSource
    std::int32_t line;         // while wide_ is empty
    std::uint32_t srcAt;       // while wide_ is empty
  };
  struct Wide {
    std::int64_t line;
    std::size_t srcAt;
  };

  [[gnu::noinline]] void beginRarely(std::int64_t line, StringSource source,
                                     std::size_t srcAt) {
    entries_.push_back({values_.size(), static_cast<std::uint64_t>(source),
                        static_cast<std::int32_t>(line),
                        static_cast<std::uint32_t>(srcAt)});
    if (wide_.empty() && fits(line, srcAt)) return;
    widen();
    wide_.back() = {line, srcAt};
  }
  static bool fits(std::int64_t line, std::size_t srcAt) {
    // INT32_MIN <= line <= INT32_MAX and srcAt <= UINT32_MAX, in one test.
    const std::uint64_t shifted =
        static_cast<std::uint64_t>(line) + (std::uint64_t{1} << 31);
    return ((shifted | srcAt) >> 32) == 0;
  }
  // Gives each string that has no line and offset in wide_ those of its
  // entry there.
  void widen() {
    for (std::size_t i = wide_.size(); i < entries_.size(); ++i) {
      wide_.push_back({entries_[i].line, entries_[i].srcAt});
    }
  }

  std::string values_;
  std::vector<Entry> entries_;
  std::vector<Wide> wide_;  // each string's line and offset, or none
};

// An extractor: stores the strings of the file whose bytes are `src` in
// `out` (which it does not clear first), in the order in which they stand,
// and returns the file's fault, if any. `rel` names the file in what the
// extractor reports. Strings may come together with a fault; a caller that
// sees the fault does not use them.
using Extractor = Error (*)(std::string_view src, std::string_view rel,
                            FileTexts& out);

}  // namespace words

#endif  // WORDS_EXTRACT_TEXT_H_
