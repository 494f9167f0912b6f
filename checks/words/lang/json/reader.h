// A JSON reader into generic values. It takes exactly one value in RFC 8259
// syntax and is lenient only where it must be: bytes that are not valid
// UTF-8 and lone escaped surrogate halves in strings become U+FFFD instead
// of failing the file. What the values mean is left to the callers; writing
// JSON is writer.h's.
#ifndef WORDS_LANG_JSON_READER_H_
#define WORDS_LANG_JSON_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace words {

// The deepest nesting of objects and arrays that decodeJson reads.
inline constexpr int kMaxJsonDepth = 10000;

struct JsonMember;

// One decoded value. Only the field that `kind` names is meaningful; the
// others stay empty. Values own their children. A value can be moved but not
// copied, and destroying one takes no stack in proportion to its depth, so a
// document nested kMaxJsonDepth deep is as safe to drop as a flat one.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  bool boolean = false;             // kBool
  double number = 0;                // kNumber
  std::string string;               // kString: valid UTF-8
  std::vector<JsonValue> elements;  // kArray: in the order of the file
  std::vector<JsonMember> members;  // kObject: see decodeJson for the order

  JsonValue() = default;
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(JsonValue&&) noexcept;
  JsonValue(const JsonValue&) = delete;
  JsonValue& operator=(const JsonValue&) = delete;
  ~JsonValue();
};

// One member of an object: its decoded name (valid UTF-8) and its value.
struct JsonMember {
  std::string name;
  JsonValue value;
};

// Decodes `src`, which must hold exactly one JSON value (RFC 8259) with
// nothing but space, tab, carriage return and line feed around it. The whole
// input is checked before the value is handed out; on any fault the result
// holds a null value and an error, and nothing of the input is returned.
//
// - Strings: escapes are resolved and an escaped surrogate pair becomes its
//   code point; an escaped surrogate half outside a pair, and each byte that
//   is not part of valid UTF-8, become U+FFFD. Object names alike.
// - Numbers become doubles. A number too large in magnitude for a double is
//   an error; one too small for the smallest double reads as 0 (or -0).
// - A name that occurs twice in one object is no error: the object keeps
//   only the later member, and keeps it in the later member's place. The
//   members otherwise stand in the order of the file.
// - Objects and arrays nested up to kMaxJsonDepth deep are read; deeper is
//   an error.
// - An empty input, a leading byte order mark, anything after the value and
//   every syntax error are errors.
//
// Error messages name the fault and where it stands, as "line L, byte B":
// the line counted from 1 by line feeds, and the byte's place within that
// line counted from 1.
// Example: decodeJson("{} x").err.message() == "invalid character 'x' after
//          the top-level value at line 1, byte 4"
Result<JsonValue> decodeJson(std::string_view src);

}  // namespace words

#endif  // WORDS_LANG_JSON_READER_H_
