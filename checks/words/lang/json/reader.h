// The JSON reader: it checks that its input holds exactly one value in
// RFC 8259 syntax and reports the structure of that value to a listener as
// it goes, with the place of each string, without building the value. It
// is lenient only where it must be: bytes that are not valid UTF-8 and lone
// escaped surrogate halves in strings read as U+FFFD instead of failing the
// file. What the listener keeps is its own; writing JSON is writer.h's.
#ifndef WORDS_LANG_JSON_READER_H_
#define WORDS_LANG_JSON_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace words {

// The deepest nesting of objects and arrays that readJson reads.
inline constexpr int kMaxJsonDepth = 10000;

// A string token of the input: src[begin, end) is the string as written,
// both quotes included.
struct JsonString {
  std::size_t begin = 0;
  std::size_t end = 0;
  // True iff the string holds no backslash and no byte above 0x7F, so that
  // the bytes between its quotes are its decoded text.
  bool plain = false;
};

// What readJson reports, in the order of the file. An object reports
// beginObject, then for each member its name and its value, then
// endObject; an array reports beginArray, its elements and endArray; a
// string value reports string; a number, true, false or null reports
// scalar, which a listener may leave unheeded.
class JsonListener {
 public:
  virtual ~JsonListener() = default;
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
  virtual void beginArray() = 0;
  virtual void endArray() = 0;
  // The name of the member whose value comes next.
  virtual void name(const JsonString& s) = 0;
  virtual void string(const JsonString& s) = 0;
  // A number, true, false or null: src[begin, end) as written.
  virtual void scalar(std::size_t /*begin*/, std::size_t /*end*/) {}
};

// Reads `src`, which must hold exactly one JSON value (RFC 8259) with
// nothing but space, tab, carriage return and line feed around it, and
// reports its structure to `listener`. Returns the first fault of the
// input, or no error. The reports come as the reader goes, so a fault may
// come after some of them: a listener keeps nothing of a file that fails.
//
// - Strings: every escape is checked; bytes that are not valid UTF-8 are no
//   fault. Object names alike.
// - Numbers: a number too large in magnitude for a double is a fault; one
//   too small for the smallest double is none (it reads as 0).
// - A name that occurs twice in one object is no fault; both members are
//   reported, and which one counts is the listener's to say.
// - Objects and arrays nested up to kMaxJsonDepth deep are read; deeper is
//   a fault.
// - An empty input, a leading byte order mark, anything after the value and
//   every syntax error are faults.
//
// Fault messages name the fault and where it stands, as "line L, byte B":
// the line counted from 1 by line feeds, and the byte's place within that
// line counted from 1.
// Example: readJson("{} x", l).message() == "invalid character 'x' after
//          the top-level value at line 1, byte 4"
Error readJson(std::string_view src, JsonListener& listener);

// Appends the decoded text of the string of `src` whose opening quote is at
// `begin` to `out`: escapes resolved and an escaped surrogate pair as its
// code point; an escaped surrogate half outside a pair, and each byte that
// is not part of valid UTF-8, as U+FFFD. The text is always valid UTF-8.
// REQUIRES: readJson reported a string that begins at `begin` of `src`.
void appendJsonString(std::string_view src, std::size_t begin,
                      std::string& out);

}  // namespace words

#endif  // WORDS_LANG_JSON_READER_H_
