// The extractor of the string literals of a TypeScript or JavaScript file:
// one hand-written pass over the bytes that knows comments, the three quote
// forms, backslash escapes, the interpolations of backquoted literals (only
// to blank them out) and the joining of literals with "+". It is not a
// parser of the language: every other construct is ignored, so a quote in a
// regular-expression literal opens a literal, and catalogues rely on that.
// Finding words in the values is left to the matchers.
#include "extract/script_strings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/script_code.h"
#include "lang/cursor.h"
#include "platform/bytes.h"

namespace words {

namespace {

// Where the bytes that a literal takes as they stand end: at its quote, a
// backslash, a line feed and, in a backquoted literal, a "$" that may open
// an interpolation. Most bytes of a literal are such bytes.
std::size_t ordinaryEnd(std::string_view src, std::size_t from, char quote) {
  switch (quote) {
    case '\'':
      return findFirstOf<'\'', '\\', '\n'>(src, from);
    case '"':
      return findFirstOf<'"', '\\', '\n'>(src, from);
    default:
      return findFirstOf<'`', '\\', '\n', '$'>(src, from);
  }
}

std::int64_t countLineFeeds(std::string_view s) {
  return static_cast<std::int64_t>(countByte(s, '\n'));
}

// Where the scan of a whole file puts its strings: in its FileTexts, each
// with where it begins. Their pieces are not kept: the few strings with
// findings are read again for them.
class IntoTexts {
 public:
  explicit IntoTexts(FileTexts& out) : out_(out) {}

  // Begins a string whose opening quote is at `quote`; returns false when
  // the scan is to stop instead.
  bool begin(std::int64_t line, std::size_t quote) {
    out_.begin(line, StringSource::kScriptLiterals, quote);
    return true;
  }
  void mark(PieceForm /*form*/, std::size_t /*srcAt*/,
            std::size_t /*width*/ = 0) {}
  // Sets the width of the piece marked last.
  void setLastWidth(std::size_t /*width*/) {}
  // The buffer whose end is the string's value.
  std::string& value() { return out_.tail(); }
  // Whether the scan is to stop.
  static constexpr bool done() { return false; }

 private:
  FileTexts& out_;
};

// Where the scan of one string read again puts it: its value and its
// pieces, up to where the next string begins.
class IntoPieces {
 public:
  IntoPieces(std::string& value, std::vector<Piece>& pieces)
      : value_(value), pieces_(pieces) {}

  bool begin(std::int64_t /*line*/, std::size_t /*quote*/) {
    done_ = begun_;
    begun_ = true;
    return !done_;
  }
  void mark(PieceForm form, std::size_t srcAt, std::size_t width = 0) {
    pieces_.push_back({value_.size(), srcAt, width, form});
  }
  void setLastWidth(std::size_t width) { pieces_.back().width = width; }
  std::string& value() { return value_; }
  bool done() const { return done_; }

 private:
  std::string& value_;
  std::vector<Piece>& pieces_;
  bool begun_ = false;
  bool done_ = false;
};

// The scan of a file from byte `from` on, its strings handed to an IntoTexts
// or an IntoPieces. The two flags decide whether the next literal is
// appended to the last record: `lastWasString_` holds from the end of a
// literal until a byte other than a blank, a line feed, a comment or a "+",
// and `joining_` holds from a "+" met while it does until the next literal.
// From a literal's opening quote, the scan meets what the scan of the whole
// file met there: the flags only join literals to the one before.
template <class Out>
class ScriptScanner {
 public:
  ScriptScanner(std::string_view src, std::size_t from, Out& out)
      : src_(src), cur_(src), out_(out) {
    cur_.skip(from);
  }

  void scan() {
    while (!cur_.atEnd() && !out_.done()) step();
  }

 private:
  // Applies the first rule that fits at the position and consumes what it
  // covers. Only "/" and "+" fit more than one rule, depending on the byte
  // that follows or on the literal before.
  void step() {
    const char c = cur_.peek();
    switch (c) {
      case '/':
        if (cur_.nextIs("//")) {
          // The line feed that ends the comment is counted by the next step.
          cur_.consumeUntil("\n");
        } else if (cur_.nextIs("/*")) {
          skipBlockComment();
        } else {
          separate();  // a "/" that opens no comment
          cur_.skip(1);
        }
        return;
      case '\'':
      case '"':
      case '`':
        readLiteral(c);
        return;
      case '+':
        if (lastWasString_) {
          joining_ = true;
        } else {
          separate();  // a "+" with no literal before it joins nothing
        }
        cur_.skip(1);
        return;
      default:
        skipCode();
        return;
    }
  }

