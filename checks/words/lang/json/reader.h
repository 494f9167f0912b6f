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
#include <vector>

#include "lang/json/cursor.h"
#include "platform/bytes.h"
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

// As readJson, for a listener of a type known where it is called, whose
// reports the compiler may then inline: `Listener` has the member
// functions of JsonListener, and need not derive from it.
template <class Listener>
Error readJsonWith(std::string_view src, Listener& listener);

// Appends the decoded text of the string of `src` whose opening quote is at
// `begin` to `out`: escapes resolved and an escaped surrogate pair as its
// code point; an escaped surrogate half outside a pair, and each byte that
// is not part of valid UTF-8, as U+FFFD. The text is always valid UTF-8.
// REQUIRES: readJson reported a string that begins at `begin` of `src`.
void appendJsonString(std::string_view src, std::size_t begin,
                      std::string& out);

namespace json_reader {

// How the reader reads: how values nest into objects and arrays, the limit
// on nesting, and the order of the reports. This is a small reader of our own
// rather than a layer over a library: the JSON libraries at hand refuse lone
// escaped surrogates and bytes that are not valid UTF-8 (which must read as
// U+FFFD here), accept a leading byte order mark (which must be refused) or
// set no nesting limit, so a layer would have to scan the input a second time
// to patch each of these, while the grammar itself is small. The reader
// builds no values and keeps only its own stack of open objects and arrays,
// a few bytes a level, so no nesting, however deep, can exhaust the call
// stack and no input costs memory in proportion to its values. The tokens
// themselves are cursor.cc's.
enum class Container { kObject, kArray };

// An object or array that is open.
struct Open {
  Container kind = Container::kObject;
  std::size_t openedAt = 0;
};

// One pass over the input. Each value is either a scalar or string, read
// whole, or an open object or array on `stack_`, which takes its children
// until it is closed and then counts as a finished value of its parent.
template <class Listener>
class Reader {
 public:
  // Room for a few levels is made at once: most files nest no deeper.
  Reader(std::string_view src, Listener& listener)
      : src_(src), in_(src), listener_(listener) {
    stack_.reserve(16);
  }
  Error read();

 private:
  // Each step of read's loop is inlined into it, its one caller, as it
  // would be were the reader not a template, and so are the readings of a
  // name, a string and an opening bracket within the steps: a token costs
  // no call of the reader's own.
  [[gnu::always_inline]] inline Error startValue(bool& opened);
  [[gnu::always_inline]] inline Error open(Container kind, bool& opened);
  [[gnu::always_inline]] inline Error finishValue(bool& needValue);
  void readShortIntegers(bool& needValue);
  void closeTop();
  [[gnu::always_inline]] inline Error readName();
  [[gnu::always_inline]] inline Error readString(JsonString& s);
  Error endInsideTop() const {
    const Open& top = stack_.back();
    return in_.endInside(
        top.kind == Container::kArray ? "the array" : "the object",
        top.openedAt);
  }

