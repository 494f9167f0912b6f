// The JSON reader: how values nest into objects and arrays, the limit on
// nesting, and the order of the reports. This is a small reader of our own
// rather than a layer over a library: the JSON libraries at hand refuse lone
// escaped surrogates and bytes that are not valid UTF-8 (which must read as
// U+FFFD here), accept a leading byte order mark (which must be refused) or
// set no nesting limit, so a layer would have to scan the input a second time
// to patch each of these, while the grammar itself is small. The reader
// builds no values and keeps only its own stack of open objects and arrays,
// a few bytes a level, so no nesting, however deep, can exhaust the call
// stack and no input costs memory in proportion to its values. The tokens
// themselves are cursor.cc's.
#include "lang/json/reader.h"

#include <vector>

#include "lang/json/cursor.h"
#include "platform/bytes.h"

namespace words {

namespace {

enum class Container { kObject, kArray };

// An object or array that is open.
struct Open {
  Container kind = Container::kObject;
  std::size_t openedAt = 0;
};

// One pass over the input. Each value is either a scalar or string, read
// whole, or an open object or array on `stack_`, which takes its children
// until it is closed and then counts as a finished value of its parent.
class Reader {
 public:
  Reader(std::string_view src, JsonListener& listener)
      : src_(src), in_(src), listener_(listener) {}
  Error read();

 private:
  Error startValue(bool& opened);
  Error open(Container kind, bool& opened);
  Error finishValue(bool& needValue);
  void readShortIntegers(bool& needValue);
  void closeTop();
  Error readName();
  Error readString(JsonString& s);
  Error endInsideTop() const {
    const Open& top = stack_.back();
    return in_.endInside(
        top.kind == Container::kArray ? "the array" : "the object",
        top.openedAt);
  }

  std::string_view src_;
  JsonCursor in_;
  JsonListener& listener_;
  std::vector<Open> stack_;
};

Error Reader::read() {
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
Error Reader::startValue(bool& opened) {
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

Error Reader::open(Container kind, bool& opened) {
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
Error Reader::finishValue(bool& needValue) {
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
void Reader::readShortIntegers(bool& needValue) {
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

void Reader::closeTop() {
  const Container kind = stack_.back().kind;
  stack_.pop_back();
  if (kind == Container::kArray) {
    listener_.endArray();
  } else {
    listener_.endObject();
  }
}

// Reads a member's name and the colon after it in the innermost object.
Error Reader::readName() {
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
Error Reader::readString(JsonString& s) {
  s.begin = in_.pos();
  if (in_.skipPlainString()) {
    s.plain = true;
  } else if (Error err = in_.skipString(s.plain)) {
    return err;
  }
  s.end = in_.pos();
  return {};
}

}  // namespace

Error readJson(std::string_view src, JsonListener& listener) {
  return Reader(src, listener).read();
}

void appendJsonString(std::string_view src, std::size_t begin,
                      std::string& out) {
  JsonCursor in(src);
  in.skip(begin);
  (void)in.appendString(out);  // it was read without a fault before
}

}  // namespace words
