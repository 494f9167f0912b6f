// A tokenizer for Go source text, by the lexical rules of the Go language:
// identifiers and keywords, operators, number, rune and string literals, and
// the semicolons that the language inserts at line ends. Comments are
// skipped (line directives in them are recorded in the position table), and
// every lexical fault goes to an error handler while the scan goes on to the
// end of the input. Turning a literal into its value is unquote.h's job;
// the grammar above tokens is nobody's here.
#ifndef WORDS_LANG_GO_SCANNER_H_
#define WORDS_LANG_GO_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

  // How many faults were reported so far.
  int errorCount() const { return errorCount_; }

 private:
  static constexpr std::int32_t kEofChar = -1;

  // The only step that advances: moves to the next character, records a
  // new line after a line feed, and complains about a NUL byte, a byte of
  // invalid UTF-8 and a byte order mark after the start, wherever they are.
  void next();
  // Returns true iff the byte after the current character is `c`.
  bool peekIs(char c) const;
  // Reports a fault at byte `offset`, resolved with the directives so far.
  void error(std::size_t offset, std::string message);

  void skipWhitespace();
  GoTokenKind scanIdentifier();
  struct NumberScan;
  int scanDigits(int base, std::size_t* invalidAt);
  void scanMantissa(NumberScan& n);
  void scanExponent(NumberScan& n);
  GoTokenKind scanNumber();
  void scanString(std::size_t start);
  std::string_view scanRawString(std::size_t start);
  void scanRune(std::size_t start);
  bool scanEscape(char32_t quote);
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
  bool chInvalid_ = false;      // ch_ stands for a byte of invalid UTF-8
  std::size_t offset_ = 0;      // where ch_ begins
  std::size_t readOffset_ = 0;  // where the character after ch_ begins
  std::size_t lineOffset_ = 0;  // where the current line begins
  bool insertSemi_ = false;     // a line end here would insert a semicolon
  std::string rawLit_;          // a raw literal without its carriage returns

  // faults
  int errorCount_ = 0;
};

// Returns the spelling of an operator, delimiter or keyword kind ("+",
// "break"), or a name for the others ("EOF", "IDENT", "STRING").
std::string_view tokenText(GoTokenKind kind);

}  // namespace words

#endif  // WORDS_LANG_GO_SCANNER_H_
