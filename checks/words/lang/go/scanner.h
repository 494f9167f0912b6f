// A tokenizer for Go source text, by the lexical rules of the Go language:
// identifiers and keywords, operators, number, rune and string literals, and
// the semicolons that the language inserts at line ends. Comments are
// skipped (line directives in them are recorded in the position table), and
// every lexical fault goes to an error handler while the scan goes on to the
// end of the input. A string literal's value is made while it is scanned;
// the grammar above tokens is nobody's here.
#ifndef WORDS_LANG_GO_SCANNER_H_
#define WORDS_LANG_GO_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lang/go/byte_classes.h"
#include "lang/go/byte_runs.h"
#include "lang/go/position.h"

namespace words {

// The kinds of tokens. Each operator, delimiter and keyword is a kind of
// its own, so `+` is distinct from `+=` and `++`.
enum class GoTokenKind {
  kEof,
  kIllegal,  // a character that begins no token; complained about
  // literals and names
  kIdent,
  kInt,
  kFloat,
  kImag,
  kChar,
  kString,  // interpreted ("…") and raw (`…`)
  // operators and delimiters
  kAdd,           // +
  kSub,           // -
  kMul,           // *
  kQuo,           // /
  kRem,           // %
  kAnd,           // &
  kOr,            // |
  kXor,           // ^
  kShl,           // <<
  kShr,           // >>
  kAndNot,        // &^
  kAddAssign,     // +=
  kSubAssign,     // -=
  kMulAssign,     // *=
  kQuoAssign,     // /=
  kRemAssign,     // %=
  kAndAssign,     // &=
  kOrAssign,      // |=
  kXorAssign,     // ^=
  kShlAssign,     // <<=
  kShrAssign,     // >>=
  kAndNotAssign,  // &^=
  kLogicalAnd,    // &&
  kLogicalOr,     // ||
  kArrow,         // <-
  kInc,           // ++
  kDec,           // --
  kEql,           // ==
  kLss,           // <
  kGtr,           // >
  kAssign,        // =
  kNot,           // !
  kTilde,         // ~
  kNeq,           // !=
  kLeq,           // <=
  kGeq,           // >=
  kDefine,        // :=
  kEllipsis,      // ...
  kLparen,        // (
  kLbrack,        // [
  kLbrace,        // {
  kComma,         // ,
  kPeriod,        // .
  kRparen,        // )
  kRbrack,        // ]
  kRbrace,        // }
  kSemicolon,     // ; as written, or inserted at a line end ("\n")
  kColon,         // :
  // keywords
  kBreak,
  kCase,
  kChan,
  kConst,
  kContinue,
  kDefault,
  kDefer,
  kElse,
  kFallthrough,
  kFor,
  kFunc,
  kGo,
  kGoto,
  kIf,
  kImport,
  kInterface,
  kMap,
  kPackage,
  kRange,
  kReturn,
  kSelect,
  kStruct,
  kSwitch,
  kType,
  kVar,
};

// One token. `pos` is its first byte's position in the table; `lit` is the
// token as written (a string literal with its quotes, a raw one without its
// carriage returns; "\n" for an inserted semicolon, "" at the end of input).
// `lit` points into the source or into the scanner, and is valid until the
// next call of scan().
struct GoToken {
  std::int64_t pos = 0;
  GoTokenKind kind = GoTokenKind::kEof;
  std::string_view lit;
};

// Called for each lexical fault with its resolved position and a message.
using GoErrorHandler =
    std::function<void(const GoPosition& pos, std::string_view message)>;

// Scans one file's bytes into tokens. Comments are never returned, and a
// semicolon is inserted at a line end, at a block comment that holds a line
// break and at the end of input, after an identifier, a literal, one of the
// keywords break, continue, fallthrough and return, or one of ++ -- ) ] }.
// A byte order mark is skipped at the very start only. Positions count
// bytes from the start of the file, the byte order mark included.
class GoScanner {
 public:
  // Starts a scan of `src`, the bytes of `file`, reporting faults to
  // `onError` (which may be empty). `file` records the lines and line
  // directives found.
  // REQUIRES: src.size() == file.size(); file and src outlive the scanner.
  GoScanner(GoFile& file, std::string_view src, GoErrorHandler onError);

  // Returns the next token; after the end of input, kEof again and again.
  // Every call makes progress, whatever the bytes.
  GoToken scan();

  // Returns the next token that is a string literal, a `+` or the end of
  // input, as scan() would, after scanning the tokens before it; sets
  // `skipped` to true iff there were any. For a reader of the strings, for
  // whom all other tokens are alike.
  GoToken scanStringOrAdd(bool& skipped);

  // Returns true iff the string literal that scan() or scanStringOrAdd()
  // returned last has a value, and sets `value` to it: what
  // appendUnquoted() makes of the token's text, made while it was scanned.
  // A literal without one was complained about. `value` is valid until the
  // next call of scan(). REQUIRES: the last token was a string literal.
  bool stringValue(std::string_view& value) const {
    value = stringValue_;
    return stringValueOk_;
  }

  // How many faults were reported so far.
  int errorCount() const { return errorCount_; }

 private:
  static constexpr std::int32_t kEofChar = -1;
  // What a byte of invalid UTF-8 reads as: U+FFFD.
  static constexpr std::int32_t kInvalidChar = 0xFFFD;

