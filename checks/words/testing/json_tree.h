// JSON read into a tree of values, for the tests: they read the reports back
// with it, and hold the module.json extractor against a walk of the tree for
// the strings under "description" members. The tree is built from what
// readJson reports, so it reads exactly what readJson reads and fails with
// its messages; writing JSON is lang/json/writer.h's.
#ifndef WORDS_TESTING_JSON_TREE_H_
#define WORDS_TESTING_JSON_TREE_H_

#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "lang/json/reader.h"
#include "platform/error.h"

namespace words {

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
// nothing but space, tab, carriage return and line feed around it, as
// readJson reads it. The whole input is checked before the value is handed
// out; on any fault the result holds a null value and readJson's error, and
// nothing of the input is returned.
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

// Returns the fault that readJson finds in `src`, to a listener that keeps
// nothing: the reader alone, as the benchmarks time it.
Error verifyJson(std::string_view src);

// Returns the member `name` of object `v`, or null when there is none.
const JsonValue* member(const JsonValue& v, std::string_view name);

// The description strings of the module.json `src` as the tree shows them:
// the file decoded whole, the tree walked in order for the strings under
// "description" members (jsonStrings tells which count), each with the line
// that lineOf gives. Returns decodeJson's error, and then no records.
Result<std::vector<text>> treeJsonStrings(std::string_view src,
                                          std::string_view rel);

}  // namespace words

#endif  // WORDS_TESTING_JSON_TREE_H_
