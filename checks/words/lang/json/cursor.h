// The byte-level half of the JSON reader: a position in the input, the
// scanning of strings, numbers and literals, and the wording of every fault
// with the place where it stands. How tokens nest into values is left to the
// reader in reader.cc; nothing outside the JSON reader includes this header.
#ifndef WORDS_LANG_JSON_CURSOR_H_
#define WORDS_LANG_JSON_CURSOR_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lang/cursor.h"
#include "lang/json/reader.h"
#include "platform/error.h"

namespace words {

class JsonCursor : public Cursor {
 public:
  explicit JsonCursor(std::string_view src) : Cursor(src) {}

  // Skips JSON white space: space, tab, carriage return, line feed.
  void skipSpace() {
    while (!atEnd() && (src_[pos_] == ' ' || src_[pos_] == '\t' ||
                        src_[pos_] == '\n' || src_[pos_] == '\r')) {
      ++pos_;
    }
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
  // on).
  // readString: REQUIRES: peek() == '"'. `out` gets the decoded text, always
  // valid UTF-8: escapes resolved, a surrogate pair combined, a lone
  // surrogate half and each byte that is not part of valid UTF-8 as U+FFFD.
  Error readString(std::string& out);
  // REQUIRES: peek() is 't', 'f' or 'n'.
  Error readLiteral(JsonValue& out);
  // REQUIRES: peek() is '-' or a digit. A number too large for a double is
  // an error; one too small reads as 0 of its sign.
  Error readNumber(JsonValue& out);

 private:
  Error readEscape(std::string& out, std::size_t stringAt);
  Error readDigits(std::size_t numberAt);
  bool readHex4(std::size_t at, char32_t& unit) const;
};

}  // namespace words

#endif  // WORDS_LANG_JSON_CURSOR_H_