  // The step that advances: moves to the next character, records a new line
  // after a line feed, and complains about a NUL byte, a byte of invalid
  // UTF-8 and a byte order mark after the start, wherever they are. Every
  // move goes through it or through moveTo() and skipRun(), which do the
  // same over characters that need none of it.
  [[gnu::always_inline]] void next() {
    if (ch_ == '\n') file_->addLine(readOffset_);
    moveTo(readOffset_);
  }
  // Makes the character at `at` the current one, as next() would coming
  // from the character before it. Plain ASCII is read here, everything else
  // in readOther(). REQUIRES: the characters after the current one up to
  // `at` are ASCII or valid UTF-8, none a NUL or a byte order mark, and
  // their line feeds recorded.
  [[gnu::always_inline]] void moveTo(std::size_t at) {
    offset_ = at;
    if (at < src_.size()) {
      const auto b = static_cast<unsigned char>(src_[at]);
      if (b != 0 && b < 0x80) {
        ch_ = b;
        readOffset_ = at + 1;
        return;
      }
    }
    readOffset_ = at;
    readOther();
  }
  // moveTo() at the end of input, a NUL byte or a byte beyond ASCII.
  void readOther();
  // Does what next() would do while the current character is of one of
  // the byte classes `kClasses` (byte_classes.h): moves to the first
  // character after the run that is of none of them. A run holds no line
  // feed and nothing to complain about, so it is passed over in one go.
  template <std::uint8_t kClasses>
  [[gnu::always_inline]] void skipRun() {
    if (isOfClass(ch_, kClasses)) moveTo(goRunEnd<kClasses>(src_, readOffset_));
  }
  // Does what next() would do while the current character is no line feed
  // and the characters after it are beyond ASCII, valid and no byte order
  // mark: moves past them in one go.
  [[gnu::always_inline]] void skipBeyondAscii() {
    moveTo(goUtf8RunEnd(src_, readOffset_));
  }
  // Returns true iff `c` is an ASCII character of one of `classes`.
  static bool isOfClass(std::int32_t c, std::uint8_t classes) {
    return static_cast<std::uint32_t>(c) < 0x80 &&
           (kGoByteClasses[static_cast<std::size_t>(c)] & classes) != 0;
  }
  // Returns true iff the current character stands for a byte of invalid
  // UTF-8: U+FFFD, one byte long (a U+FFFD as written takes three).
  bool chInvalid() const {
    return ch_ == kInvalidChar && readOffset_ - offset_ == 1;
  }
  // Returns true iff the byte after the current character is `c`.
  bool peekIs(char c) const;
  // Reports a fault at byte `offset`, resolved with the directives so far.
  void error(std::size_t offset, std::string message);

  // Returns the bytes from `start` up to the current character.
  std::string_view since(std::size_t start) const {
    return std::string_view(src_.data() + start, offset_ - start);
  }
  // Moves over the code that begins at the current character, which
  // begins a token or the blanks before one, as scanning its tokens would,
  // as far as it holds only plain code with the numbers that cannot be at
  // fault (byte_runs.h), divisions and line comments of ASCII that are no
  // line directive; returns true iff it held a token (an inserted
  // semicolon included). For a reader of strings, who asks for no token in
  // it; after a token, insertSemi_ is left false.
  [[gnu::always_inline]] inline bool skipPlainCode();
  // Moves past blanks, and past line feeds that insert no semicolon.
  [[gnu::always_inline]] void skipWhitespace() {
    for (;;) {
      skipRun<kGoBlankByte>();
      if (ch_ != '\n' || insertSemi_) return;
      next();
    }
  }
  // What scan() does, for scan() and scanStringOrAdd() alike.
  [[gnu::always_inline]] inline GoToken scanToken();
  // The token of `kind` from `start` up to the current character; a line
  // end after it inserts a semicolon when `kind` ends a statement.
  [[gnu::always_inline]] inline GoToken token(std::size_t start,
                                              GoTokenKind kind);
  // scan() for all but the most common tokens.
  GoToken scanOther();
  // Returns the kind of the name that began at `start`, whose ASCII
  // letters and digits are behind: moves past the rest of it.
  GoTokenKind scanIdentifier(std::size_t start);
  struct NumberScan;
  int scanDigits(int base, std::size_t* invalidAt);
  void scanMantissa(NumberScan& n);
  void scanExponent(NumberScan& n);
  GoTokenKind scanNumber();
  void scanString(std::size_t start);
  std::string_view scanRawString(std::size_t start);
  void scanRune(std::size_t start);
  // Scans the escape after a backslash in a literal in `quote`s and
  // appends its value to `value` unless that is null; returns false, having
  // complained, when it is none.
  bool scanEscape(char32_t quote, std::string* value);
  bool scanEscapeDigits(int digits, int base, std::uint32_t& value);
  // Skips the comment whose "/" is at `start`, recording a line directive
  // in it; returns true iff it is a block comment that holds a line feed.
  bool skipComment(std::size_t start);
  void lineDirective(std::size_t textStart, std::size_t textEnd,
                     std::size_t effectAt);
  GoTokenKind scanOperator(std::int32_t c);
  void illegal(std::size_t start, std::int32_t c, bool invalidByte);
  // "U+0040 '@'", or "U+0000" for a character that is not printable.
  static std::string describeChar(std::int32_t c);

  // immutable input
  GoFile* file_;
  std::string_view src_;
  GoErrorHandler onError_;

  // scanning state
  std::int32_t ch_ = ' ';       // the current character, or kEofChar
  std::size_t offset_ = 0;      // where ch_ begins
  std::size_t readOffset_ = 0;  // where the character after ch_ begins
  bool insertSemi_ = false;     // a line end here would insert a semicolon
  std::string rawLit_;          // a raw literal without its carriage returns
  // the value of the last string literal: in the source, in rawLit_ or in
  // value_, which holds one with escapes
  std::string_view stringValue_;
  bool stringValueOk_ = false;
  std::string value_;

  // faults
  int errorCount_ = 0;
};

}  // namespace words

#endif  // WORDS_LANG_GO_SCANNER_H_
