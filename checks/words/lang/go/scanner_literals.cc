// The Go tokenizer's literals: numbers with their prefixes, separators and
// exponents, rune literals, interpreted and raw strings, and escapes. Each
// fault is complained about where it stands and the scan goes on; turning a
// string literal into its value is left to unquoting.
#include <string>

#include "lang/go/escapes.h"
#include "lang/go/scanner.h"
#include "platform/ascii.h"
#include "platform/unicode.h"

namespace words {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool isDecimal(std::int32_t c) { return c >= '0' && c <= '9'; }

bool isHex(std::int32_t c) {
  return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::int32_t lower(std::int32_t c) { return c | 0x20; }

const char* literalName(char prefix) {
  switch (prefix) {
    case 'x':
      return "hexadecimal literal";
    case 'b':
      return "binary literal";
    default:
      return "octal literal";
  }
}

// Returns the index of the first '_' in the number literal `lit` that
// neither stands between two digits nor right after a 0x, 0o or 0b prefix,
// or kNone.
std::size_t invalidSeparator(std::string_view lit) {
  char prefix = ' ';
  // What came before: '0' a digit, '_' a separator, 'p' the prefix, 'q' a
  // separator right after the prefix, '.' anything else.
  char before = '.';
  std::size_t i = 0;
  if (lit.size() >= 2 && lit[0] == '0') {
    prefix = static_cast<char>(lower(lit[1]));
    if (prefix == 'x' || prefix == 'o' || prefix == 'b') {
      before = 'p';
      i = 2;
    }
  }
  for (; i < lit.size(); ++i) {
    const char c = lit[i];
    if (c == '_') {
      if (before != '0' && before != 'p') return i;
      before = before == 'p' ? 'q' : '_';
    } else if (isDecimal(c) || (prefix == 'x' && isHex(c))) {
      before = '0';
    } else {
      if (before == '_') return i - 1;
      before = '.';
    }
  }
  return before == '_' ? lit.size() - 1 : kNone;
}

}  // namespace

int GoScanner::scanDigits(int base, std::size_t* invalidAt) {
  int seen = 0;  // 1: a digit, 2: a separator
  for (;;) {
    if (ch_ == '_') {
      seen |= 2;
    } else if (base <= 10 ? isDecimal(ch_) : isHex(ch_)) {
      seen |= 1;
      if (invalidAt != nullptr && *invalidAt == kNone &&
          hexDigitValue(ch_) >= base) {
        *invalidAt = offset_;
      }
    } else {
      return seen;
    }
    next();
  }
}

// What scanning one number literal has found so far.
struct GoScanner::NumberScan {
  std::size_t start = 0;
  GoTokenKind kind = GoTokenKind::kInt;
  int base = 10;
  char prefix = 0;  // 'x', 'o', 'b', '0' for a legacy octal, 0 for none
  int seen = 0;     // 1: a digit, 2: a separator
  std::size_t invalidDigit = kNone;
  std::size_t mantissaEnd = kNone;  // after the prefix and integer digits
  std::size_t radixPoint = kNone;   // of a binary or octal literal

