// The Go tokenizer's core: reading characters (the place that advances and
// counts lines, and that complains about NUL bytes, invalid UTF-8 and a late
// byte order mark), the token switch with the common tokens first,
// operators, comments and line directives. Literals are scanned in
// scanner_literals.cc; the tables of tokens are token_tables.h.
#include "lang/go/scanner.h"

#include "lang/go/token_tables.h"
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/path.h"
#include "platform/unicode.h"

namespace words {

namespace {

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

}  // namespace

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
  if (ch_ == kByteOrderMarkRune) next();  // only at the very start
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
  } else if (d.rune == kByteOrderMarkRune && offset_ > 0) {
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
  insertSemi_ = go_tokens::endsStatement(kind);
  return {file_->pos(start), kind, since(start)};
}

GoTokenKind GoScanner::scanIdentifier(std::size_t start) {
  // A letter or digit beyond ASCII goes on with the name, and so does the
  // next run of ASCII ones.
  while (isLetterChar(ch_) || isDigitChar(ch_)) {
    next();
    skipRun<kGoLetterByte | kGoDigitByte>();
  }
  return go_tokens::keywordKind(since(start));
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
    return token(start, go_tokens::keywordKind(since(start)));
  }
  if (static_cast<std::uint32_t>(c) < 0x80) {
    const GoTokenKind kind =
        go_tokens::kDelimiterOf[static_cast<std::size_t>(c)];
    if (kind != GoTokenKind::kIllegal) {
      next();
      return token(start, kind);
    }
    if (c == '\n') {  // here only when it inserts a semicolon
      next();
      insertSemi_ = false;
      return {file_->pos(start), GoTokenKind::kSemicolon, "\n"};
    }
    if (go_tokens::kOperatorStart[static_cast<std::size_t>(c)] &&
        !(c == '.' && readOffset_ < src_.size() &&
          isOfClass(src_[readOffset_], kGoDigitByte))) {
      next();
      return token(start, scanOperator(c));
    }
  }
  return scanOther();
}

GoToken GoScanner::scan() { return scanToken(); }

inline bool GoScanner::skipPlainCode() {
  if (ch_ == kEofChar) return false;
  bool token = false;     // a byte that is no blank and no line feed
  bool lineFeed = false;  // a line feed before the first such byte
  std::size_t at = offset_;
  for (;;) {
    // What stands before the first token says whether a line end inserts
    // a semicolon; what comes after it makes no difference.
    for (; !token && at < src_.size(); ++at) {
      const auto c = static_cast<unsigned char>(src_[at]);
      if ((go_runs::kPlainClasses[c] & go_runs::kSpace) == 0) break;
      if (c == '\n') {
        lineFeed = true;
        file_->addLine(at + 1);
      }
    }
    // A run that stops where it begins (a quote after blanks) is told
    // apart here, without classifying a block.
    const std::size_t end =
        at < src_.size() &&
                (go_runs::kPlainClasses[static_cast<unsigned char>(src_[at])] &
                 go_runs::kPlain) == 0 &&
                static_cast<unsigned char>(src_[at]) < 0x80
            ? at
            : goPlainCode(src_, at, *file_);
    // A run that begins past the blanks begins with a token.
    token = token || end > at;
    at = end;
    if (at == src_.size()) break;
    if (src_[at] != '/') break;
    if (at + 1 < src_.size() && src_[at + 1] == '/') {
      if (go_runs::beginsLineDirective(src_, at + 2)) break;
      const std::size_t lineEnd =
          findFirstStop<1, NonAscii::kStops, '\n'>(src_, at + 2);
      if (lineEnd < src_.size() && src_[lineEnd] != '\n') break;
      at = lineEnd;  // the line feed that ends it is plain code
    } else if (at + 1 < src_.size() && src_[at + 1] == '*') {
      break;
    } else {
      token = true;  // a division
      ++at;
    }
  }
  if (at == offset_) return false;
  const bool tokens = token || (lineFeed && insertSemi_);
  // Past tokens, a line end inserts at most a semicolon, which is one more
  // token between the literals: whether one would is no longer asked.
  if (tokens) insertSemi_ = false;
  moveTo(at);
  return tokens;
}

GoToken GoScanner::scanStringOrAdd(bool& skipped) {
  skipped = false;
  for (;;) {
    if (skipPlainCode()) skipped = true;
    // Plain code ends at most literals' quotes: taken here, as scanOther()
    // would take them, without asking what else the character might begin.
    if (ch_ == '"') {
      const std::size_t start = offset_;
      // Most are ASCII without escapes on one line: their value is the
      // bytes between the quotes, as scanString() would find.
      const std::size_t end = goRunEnd<kGoStringByte>(src_, start + 1);
      if (end < src_.size() && src_[end] == '"') {
        stringValue_ =
            std::string_view(src_.data() + start + 1, end - start - 1);
        stringValueOk_ = true;
        moveTo(end + 1);
        return token(start, GoTokenKind::kString);
      }
      // The rest from the run's end on, where the plain bytes end.
      moveTo(end);
      scanString(start);
      return token(start, GoTokenKind::kString);
    }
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
    default:
      // A token of one character that no other extends, or none.
      return c >= 0 && c < 128
                 ? go_tokens::kDelimiterOf[static_cast<std::size_t>(c)]
                 : K::kIllegal;
  }
}

bool GoScanner::skipComment(std::size_t start) {
  if (ch_ == '/') {
    next();
    const std::size_t textStart = offset_;
    for (;;) {
      skipRun<kGoLineCommentByte>();
      if (ch_ == '\n' || ch_ == kEofChar) break;
      skipBeyondAscii();
    }
    std::size_t textEnd = offset_;
    if (textEnd > textStart && src_[textEnd - 1] == '\r') --textEnd;
    // Only a line comment that begins its line is a directive; it takes
    // effect where the next line begins.
    if (start == 0 || src_[start - 1] == '\n') {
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
    if (ch_ >= 0x80) {
      skipBeyondAscii();
      continue;
    }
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
