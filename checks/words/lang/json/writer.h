// The JSON writer: one string as a JSON string, and whole documents with
// two-space indents built value by value. Every string goes through
// encodeJsonString, so what it writes is valid UTF-8 that is also safe
// inside HTML and script text. Reading JSON is reader.h's.
#ifndef WORDS_LANG_JSON_WRITER_H_
#define WORDS_LANG_JSON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace words {

// Returns `s` as a JSON string: a double quote, the bytes of `s`, a double
// quote. On the way a double quote and a backslash get a backslash before
// them; backspace, tab, line feed, form feed and carriage return become \b
// \t \n \f \r; other bytes below 0x20 become \u00hh (lower-case hex); the
// characters < > & become \u003c \u003e \u0026; U+2028 and U+2029 become
// \u2028 and \u2029; each byte that is not part of valid UTF-8 becomes the
// character U+FFFD itself. Every other byte stands unchanged (the slash, DEL
// and other non-ASCII characters included).
// Example: encodeJsonString("a<b\n") == R"("a\u003cb\n")"
std::string encodeJsonString(std::string_view s);

// Appends to `out` what encodeJsonString(s) writes between its quotes. A
// cut of `s` right before a byte that is not of the form 10xxxxxx splits
// no character, so the bodies of the pieces of `s` cut at such places, put
// together, are the body of `s`.
void appendJsonStringBody(std::string_view s, std::string& out);

// Writes one JSON value with two-space indents: containers open and close,
// a member's name comes before its value, and commas and line breaks are
// placed by the writer. An empty container is written as [] or {}.
// Example: w.open('{'); w.member("a", 1); w.close('}'); w.done() gives
// "{\n  \"a\": 1\n}\n".
class JsonWriter {
 public:
  // Opens an array ('[') or an object ('{').
  void open(char bracket);
  // Closes the innermost container with `bracket` (']' or '}').
  void close(char bracket);
  // Writes a member's name; its value comes next. REQUIRES: in an object.
  void name(std::string_view n);
  void string(std::string_view s);
  void number(std::int64_t n);
  void boolean(bool b);
  void null();
  // Writes `json`, a whole JSON value that another writer made, as it is.
  void value(std::string_view json);
  // A member with one string or number value, the most common shape.
  void member(std::string_view n, std::string_view s);
  void member(std::string_view n, std::int64_t v);
  // A member whose value is the object {"text": s}.
  void textObject(std::string_view n, std::string_view s);
  // Returns what was written since the last take() (or the start) and
  // forgets it, so that a long document can be written out piece by piece
  // as it is formed; commas and indents go on as if nothing was taken.
  std::string take() { return std::exchange(out_, std::string()); }
  // The number of bytes written and not yet taken.
  std::size_t size() const { return out_.size(); }
  // Returns the document (what was not taken) with a line break at its end.
  // REQUIRES: every container closed.
  std::string done() const { return out_ + "\n"; }

 private:
  void beforeValue();
  void newLine();

  std::string out_;
  // One entry per open container: whether it has no element yet.
  std::vector<bool> empty_;
  bool afterName_ = false;
};

}  // namespace words

#endif  // WORDS_LANG_JSON_WRITER_H_