  bool prefixed() const {
    return prefix == 'x' || prefix == 'o' || prefix == 'b';
  }
};

void GoScanner::scanMantissa(NumberScan& n) {
  if (ch_ != '.') {
    if (ch_ == '0') {
      next();
      switch (lower(ch_)) {
        case 'x':
          n.base = 16;
          n.prefix = 'x';
          next();
          break;
        case 'o':
          n.base = 8;
          n.prefix = 'o';
          next();
          break;
        case 'b':
          n.base = 2;
          n.prefix = 'b';
          next();
          break;
        default:
          n.base = 8;
          n.prefix = '0';
          n.seen = 1;
      }
    }
    n.seen |= scanDigits(n.base, &n.invalidDigit);
    n.mantissaEnd = offset_;
  }
  if (ch_ == '.') {
    n.kind = GoTokenKind::kFloat;
    if (n.prefix == 'o' || n.prefix == 'b') n.radixPoint = offset_;
    next();
    n.seen |= scanDigits(n.base, &n.invalidDigit);
  }
}

void GoScanner::scanExponent(NumberScan& n) {
  const std::int32_t e = lower(ch_);
  if (e != 'e' && e != 'p') {
    if (n.prefix == 'x' && n.kind == GoTokenKind::kFloat) {
      error(offset_, "hexadecimal mantissa requires a 'p' exponent");
    }
    return;
  }
  if (e == 'e' && n.prefixed()) {
    error(offset_, "'e' exponent requires decimal mantissa");
  } else if (e == 'p' && n.prefix != 'x') {
    error(offset_, "'p' exponent requires hexadecimal mantissa");
  }
  next();
  n.kind = GoTokenKind::kFloat;
  if (ch_ == '+' || ch_ == '-') next();
  const int exponent = scanDigits(10, nullptr);
  n.seen |= exponent;
  if ((exponent & 1) == 0) error(offset_, "exponent has no digits");
}

GoTokenKind GoScanner::scanNumber() {
  // Most literals are plain integers that cannot be at fault.
  if (const std::size_t end = go_runs::plainNumberEnd(src_, offset_);
      end != kNone) {
    moveTo(end);
    return GoTokenKind::kInt;
  }
  NumberScan n;
  n.start = offset_;
  scanMantissa(n);
  // The complaints come in a fixed order, whatever their places.
  if (n.prefixed() && (n.seen & 1) == 0) {
    error(n.mantissaEnd, std::string(literalName(n.prefix)) + " has no digits");
  }
  if (n.radixPoint != kNone) {
    error(n.radixPoint,
          std::string("invalid radix point in ") + literalName(n.prefix));
  }
  scanExponent(n);
  if (ch_ == 'i') {
    n.kind = GoTokenKind::kImag;
    next();
  }
  if (n.kind == GoTokenKind::kInt && n.invalidDigit != kNone) {
    error(n.invalidDigit, std::string("invalid digit '") +
                              src_[n.invalidDigit] + "' in " +
                              literalName(n.prefix));
  }
  if ((n.seen & 2) != 0) {
    const std::size_t at =
        invalidSeparator(src_.substr(n.start, offset_ - n.start));
    if (at != kNone) error(n.start + at, "'_' must separate successive digits");
  }
  return n.kind;
}

bool GoScanner::scanEscape(char32_t quote, std::string* value) {
  const std::size_t at = offset_;  // the character after the backslash
  if (ch_ == '\\' || ch_ == static_cast<std::int32_t>(quote) ||
      (ch_ > 0 && goControlOfEscape(static_cast<char32_t>(ch_)) != '\0')) {
    if (value != nullptr) {
      const char control = goControlOfEscape(static_cast<char32_t>(ch_));
      *value += control != '\0' ? control : static_cast<char>(ch_);
    }
    next();
    return true;
  }
  const GoNumericEscape form =
      ch_ < 0 ? GoNumericEscape() : goNumericEscape(static_cast<char32_t>(ch_));
  if (form.digits == 0) {
    error(at, ch_ == '\n' || ch_ == kEofChar ? "escape sequence not terminated"
                                             : "unknown escape sequence");
    return false;
  }
  if (form.base != 8) next();  // the letter; an octal digit is the first digit
  std::uint32_t code = 0;
  if (!scanEscapeDigits(form.digits, form.base, code)) return false;
  if (code > form.max || (code >= 0xD800 && code <= 0xDFFF)) {
    error(at, form.base == 8 ? "octal escape value above 255"
                             : "invalid code point in escape sequence");
    return false;
  }
  if (value != nullptr) {
    // \ooo and \xhh stand for a byte, \u and \U for a character.
    if (form.max == 0xFF) {
      *value += static_cast<char>(code);
    } else {
      appendRune(*value, code);
    }
  }
  return true;
}

bool GoScanner::scanEscapeDigits(int digits, int base, std::uint32_t& value) {
  for (; digits > 0; --digits) {
    const int d = hexDigitValue(ch_);
    if (d >= base) {
      error(offset_, ch_ == '\n' || ch_ == kEofChar
                         ? std::string("escape sequence not terminated")
                         : "invalid character " + describeChar(ch_) +
                               " in escape sequence");
      return false;
    }
    value = value * static_cast<std::uint32_t>(base) +
            static_cast<std::uint32_t>(d);
    next();
  }
  return true;
}

void GoScanner::scanString(std::size_t start) {
  // The value is the bytes between the quotes, read in place, until an
  // escape: from there on it is made in value_.
  bool escaped = false;
  std::size_t copied = start + 1;  // the first byte not yet in value_
  stringValueOk_ = true;
  for (;;) {
    skipRun<kGoStringByte>();
    const std::int32_t c = ch_;
    if (c == '\n' || c == kEofChar) {
      error(start, "string literal not terminated");
      stringValueOk_ = false;
      return;
    }
    if (c == '"') {
      if (escaped) {
        value_.append(src_, copied, offset_ - copied);
        stringValue_ = value_;
      } else {
        stringValue_ = std::string_view(src_.data() + copied, offset_ - copied);
      }
      next();
      return;
    }
    if (c != '\\') {
      // A byte beyond ASCII or a NUL, kept as it stands, and the characters
      // beyond ASCII after it.
      skipBeyondAscii();
      continue;
    }
    if (!escaped) value_.clear();
    escaped = true;
    value_.append(src_, copied, offset_ - copied);
    // Binary data in a source is written as runs of \xHH, which cannot be
    // at fault: such a run is passed over and decoded at once.
    if (const std::size_t end = takeGoHexEscapes(src_, offset_, value_);
        end != offset_) {
      moveTo(end);
      copied = offset_;
      continue;
    }
    next();
    if (!scanEscape('"', &value_)) stringValueOk_ = false;
    copied = offset_;
  }
}

std::string_view GoScanner::scanRawString(std::size_t start) {
  bool carriageReturn = false;
  for (;;) {
    skipRun<kGoRawStringByte>();
    const std::int32_t c = ch_;
    if (c == kEofChar) {
      error(start, "raw string literal not terminated");
      break;
    }
    if (c >= 0x80) {
      skipBeyondAscii();
      continue;
    }
    next();
    if (c == '`') break;
    if (c == '\r') carriageReturn = true;
  }
  std::string_view lit = src_.substr(start, offset_ - start);
  if (carriageReturn) {
    rawLit_.clear();
    for (char c : lit) {
      if (c != '\r') rawLit_ += c;
    }
    lit = rawLit_;
  }
  stringValueOk_ = lit.size() >= 2 && lit.back() == '`';
  if (stringValueOk_) stringValue_ = lit.substr(1, lit.size() - 2);
  return lit;
}

void GoScanner::scanRune(std::size_t start) {
  int chars = 0;
  bool complained = false;
  for (;;) {
    const std::int32_t c = ch_;
    if (c == '\n' || c == kEofChar) {
      if (!complained) error(start, "rune literal not terminated");
      return;
    }
    next();
    if (c == '\'') break;
    ++chars;
    if (c == '\\' && !scanEscape('\'', nullptr)) complained = true;
  }
  if (complained || chars == 1) return;
  error(start, chars == 0 ? "empty rune literal"
                          : "more than one character in rune literal");
}

}  // namespace words