  std::string_view src_;
  JsonCursor in_;
  Listener& listener_;
  std::vector<Open> stack_;
};

template <class Listener>
Error Reader<Listener>::read() {
  if (src_.empty()) return Error("empty input: no JSON value");
  if (src_.starts_with(kByteOrderMark)) {
    return in_.failAt("unexpected byte order mark", 0);
  }
  in_.skipSpace();
  if (in_.atEnd()) return Error("only white space: no JSON value");
  bool needValue = true;
  while (needValue || !stack_.empty()) {
    Error err = needValue ? startValue(needValue) : finishValue(needValue);
    if (err) return err;
  }
  in_.skipSpace();
  if (!in_.atEnd()) return in_.invalid("after the top-level value");
  return {};
}

// Reads the value at the cursor (white space before it allowed). A scalar,
// a string or an empty object or array is read whole; an object or array
// with content stays open and `opened` asks for its first child.
template <class Listener>
Error Reader<Listener>::startValue(bool& opened) {
  opened = false;
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();  // the top value has begun already
  const char c = in_.peek();
  if (c == '"') {
    JsonString s;
    if (Error err = readString(s)) return err;
    listener_.string(s);
    return {};
  }
  if (c == '{') return open(Container::kObject, opened);
  if (c == '[') return open(Container::kArray, opened);
  const std::size_t begin = in_.pos();
  Error err;
  if (c == '-' || (c >= '0' && c <= '9')) {
    if (in_.skipShortInteger()) {
      listener_.scalar(begin, in_.pos());
      return {};
    }
    err = in_.readNumber(nullptr);
  } else if (c == 't' || c == 'f' || c == 'n') {
    err = in_.readLiteral();
  } else {
    return in_.invalid("where a value should begin");
  }
  if (!err) listener_.scalar(begin, in_.pos());
  return err;
}

template <class Listener>
Error Reader<Listener>::open(Container kind, bool& opened) {
  if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
    return in_.failAt(
        "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels",
        in_.pos());
  }
  stack_.push_back({kind, in_.pos()});
  const bool isArray = kind == Container::kArray;
  if (isArray) {
    listener_.beginArray();
  } else {
    listener_.beginObject();
  }
  in_.advance();
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  if (in_.peek() == (isArray ? ']' : '}')) {
    in_.advance();
    closeTop();
    return {};
  }
  opened = true;
  return isArray ? Error() : readName();
}

// Reads what follows a finished child of the innermost open object or
// array: a comma asks for the next child, a closing bracket finishes the
// container, which is then a finished child of its own parent.
template <class Listener>
Error Reader<Listener>::finishValue(bool& needValue) {
  const bool isArray = stack_.back().kind == Container::kArray;
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  const char c = in_.peek();
  if (c == ',') {
    in_.advance();
    needValue = true;
    if (!isArray) return readName();
    readShortIntegers(needValue);
    return {};
  }
  if (c == (isArray ? ']' : '}')) {
    in_.advance();
    closeTop();
    needValue = false;
    return {};
  }
  return in_.invalid(isArray ? "after an array element, expecting ',' or ']'"
                             : "after an object member, expecting ',' or '}'");
}

// Reads the elements of the innermost array, from right after a comma on,
// while they are short integers, each followed by a comma: an array of
// numbers is read here with no return to read's loop for each. Leaves
// `needValue` true when an element of another kind or a long number is to
// be read next, false when what follows the last element read is.
template <class Listener>
void Reader<Listener>::readShortIntegers(bool& needValue) {
  while (true) {
    in_.skipSpace();
    if (in_.atEnd()) return;
    const char c = in_.peek();
    if (c != '-' && (c < '0' || c > '9')) return;
    const std::size_t begin = in_.pos();
    if (!in_.skipShortInteger()) return;
    listener_.scalar(begin, in_.pos());
    in_.skipSpace();
    if (in_.atEnd() || in_.peek() != ',') {
      needValue = false;
      return;
    }
    in_.advance();
  }
}

template <class Listener>
void Reader<Listener>::closeTop() {
  const Container kind = stack_.back().kind;
  stack_.pop_back();
  if (kind == Container::kArray) {
    listener_.endArray();
  } else {
    listener_.endObject();
  }
}

// Reads a member's name and the colon after it in the innermost object.
template <class Listener>
Error Reader<Listener>::readName() {
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  if (in_.peek() != '"') return in_.invalid("where a member name should begin");
  JsonString s;
  if (Error err = readString(s)) return err;
  listener_.name(s);
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  if (in_.peek() != ':')
    return in_.invalid("after a member name, expecting ':'");
  in_.advance();
  return {};
}

// Reads the string at the cursor into `s`.
template <class Listener>
Error Reader<Listener>::readString(JsonString& s) {
  s.begin = in_.pos();
  if (in_.skipPlainString()) {
    s.plain = true;
  } else if (Error err = in_.skipString(s.plain)) {
    return err;
  }
  s.end = in_.pos();
  return {};
}

}  // namespace json_reader

template <class Listener>
Error readJsonWith(std::string_view src, Listener& listener) {
  return json_reader::Reader<Listener>(src, listener).read();
}

}  // namespace words

#endif  // WORDS_LANG_JSON_READER_H_
