// The Go tokenizer's core: reading characters (the one place that advances
// and counts lines, and that complains about NUL bytes, invalid UTF-8 and a
// late byte order mark), the token switch, operators, comments and line
// directives. Literals are scanned in scanner_literals.cc.
#include "lang/go/scanner.h"

#include <array>
#include <iterator>

#include "platform/ascii.h"
#include "platform/path.h"
#include "platform/unicode.h"

namespace words {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

constexpr std::string_view kTokenText[] = {
    "EOF",      "ILLEGAL", "IDENT", "INT",    "FLOAT",       "IMAG",
    "CHAR",     "STRING",  "+",     "-",      "*",           "/",
    "%",        "&",       "|",     "^",      "<<",          ">>",
    "&^",       "+=",      "-=",    "*=",     "/=",          "%=",
    "&=",       "|=",      "^=",    "<<=",    ">>=",         "&^=",
    "&&",       "||",      "<-",    "++",     "--",          "==",
    "<",        ">",       "=",     "!",      "~",           "!=",
    "<=",       ">=",      ":=",    "...",    "(",           "[",
    "{",        ",",       ".",     ")",      "]",           "}",
    ";",        ":",       "break", "case",   "chan",        "const",
    "continue", "default", "defer", "else",   "fallthrough", "for",
    "func",     "go",      "goto",  "if",     "import",      "interface",
    "map",      "package", "range", "return", "select",      "struct",
    "switch",   "type",    "var"};
static_assert(std::size(kTokenText) ==
              static_cast<std::size_t>(GoTokenKind::kVar) + 1);

constexpr auto kFirstKeyword = static_cast<std::size_t>(GoTokenKind::kBreak);

// Where a name of two bytes or more would stand in kKeywordSlots; no two
// keywords share a slot.
constexpr std::size_t keywordSlot(std::string_view name) {
  return (static_cast<unsigned char>(name[0]) +
          4 * static_cast<std::size_t>(static_cast<unsigned char>(name[1])) +
          6 * name.size()) %
         64;
}

// The keyword of each slot; kIdent where there is none.
constexpr std::array<GoTokenKind, 64> kKeywordSlots = [] {
  std::array<GoTokenKind, 64> slots{};
  slots.fill(GoTokenKind::kIdent);
  for (std::size_t k = kFirstKeyword; k < std::size(kTokenText); ++k) {
    slots[keywordSlot(kTokenText[k])] = static_cast<GoTokenKind>(k);
  }
  return slots;
}();
static_assert(
    [] {
      std::size_t filled = 0;
      for (const GoTokenKind kind : kKeywordSlots) {
        filled += kind != GoTokenKind::kIdent ? 1 : 0;
      }
      return filled == std::size(kTokenText) - kFirstKeyword;
    }(),
    "two keywords share a slot");

[[gnu::always_inline]] inline GoTokenKind keywordKind(std::string_view name) {
  // Keywords are 2 to 11 lower-case letters from b to v.
  if (name.size() < 2 || name.size() > 11 || name[0] < 'b' || name[0] > 'v') {
    return GoTokenKind::kIdent;
  }
  const GoTokenKind kind = kKeywordSlots[keywordSlot(name)];
  if (kind == GoTokenKind::kIdent) return kind;
  const std::string_view keyword = kTokenText[static_cast<std::size_t>(kind)];
  if (keyword.size() != name.size()) return GoTokenKind::kIdent;
  // By hand: a call of memcmp costs more than these few bytes.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (keyword[i] != name[i]) return GoTokenKind::kIdent;
  }
  return kind;
}

bool isLetterChar(std::int32_t c) {
  if (c < 0x80) {
    return c >= 0 &&
           (kGoByteClasses[static_cast<std::size_t>(c)] & kGoLetterByte) != 0;
  }
  return isLetter(static_cast<char32_t>(c));
}

bool isDigitChar(std::int32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return isDigit(static_cast<char32_t>(c));
}

