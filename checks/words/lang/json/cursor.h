// The byte-level half of the JSON readers: a position in the input, the
// scanning of strings, numbers and literals, and the wording of every fault
// with the place where it stands. How tokens nest into values is left to
// the readers built on it: the reader in reader.cc and the tree of values
// that the tests build (testing/json_tree.h).
#ifndef WORDS_LANG_JSON_CURSOR_H_
#define WORDS_LANG_JSON_CURSOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lang/cursor.h"
#include "platform/bytes.h"
#include "platform/error.h"

namespace words {

// Returns what the JSON escape of one letter, backslash and `letter`,
// stands for, or 0 for 'u' and any other letter.
// Example: jsonEscapedBy('n') == '\n'; jsonEscapedBy('u') == 0
constexpr char jsonEscapedBy(char letter) {
  switch (letter) {
    case '"':
    case '\\':
    case '/':
      return letter;
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

class JsonCursor : public Cursor {
 public:
  explicit JsonCursor(std::string_view src) : Cursor(src) {}

  // Skips JSON white space: space, tab, carriage return, line feed.
  void skipSpace() {
    if (atEnd() || !isSpace(src_[pos_])) return;  // most often
    do {
      ++pos_;
    } while (!atEnd() && isSpace(src_[pos_]));
  }

  // Returns "line L, byte B" for offset `at`: the line from 1 by line feeds,
  // the byte's place within its line from 1.
  std::string where(std::size_t at) const;
  // Returns the error "WHAT at line L, byte B".
  Error failAt(std::string_view what, std::size_t at) const;
  // Returns the error for the byte at pos(): "invalid character 'x' CONTEXT
  // at …", or "invalid byte 0xhh CONTEXT at …" for a byte that is not
  // printable ASCII. REQUIRES: !atEnd().
  Error invalid(std::string_view context) const;
  // Returns the error "unexpected end of input in WHAT that begins at …".
  Error endInside(std::string_view what, std::size_t openedAt) const;

  // Each reads the token that begins at pos() and leaves pos() right after
  // it, or returns the first fault in it (pos() is then not to be relied
  // on). A string, a number or a literal gives the same fault whichever of
  // the functions for it reads it.
  // readString: REQUIRES: peek() == '"'. Appends the decoded text to `out`,
  // always valid UTF-8: escapes resolved, a surrogate pair combined, a lone
  // surrogate half and each byte that is not part of valid UTF-8 as U+FFFD.
  Error readString(std::string& out);
  // As readString, in one pass with no room made first: for `out` that
  // holds many strings and grows as one buffer does.
  Error appendString(std::string& out);
  // skipString: REQUIRES: peek() == '"'. Checks the string without decoding
  // it. `plain` becomes true iff it holds no backslash and no byte above
  // 0x7F, so that the bytes between its quotes are its decoded text.
  Error skipString(bool& plain);
  // REQUIRES: peek() == '"'. Skips the string at pos() and returns true
  // when it is plain as skipString says, which most strings are; else
  // returns false and leaves pos() as it was, for skipString.
  bool skipPlainString() {
    const std::size_t end =
        findFirstStop<0x20, NonAscii::kStops, '"', '\\'>(src_, pos_ + 1);
    if (end == src_.size() || src_[end] != '"') return false;
    pos_ = end + 1;
    return true;
  }
  // REQUIRES: peek() is 't', 'f' or 'n'.
  Error readLiteral();
  // REQUIRES: peek() is '-' or a digit. A number too large for a double is
  // an error; one too small reads as 0 of its sign. Stores the value in
  // `*value` unless `value` is null; then a number whose digits alone show
  // that it fits a double is not converted at all.
  Error readNumber(double* value);
  // REQUIRES: peek() is '-' or a digit. Skips the number at pos() and
  // returns true when it is a short integer that needs no more checks: a
  // sign, digits without a leading zero, and a byte after them that no
  // number holds. Else returns false and leaves pos() as it was, for
  // readNumber, which then reads it whole.
  bool skipShortInteger() {
    std::size_t i = pos_ + (src_[pos_] == '-' ? 1 : 0);
    const std::size_t digits = i;
    if (i < src_.size() && src_[i] == '0') {
      ++i;
    } else {
      while (i < src_.size() && src_[i] >= '0' && src_[i] <= '9') ++i;
    }
    if (i == digits || i - digits > 308) return false;
    if (i < src_.size()) {
      const char c = src_[i];
      if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E') {
        return false;
      }
    }
    pos_ = i;
    return true;
  }

 private:
  static bool isSpace(char c) {
    // One bit for each of the four below 0x21.
    constexpr std::uint64_t kSpace =
        (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
        (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r');
    const auto b = static_cast<unsigned char>(c);
    return b <= ' ' && (kSpace >> b & 1) != 0;
  }
  Error readEscape(std::string* out, std::size_t stringAt);
  // Decodes the string at pos() into `out`, which has append(string_view).
  template <class Out>
  Error decodeString(Out& out);
  Error readDigits(std::size_t numberAt);
  bool readHex4(std::size_t at, char32_t& unit) const;
  std::size_t skipPlainRun(std::size_t at) const;
};

}  // namespace words

#endif  // WORDS_LANG_JSON_CURSOR_H_
