// Positions in Go source text: a table of files, each with the offsets at
// which its lines begin and the line directives recorded in it, and the
// resolution of a position to file, line and column. The tokenizer fills a
// file's lines and directives as it scans; positions are resolved only when
// someone asks, so a directive changes how later positions read, never the
// offsets themselves. Reading a directive's text is here too; where the
// comments stand is the tokenizer's business.
#ifndef WORDS_LANG_GO_POSITION_H_
#define WORDS_LANG_GO_POSITION_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace words {

// A resolved position. An empty `file` means no file name, a `line` of 0 no
// line, a `column` of 0 no column.
struct GoPosition {
  std::string file;
  std::int64_t line = 0;
  std::int64_t column = 0;

  // Returns "FILE:LINE:COL", "FILE:LINE" without a column, "LINE:COL" or
  // "LINE" without a file name, "FILE" without a line, and "-" with neither
  // file nor line.
  std::string text() const;

  bool operator==(const GoPosition&) const = default;
};

// One file of a position table: its name, its base (the position of its
// first byte) and size, the offsets where its lines begin, and the
// overrides that line directives put in.
class GoFile {
 public:
  // REQUIRES: base >= 1.
  GoFile(std::string name, std::int64_t base, std::size_t size);

  const std::string& name() const { return name_; }
  std::int64_t base() const { return base_; }
  std::size_t size() const { return size_; }

  // Returns the position of byte `offset` (base + offset).
  // REQUIRES: offset <= size().
  std::int64_t pos(std::size_t offset) const {
    return base_ + static_cast<std::int64_t>(offset);
  }

  // Records that a new line begins at `offset`. Offsets must come in
  // ascending order; one not above the last line's start is ignored.
  void addLine(std::size_t offset) {
    if (offset > lines_[lineCount_ - 1] && offset <= size_) {
      if (lineCount_ == lineRoom_) growLines(lineCount_ + 1);
      lines_[lineCount_++] = offset;
    }
  }

  // Records, as addLine() would one by one, the lines that begin after the
  // line feeds marked in `lineFeeds`: bit i stands for byte `base + i`.
  // Those after the last line's start and within the file are stored all
  // in one go, without a check per line.
  void addLineFeeds(std::size_t base, std::uint64_t lineFeeds) {
    if (lineFeeds == 0) return;
    if (base < lines_[lineCount_ - 1] || base + 64 > size_) {
      for (; lineFeeds != 0; lineFeeds &= lineFeeds - 1) {
        addLine(base + static_cast<std::size_t>(std::countr_zero(lineFeeds)) +
                1);
      }
      return;
    }
    if (lineRoom_ - lineCount_ < 64) growLines(lineCount_ + 64);
    std::size_t* out = lines_.get() + lineCount_;
    lineCount_ += static_cast<std::size_t>(std::popcount(lineFeeds));
    for (; lineFeeds != 0; lineFeeds &= lineFeeds - 1) {
      *out++ = base + static_cast<std::size_t>(std::countr_zero(lineFeeds)) + 1;
    }
  }

  // Records a line directive that takes effect at `offset`: from there on,
  // positions resolve to file `file` (empty: no file name) and, counting on
  // from `offset`'s line, lines from `line`; with a `column` above 0 the
  // rest of `offset`'s line counts columns on from `column`, and later lines
  // have their ordinary columns; with a `column` of 0 positions have no
  // column. Directives must come in ascending order of offsets; a later one
  // at the same offset replaces the earlier.
  void addLineInfo(std::size_t offset, std::string file, std::int64_t line,
                   std::int64_t column);

  // Returns byte `offset` resolved, line directives applied.
  // REQUIRES: offset <= size().
  GoPosition position(std::size_t offset) const;

  // Returns the line of byte `offset`, line directives applied: what
  // position(offset).line gives, without making the rest.
  // REQUIRES: offset <= size().
  std::int64_t line(std::size_t offset) const {
    // Mostly asked of the line just begun, in a file without directives.
    if (infos_.empty() && offset >= lines_[lineCount_ - 1]) {
      return static_cast<std::int64_t>(lineCount_);
    }
    return directedLine(offset);
  }

 private:
  struct LineInfo {
    std::size_t offset;
    std::string file;
    std::int64_t line;
    std::int64_t column;
  };

  // Makes room for at least `lines` lines, twice as many as there is room
  // for now at least.
  void growLines(std::size_t lines);
  // line() for an offset before the last line or with directives.
  std::int64_t directedLine(std::size_t offset) const;
  // Returns the index of the line that holds `offset` (0 for the first).
  std::size_t lineIndex(std::size_t offset) const;
  // Returns the directive in force at `offset`, or nullptr.
  const LineInfo* lineInfo(std::size_t offset) const;

  // immutable
  std::string name_;
  std::int64_t base_;
  std::size_t size_;
  // filled while scanning
  // the offsets where lines begin, [0] == 0: lineCount_ of them, in room
  // for lineRoom_
  std::unique_ptr<std::size_t[]> lines_;
  std::size_t lineCount_ = 1;
  std::size_t lineRoom_ = 0;
  std::vector<LineInfo> infos_;  // line directives by ascending offset
};

// A table of files, each given a range of positions of its own: the first
// file's first byte has position 1, and 0 stands for no position.
class GoPositionTable {
 public:
  // Adds the file `name` of `size` bytes after the files already there and
  // returns it; it lives as long as the table.
  GoFile& addFile(std::string name, std::size_t size);

  // Returns `pos` resolved in the file whose range holds it, or an empty
  // position (printed "-") when no file does.
  GoPosition position(std::int64_t pos) const;

 private:
  std::vector<std::unique_ptr<GoFile>> files_;
  std::int64_t nextBase_ = 1;
};

// What a comment's text says as a line directive.
struct GoLineDirective {
  enum class Kind {
    kNone,     // no directive: the text names no line
    kValid,    // `file`, `line` and `column` hold the directive
    kInvalid,  // `message` is the complaint, at byte `errorAt` of the text
  };
  Kind kind = Kind::kNone;
  std::string_view file;    // as written, blanks and colons included
  std::int64_t line = 0;    // 1 to 2^30
  std::int64_t column = 0;  // 1 to 2^30, or 0 when not given
  std::size_t errorAt = 0;
  std::string message;
};

// Reads `text`, a comment's text after its "//" or "/*" (without a closing
// "*/" or a carriage return at its end), as a line directive. It is one only
// when it begins with "line " and holds a colon. It is read from the back:
// after the last colon stands the line, or, when the text before that colon
// ends in a colon and a number too, the two are line and column; the file
// name is everything before. A number is decimal digits only, fitting in 64
// unsigned bits; one that is no number, 0 or above 2^30 makes the directive
// invalid ("invalid line number: REST", "invalid column number: N").
// Example: parseLineDirective("line gen.y:10:5") gives gen.y, 10, 5.
GoLineDirective parseLineDirective(std::string_view text);

}  // namespace words

#endif  // WORDS_LANG_GO_POSITION_H_