// The tokens of one character that no other character extends, by their
// character; kIllegal for the others.
constexpr std::array<GoTokenKind, 128> kDelimiterOf = [] {
  std::array<GoTokenKind, 128> kinds{};
  kinds.fill(GoTokenKind::kIllegal);
  kinds['('] = GoTokenKind::kLparen;
  kinds[')'] = GoTokenKind::kRparen;
  kinds['['] = GoTokenKind::kLbrack;
  kinds[']'] = GoTokenKind::kRbrack;
  kinds['{'] = GoTokenKind::kLbrace;
  kinds['}'] = GoTokenKind::kRbrace;
  kinds[','] = GoTokenKind::kComma;
  kinds[';'] = GoTokenKind::kSemicolon;
  kinds['~'] = GoTokenKind::kTilde;
  return kinds;
}();

// The characters that begin an operator of one to three characters. A '/'
// may begin a comment and is not among them.
constexpr std::array<bool, 128> kOperatorStart = [] {
  std::array<bool, 128> starts{};
  for (const char c : std::string_view("+-*%&|^<>=!:.")) {
    starts[static_cast<std::size_t>(c)] = true;
  }
  return starts;
}();

// A line end after one of these inserts a semicolon.
bool endsStatement(GoTokenKind kind) {
  switch (kind) {
    case GoTokenKind::kIdent:
    case GoTokenKind::kInt:
    case GoTokenKind::kFloat:
    case GoTokenKind::kImag:
    case GoTokenKind::kChar:
    case GoTokenKind::kString:
    case GoTokenKind::kBreak:
    case GoTokenKind::kContinue:
    case GoTokenKind::kFallthrough:
    case GoTokenKind::kReturn:
    case GoTokenKind::kInc:
    case GoTokenKind::kDec:
    case GoTokenKind::kRparen:
    case GoTokenKind::kRbrack:
    case GoTokenKind::kRbrace:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string_view tokenText(GoTokenKind kind) {
  return kTokenText[static_cast<std::size_t>(kind)];
}

std::string GoScanner::describeChar(std::int32_t c) {
  // By hand rather than with snprintf: a file of garbage has this said of
  // nearly every byte.
  const auto u = static_cast<std::uint32_t>(c);
  std::string s = "U+";
  int digits = 4;
  while (digits < 8 && (u >> (4 * digits)) != 0) ++digits;
  appendHex(s, u, digits, kUpperHex);
  if (isPrintable(static_cast<char32_t>(c))) {
    s += " '";
    appendRune(s, static_cast<char32_t>(c));
    s += '\'';
  }
  return s;
}

GoScanner::GoScanner(GoFile& file, std::string_view src, GoErrorHandler onError)
    : file_(&file), src_(src), onError_(std::move(onError)) {
  next();
  if (ch_ == kByteOrderMark) next();  // only at the very start
}

void GoScanner::readOther() {
  if (readOffset_ >= src_.size()) {
    ch_ = kEofChar;
    return;
  }
  const auto b = static_cast<unsigned char>(src_[readOffset_]);
  if (b < 0x80) {
    ch_ = b;
    ++readOffset_;
    if (b == 0) error(offset_, "illegal NUL byte");
    return;
  }
  const Decoded d = decodeRune(src_, readOffset_);
  ch_ = static_cast<std::int32_t>(d.rune);
  readOffset_ += static_cast<std::size_t>(d.size);
  if (!d.valid) {
    error(offset_, "invalid UTF-8 encoding");
  } else if (d.rune == kByteOrderMark && offset_ > 0) {
    error(offset_, "byte order mark not at the start");
  }
}

bool GoScanner::peekIs(char c) const {
  return readOffset_ < src_.size() && src_[readOffset_] == c;
}

void GoScanner::error(std::size_t offset, std::string message) {
  ++errorCount_;
  if (onError_) onError_(file_->position(offset), message);
}

inline GoToken GoScanner::token(std::size_t start, GoTokenKind kind) {
  insertSemi_ = endsStatement(kind);
  return {file_->pos(start), kind, since(start)};
}

GoTokenKind GoScanner::scanIdentifier(std::size_t start) {
  // A letter or digit beyond ASCII goes on with the name, and so does the
  // next run of ASCII ones.
  while (isLetterChar(ch_) || isDigitChar(ch_)) {
    next();
    skipRun<kGoLetterByte | kGoDigitByte>();
  }
  return keywordKind(since(start));
}

inline GoToken GoScanner::scanToken() {
  // Most tokens are names, delimiters and line ends; they are taken here,
  // where the scan costs least, and everything else in scanOther().
  skipWhitespace();
  const std::size_t start = offset_;
  const std::int32_t c = ch_;
  if (isOfClass(c, kGoLetterByte)) {
    skipRun<kGoLetterByte | kGoDigitByte>();
    if (ch_ >= 0x80) return token(start, scanIdentifier(start));
    return token(start, keywordKind(since(start)));
  }
  if (static_cast<std::uint32_t>(c) < 0x80) {
    const GoTokenKind kind = kDelimiterOf[static_cast<std::size_t>(c)];
    if (kind != GoTokenKind::kIllegal) {
      next();
      return token(start, kind);
    }
    if (c == '\n') {  // here only when it inserts a semicolon
      next();
      insertSemi_ = false;
      return {file_->pos(start), GoTokenKind::kSemicolon, "\n"};
    }
    if (kOperatorStart[static_cast<std::size_t>(c)] &&
        !(c == '.' && readOffset_ < src_.size() &&
          isOfClass(src_[readOffset_], kGoDigitByte))) {
      next();
      return token(start, scanOperator(c));
    }
  }
  return scanOther();
}

GoToken GoScanner::scan() { return scanToken(); }

GoToken GoScanner::scanStringOrAdd(bool& skipped) {
  skipped = false;
  for (;;) {
    const GoToken tok = scanToken();
    if (tok.kind == GoTokenKind::kString || tok.kind == GoTokenKind::kAdd ||
        tok.kind == GoTokenKind::kEof) {
      return tok;
    }
    skipped = true;
  }
}

GoToken GoScanner::scanOther() {
  for (;;) {
    skipWhitespace();
    const std::size_t start = offset_;
    const std::int64_t pos = file_->pos(start);
    const std::int32_t c = ch_;
    GoTokenKind kind;
    if (isLetterChar(c)) {
      kind = scanIdentifier(start);
    } else if (isOfClass(c, kGoDigitByte) ||
               (c == '.' && readOffset_ < src_.size() &&
                isOfClass(src_[readOffset_], kGoDigitByte))) {
      kind = scanNumber();
    } else {
      const bool invalidByte = chInvalid();
      next();
      switch (c) {
        case kEofChar:
          if (insertSemi_) {
            insertSemi_ = false;
            return {pos, GoTokenKind::kSemicolon, "\n"};
          }
          return {pos, GoTokenKind::kEof, ""};
        case '\n':
          insertSemi_ = false;
          return {pos, GoTokenKind::kSemicolon, "\n"};
        case '"':
          kind = GoTokenKind::kString;
          scanString(start);
          break;
        case '`':
          // Its text lacks the carriage returns, so it is not the source's.
          insertSemi_ = true;
          return {pos, GoTokenKind::kString, scanRawString(start)};
        case '\'':
          kind = GoTokenKind::kChar;
          scanRune(start);
          break;
        case '/':
          if (ch_ == '/' || ch_ == '*') {
            if (skipComment(start) && insertSemi_) {
              insertSemi_ = false;
              return {pos, GoTokenKind::kSemicolon, "\n"};
            }
            continue;
          }
          [[fallthrough]];
        default:
          kind = scanOperator(c);
          if (kind == GoTokenKind::kIllegal) {
            illegal(start, c, invalidByte);
            // An illegal character leaves the line's end as it was.
            return {pos, kind, since(start)};
          }
      }
    }
    return token(start, kind);
  }
}

void GoScanner::illegal(std::size_t start, std::int32_t c, bool invalidByte) {
  if (invalidByte) {
    std::string message = "illegal byte 0x";
    appendHex(message, static_cast<unsigned char>(src_[start]), 2);
    error(start, std::move(message));
    return;
  }
  error(start, "illegal character " + describeChar(c));
}

GoTokenKind GoScanner::scanOperator(std::int32_t c) {
  using K = GoTokenKind;
  const auto take = [this](K kind) {
    next();
    return kind;
  };
  const auto withAssign = [&](K plain, K assign) {
    return ch_ == '=' ? take(assign) : plain;
  };
  switch (c) {
    case '+':
      return ch_ == '+' ? take(K::kInc) : withAssign(K::kAdd, K::kAddAssign);
    case '-':
      return ch_ == '-' ? take(K::kDec) : withAssign(K::kSub, K::kSubAssign);
    case '|':
      return ch_ == '|' ? take(K::kLogicalOr)
                        : withAssign(K::kOr, K::kOrAssign);
    case '&':
      if (ch_ == '^') {
        next();
        return withAssign(K::kAndNot, K::kAndNotAssign);
      }
      return ch_ == '&' ? take(K::kLogicalAnd)
                        : withAssign(K::kAnd, K::kAndAssign);
    case '<':
      if (ch_ == '-') return take(K::kArrow);
      if (ch_ == '<') {
        next();
        return withAssign(K::kShl, K::kShlAssign);
      }
      return withAssign(K::kLss, K::kLeq);
    case '>':
      if (ch_ == '>') {
        next();
        return withAssign(K::kShr, K::kShrAssign);
      }
      return withAssign(K::kGtr, K::kGeq);
    case '.':
      if (ch_ == '.' && peekIs('.')) {
        next();
        return take(K::kEllipsis);
      }
      return K::kPeriod;
    case '*':
      return withAssign(K::kMul, K::kMulAssign);
    case '/':
      return withAssign(K::kQuo, K::kQuoAssign);
    case '%':
      return withAssign(K::kRem, K::kRemAssign);
    case '^':
      return withAssign(K::kXor, K::kXorAssign);
    case '=':
      return withAssign(K::kAssign, K::kEql);
    case '!':
      return withAssign(K::kNot, K::kNeq);
    case ':':
      return withAssign(K::kColon, K::kDefine);
    case '(':
      return K::kLparen;
    case ')':
      return K::kRparen;
    case '[':
      return K::kLbrack;
    case ']':
      return K::kRbrack;
    case '{':
      return K::kLbrace;
    case '}':
      return K::kRbrace;
    case ',':
      return K::kComma;
    case ';':
      return K::kSemicolon;
    case '~':
      return K::kTilde;
    default:
      return K::kIllegal;
  }
}

bool GoScanner::skipComment(std::size_t start) {
  if (ch_ == '/') {
    next();
    const std::size_t textStart = offset_;
    for (;;) {
      skipRun<kGoLineCommentByte>();
      if (ch_ == '\n' || ch_ == kEofChar) break;
      next();
    }
    std::size_t textEnd = offset_;
    if (textEnd > textStart && src_[textEnd - 1] == '\r') --textEnd;
    // Only a line comment that begins its line is a directive; it takes
    // effect where the next line begins.
    if (start == lineOffset_) {
      lineDirective(textStart, textEnd, ch_ == '\n' ? offset_ + 1 : offset_);
    }
    return false;
  }
  next();  // the '*'
  const std::size_t textStart = offset_;
  bool newline = false;
  for (;;) {
    skipRun<kGoBlockCommentByte>();
    if (ch_ == kEofChar) break;
    const std::int32_t c = ch_;
    next();
    if (c == '\n') {
      newline = true;
    } else if (c == '*' && ch_ == '/') {
      const std::size_t textEnd = offset_ - 1;
      next();
      lineDirective(textStart, textEnd, offset_);
      return newline;
    }
  }
  error(start, "comment not terminated");
  return newline;
}

void GoScanner::lineDirective(std::size_t textStart, std::size_t textEnd,
                              std::size_t effectAt) {
  const std::string_view text = src_.substr(textStart, textEnd - textStart);
  if (!text.starts_with("line ")) return;
  const GoLineDirective d = parseLineDirective(text);
  if (d.kind == GoLineDirective::Kind::kNone) return;
  if (d.kind == GoLineDirective::Kind::kInvalid) {
    error(textStart + d.errorAt, d.message);
    return;
  }
  std::string name;
  if (d.file.empty()) {
    // Without a name, a column keeps the name in force; no column drops it.
    if (d.column > 0) name = file_->position(effectAt).file;
  } else if (isAbsolute(d.file)) {
    name = cleanPath(d.file);
  } else {
    name = joinPath({dirName(file_->name()), d.file});
  }
  file_->addLineInfo(effectAt, std::move(name), d.line, d.column);
}

}  // namespace words
