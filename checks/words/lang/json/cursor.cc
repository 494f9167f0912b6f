// The tokens of JSON text: strings with their escapes and their UTF-8,
// numbers with their range, the three literals, and the messages of faults.
// Strings are decoded leniently where the check needs it (U+FFFD in place
// of what cannot be decoded); everything else follows RFC 8259 to the letter.
// Most of a file is the plain bytes of strings, so those are passed over
// many at a time.
#include "lang/json/cursor.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/unicode.h"

namespace words {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Names a byte in a message: a printable ASCII character in single quotes,
// any other byte by its hex value.
std::string describe(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b < 0x7F) return std::string("character '") + c + "'";
  std::string named = "byte 0x";
  appendHex(named, b, 2);
  return named;
}

// Returns true iff the magnitude of `token`, a number in JSON syntax, is at
// least 1. It reads only the digits and the exponent, so it also answers for
// numbers that no double holds.
bool atLeastOne(std::string_view token) {
  std::size_t i = token[0] == '-' ? 1 : 0;
  const std::size_t intStart = i;
  while (i < token.size() && isAsciiDigit(token[i])) ++i;
  const std::string_view intPart = token.substr(intStart, i - intStart);
  std::string_view fraction;
  if (i < token.size() && token[i] == '.') {
    const std::size_t start = ++i;
    while (i < token.size() && isAsciiDigit(token[i])) ++i;
    fraction = token.substr(start, i - start);
  }
  long long exponent = 0;
  if (i < token.size()) {  // 'e' or 'E'
    ++i;
    const bool negative = token[i] == '-';
    if (token[i] == '-' || token[i] == '+') ++i;
    for (; i < token.size(); ++i) {
      exponent =
          std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  // The value is 0.d… times 10 to the power `place + exponent`, where d is
  // its first digit that is not 0 (an integer part has no leading zero).
  long long place;
  if (intPart != "0") {
    place = static_cast<long long>(intPart.size());
  } else {
    const std::size_t zeros = fraction.find_first_not_of('0');
    if (zeros == std::string_view::npos) return false;
    place = -static_cast<long long>(zeros);
  }
  return place + exponent >= 1;
}

}  // namespace

std::string JsonCursor::where(std::size_t at) const {
  const std::string_view before = src_.substr(0, at);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 == 0
  return "line " + std::to_string(line) + ", byte " +
         std::to_string(at - lineStart + 1);
}

Error JsonCursor::failAt(std::string_view what, std::size_t at) const {
  return Error(std::string(what) + " at " + where(at));
}

Error JsonCursor::invalid(std::string_view context) const {
  return failAt("invalid " + describe(src_[pos_]) + " " + std::string(context),
                pos_);
}

Error JsonCursor::endInside(std::string_view what, std::size_t openedAt) const {
  return Error("unexpected end of input in " + std::string(what) +
               " that begins at " + where(openedAt));
}

// Returns the offset of the first byte at or after `at` that endsPlainRun,
// or the size of the input when there is none.
std::size_t JsonCursor::skipPlainRun(std::size_t at) const {
  return findFirstStop<0x20, NonAscii::kStops, '"', '\\'>(src_, at);
}

namespace {

// Counts the bytes that a string decodes to, for room made before they are
// appended: a string that grows as it decodes is moved, and held twice,
// each time it outgrows its room.
struct DecodedSize {
  std::size_t bytes = 0;
  void append(std::string_view s) { bytes += s.size(); }
};

}  // namespace

template <class Out>
Error JsonCursor::decodeString(Out& out) {
  const std::size_t start = pos_++;
  while (true) {
    const std::size_t runStart = pos_;
    pos_ = skipPlainRun(pos_);
    out.append(src_.substr(runStart, pos_ - runStart));
    if (atEnd()) return endInside("the string", start);
    const auto b = static_cast<unsigned char>(src_[pos_]);
    if (b == '"') {
      ++pos_;
      return {};
    }
    if (b == '\\') {
      if constexpr (std::is_same_v<Out, std::string>) {
        if (Error err = readEscape(&out, start)) return err;
      } else {
        std::string escaped;
        if (Error err = readEscape(&escaped, start)) return err;
        out.append(escaped);
      }
    } else if (b < 0x20) {
      return failAt(
          "unescaped control " + describe(src_[pos_]) + " in a string", pos_);
    } else {
      const Decoded d = decodeRune(src_, pos_);
      out.append(d.valid ? src_.substr(pos_, d.size) : kReplacementUtf8);
      pos_ += d.size;
    }
  }
}

Error JsonCursor::readString(std::string& out) {
  const std::size_t start = pos_;
  DecodedSize size;
  if (Error err = decodeString(size)) return err;
  pos_ = start;
  out.reserve(out.size() + size.bytes);
  return decodeString(out);
}

Error JsonCursor::appendString(std::string& out) { return decodeString(out); }

// Checks the string as readString decodes it, fault for fault: a byte of a
// multi-byte sequence is never a fault, so it is passed over alone.
Error JsonCursor::skipString(bool& plain) {
  const std::size_t start = pos_++;
  plain = true;
  while (true) {
    pos_ = skipPlainRun(pos_);
    if (atEnd()) return endInside("the string", start);
    const auto b = static_cast<unsigned char>(src_[pos_]);
    if (b == '"') {
      ++pos_;
      return {};
    }
    plain = false;
    if (b == '\\') {
      if (Error err = readEscape(nullptr, start)) return err;
    } else if (b < 0x20) {
      return failAt(
          "unescaped control " + describe(src_[pos_]) + " in a string", pos_);
    } else {
      ++pos_;
    }
  }
}

// Reads the escape at pos() (its backslash) in the string that begins at
// `stringAt`, and appends what it stands for to `*out` unless `out` is
// null. A \u escape of a high surrogate takes the low one right after it; a
// half without its partner reads as U+FFFD.
Error JsonCursor::readEscape(std::string* out, std::size_t stringAt) {
  ++pos_;
  if (atEnd()) return endInside("the string", stringAt);
  if (const char one = jsonEscapedBy(src_[pos_]); one != 0) {
    if (out != nullptr) *out += one;
    ++pos_;
    return {};
  }
  if (src_[pos_] != 'u') return invalid("after a backslash in a string");
  char32_t unit;
  if (!readHex4(pos_ + 1, unit)) {
    for (++pos_; !atEnd() && hexDigitValue(src_[pos_]) < 16;) ++pos_;
    if (atEnd()) return endInside("the string", stringAt);
    return invalid("in a \\u escape");
  }
  pos_ += 5;
  char32_t low;
  if (unit >= 0xD800 && unit <= 0xDBFF && src_.substr(pos_, 2) == "\\u" &&
      readHex4(pos_ + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    pos_ += 6;
  }
  if (out != nullptr) appendRune(*out, unit);  // a lone half: U+FFFD
  return {};
}

// Reads four hex digits at `at` into `unit`; returns false when they are not.
bool JsonCursor::readHex4(std::size_t at, char32_t& unit) const {
  if (src_.size() < at + 4) return false;
  unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = hexDigitValue(src_[i]);
    if (digit >= 16) return false;
    unit = unit * 16 + static_cast<char32_t>(digit);
  }
  return true;
}

Error JsonCursor::readLiteral() {
  const std::size_t start = pos_;
  const char first = src_[pos_];
  const std::string_view word =
      first == 't' ? "true" : (first == 'f' ? "false" : "null");
  // Most often the whole word stands there: compared in words of known
  // size, with no call.
  const auto standsHere = [&](std::string_view w) {
    return src_.size() - pos_ >= w.size() &&
           std::memcmp(src_.data() + pos_, w.data(), w.size()) == 0;
  };
  if (first == 'f' ? standsHere("false")
                   : standsHere(first == 't' ? "true" : "null")) {
    pos_ += word.size();
    return {};
  }
  const std::string what = "the literal " + std::string(word);
  for (char c : word) {
    if (atEnd()) return endInside(what, start);
    if (src_[pos_] != c) return invalid("in " + what);
    ++pos_;
  }
  return {};
}

// Reads one or more digits of the number that begins at `numberAt`.
Error JsonCursor::readDigits(std::size_t numberAt) {
  if (atEnd()) return endInside("the number", numberAt);
  if (!isAsciiDigit(src_[pos_]))
    return invalid("in a number, expecting a digit");
  while (!atEnd() && isAsciiDigit(src_[pos_])) ++pos_;
  return {};
}

Error JsonCursor::readNumber(double* value) {
  const std::size_t start = pos_;
  if (src_[pos_] == '-') ++pos_;
  if (!atEnd() && src_[pos_] == '0') {
    ++pos_;
    if (!atEnd() && isAsciiDigit(src_[pos_])) {
      return failAt("number with a leading zero", start);
    }
  } else if (Error err = readDigits(start)) {
    return err;
  }
  const std::size_t fractionAt = pos_;
  if (!atEnd() && src_[pos_] == '.') {
    ++pos_;
    if (Error err = readDigits(start)) return err;
  }
  // Without an exponent, fewer than 309 digits before the point stay below
  // 1e308, which a double holds.
  const std::size_t intDigits =
      fractionAt - start - (src_[start] == '-' ? 1 : 0);
  bool exponent = false;
  if (!atEnd() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
    exponent = true;
    ++pos_;
    if (!atEnd() && (src_[pos_] == '+' || src_[pos_] == '-')) ++pos_;
    if (Error err = readDigits(start)) return err;
  }
  if (value == nullptr && !exponent && intDigits <= 308) return {};
  const std::string_view token = src_.substr(start, pos_ - start);
  double number = 0;
  const auto [end, ec] =
      std::from_chars(token.data(), token.data() + token.size(), number);
  if (ec == std::errc::result_out_of_range) {
    if (atLeastOne(token))
      return failAt("number too large for a double", start);
    number = token[0] == '-' ? -0.0 : 0.0;  // too small: reads as 0
  }
  if (value != nullptr) *value = number;
  return {};
}

}  // namespace words