  // Skips names, numbers, blanks, line feeds and every other byte without a
  // rule of its own (a form feed, a byte of a multi-byte character), up to
  // the next byte that has one: most bytes of a script. Any of them but a
  // blank or a line feed ends a chain.
  void skipCode() {
    const ScriptCode code = scriptCode(src_, cur_.pos());
    cur_.consumeTo(code.end);
    line_ += static_cast<std::int64_t>(code.lineFeeds);
    if (!code.onlyBlanks) separate();
  }

  // Ends any chain of joined literals at a byte outside literals that is
  // not a blank, a line feed, part of a comment or a "+" that joins.
  void separate() {
    lastWasString_ = false;
    joining_ = false;
  }

  // Skips a block comment. Its end is the first "*/" after the opening
  // "/*", so "/*/" opens a comment and does not close it.
  void skipBlockComment() {
    cur_.skip(2);
    line_ += countLineFeeds(cur_.consumeUntil("*/"));
    cur_.skip(2);
  }

  // Reads the literal that `quote`, the byte at the position, opens and
  // files it: appended to the last record when a "+" joins it to the
  // literal before, else as a new record on the line of its opening quote.
  // A literal left open at the end of the file is filed like any other.
  void readLiteral(char quote) {
    if (!(lastWasString_ && joining_ && strings_ > 0)) {
      if (!out_.begin(line_, cur_.pos())) return;
      ++strings_;
    }
    cur_.skip(1);
    out_.mark(PieceForm::kAsWritten, cur_.pos());
    readValue(quote, out_.value());
    joining_ = false;
    lastWasString_ = true;
  }

  // Appends the bytes of the literal up to its end to `value` and consumes
  // them with the byte that ended it. No escape is decoded: a backslash
  // only makes the byte after it ordinary text.
  void readValue(char quote, std::string& value) {
    const bool backquoted = quote == '`';
    while (!cur_.atEnd()) {
      value += cur_.consumeTo(ordinaryEnd(src_, cur_.pos(), quote));
      if (cur_.atEnd()) return;
      const char c = cur_.peek();
      cur_.skip(1);
      if (c == '\\') {
        if (cur_.atEnd()) {
          value += c;  // a backslash that ends the file is a plain byte
          return;
        }
        const char taken = cur_.peek();
        out_.mark(PieceForm::kOneUnit, cur_.pos() - 1, 2);
        cur_.skip(1);
        if (taken == '\n') ++line_;
        value += taken;
        out_.mark(PieceForm::kAsWritten, cur_.pos());
      } else if (c == '\n') {
        ++line_;
        if (!backquoted) return;  // a quoted literal ends with its line
        value += c;
      } else if (c == quote) {
        return;
      } else if (c == '$' && cur_.nextIs("{")) {
        const std::size_t dollar = cur_.pos() - 1;
        cur_.skip(1);
        out_.mark(PieceForm::kOneUnit, dollar);
        value += ' ';  // one blank stands for the whole interpolation
        skipInterpolation(value);
        out_.setLastWidth(cur_.pos() - dollar);
        out_.mark(PieceForm::kAsWritten, cur_.pos());
      } else {
        value += c;  // a "$" that opens no interpolation
      }
    }
  }

  // Skips an interpolation whose "${" has been consumed, up to and with the
  // "}" that brings the brace depth back to 0. Braces are counted without
  // regard to quotes, and only the line feeds go into `value`. An
  // interpolation that never closes runs to the end of the file.
  void skipInterpolation(std::string& value) {
    std::int64_t depth = 1;
    while (!cur_.atEnd()) {
      cur_.consumeTo(findFirstOf<'{', '}', '\n'>(src_, cur_.pos()));
      if (cur_.atEnd()) return;
      const char c = cur_.peek();
      cur_.skip(1);
      if (c == '\n') {
        ++line_;
        value += '\n';
      } else if (c == '{') {
        ++depth;
      } else if (--depth == 0) {
        return;
      }
    }
  }

  std::string_view src_;
  Cursor cur_;
  Out& out_;
  std::size_t strings_ = 0;  // strings of this file begun in out_
  std::int64_t line_ = 1;
  bool lastWasString_ = false;
  bool joining_ = false;
};

}  // namespace

Error scriptStrings(std::string_view src, std::string_view /*rel*/,
                    FileTexts& out) {
  IntoTexts into(out);
  ScriptScanner<IntoTexts>(src, 0, into).scan();
  return {};
}

void scriptPieces(std::string_view src, std::size_t at, std::string& value,
                  std::vector<Piece>& pieces) {
  value.clear();
  pieces.clear();
  IntoPieces into(value, pieces);
  ScriptScanner<IntoPieces>(src, at, into).scan();
}

}  // namespace words
