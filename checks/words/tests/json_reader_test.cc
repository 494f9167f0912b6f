// Unit tests of the JSON reader: what it reports as it reads (the
// structure in the order of the file, each string's place as written,
// whether it is plain, and its decoded text), and every fault of the
// grammar with its whole message and place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/json/reader.h"
#include "platform/quote.h"

namespace words {
namespace {

// Writes each report on one line: brackets as themselves, a name or a
// string as "name" or "string", its bytes as written, and, when it is not
// plain, "=" and its decoded text %q-quoted.
class Transcript : public JsonListener {
 public:
  // Keeps a view of the text and copies nothing, so the string given here must outlive the
  // transcript. It must also be the same text that readJson gets, because the offsets in each
  // JsonString are applied to this view.
  explicit Transcript(std::string_view src) : src_(src) {}

  // Brackets are written without indentation. Nesting therefore shows only in the order of the
  // lines, and an empty object gives "{" and "}" on two lines.
  void beginObject() override { out_ += "{\n"; }
  void endObject() override { out_ += "}\n"; }
  void beginArray() override { out_ += "[\n"; }
  void endArray() override { out_ += "]\n"; }
  // Names and string values share one format and differ just in the leading word, so a member name
  // reported as a value, or the reverse, changes the transcript.
  void name(const JsonString& s) override { show("name", s); }
  void string(const JsonString& s) override { show("string", s); }

  // Returns a reference into this object, with whatever has been reported so far. After a failed
  // read it would hold the reports made before the fault.
  const std::string& text() const { return out_; }

 private:
  // The range from s.begin up to, but not including, s.end covers the quotes too: for the source
  // [1, "x"] the string begins at 4 and ends at 7, and the line reads: string "x".
  void show(std::string_view what, const JsonString& s) {
    out_ += std::string(what) + " " +
            std::string(src_.substr(s.begin, s.end - s.begin));
    // A plain string decodes to the bytes between its quotes, so the decoded form would add
    // nothing. Leaving it out also tests the flag itself: a wrong value of plain shows up as a
    // missing or an extra " = " part.
    if (!s.plain) {
      std::string decoded;
      // The decoder gets the whole source and the offset of the opening quote, not the end, so it
      // has to find the closing quote by itself. It appends to its output, which is why decoded
      // starts empty for each string.
      appendJsonString(src_, s.begin, decoded);
      out_ += " = " + quote(decoded);
    }
    out_ += "\n";
  }

  std::string_view src_;
  std::string out_;
};

TEST(JsonReaderTest, ReportsTheStructureAndEachStringAsWritten) {
  struct Row {
    std::string name;
    std::string src;
    // The whole transcript, one line for each report, with the line feed that ends the last one.
    std::string want;
  };
  const std::vector<Row> rows = {
      {"scalars are checked, not reported", "[1, -2.5e3, true, false, null]",
       "[\n]\n"},
      {"members and nesting", "{\"a\": [\"x\", {}], \"b\": {\"c\": []}}",
       "{\nname \"a\"\n[\nstring \"x\"\n{\n}\n]\nname \"b\"\n{\nname "
       "\"c\"\n[\n]\n}\n}\n"},
      {"a name given twice is reported twice", R"({"a": 1, "a": "z"})",
       "{\nname \"a\"\nname \"a\"\nstring \"z\"\n}\n"},
      {"a string alone", " \"x\"\n", "string \"x\"\n"},
      {"escapes are not plain", R"(["a\u0041\n", "\/"])",
       "[\nstring \"a\\u0041\\n\" = \"aA\\n\"\nstring \"\\/\" = \"/\"\n]\n"},
      {"surrogates", R"(["\ud83d\ude00", "\ud800x"])",
       "[\nstring \"\\ud83d\\ude00\" = \"\U0001F600\"\nstring \"\\ud800x\" = "
       "\"\uFFFDx\"\n]\n"},
      {"bytes above 0x7F are not plain", "[\"caf\u00e9\", \"a\xff\"]",
       "[\nstring \"caf\u00e9\" = \"caf\u00e9\"\nstring \"a\xff\" = "
       "\"a\uFFFD\"\n]\n"},
      {"names decode alike", "{\"descr\\u0069ption\": \"\"}",
       "{\nname \"descr\\u0069ption\" = \"description\"\nstring \"\"\n}\n"},
      {"long plain strings", "[\"" + std::string(40, 'x') + "\"]",
       "[\nstring \"" + std::string(40, 'x') + "\"\n]\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new transcript for each row, since the output only grows and would otherwise carry over
    // the reports of the row before.
    Transcript transcript(row.src);
    const Error err = readJson(row.src, transcript);
    // This check does not end the test, so after an unexpected error the transcript is still
    // compared and shows how far the reader came.
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(transcript.text(), row.want);
  }
}

TEST(JsonReaderTest, FailsWithTheWholeMessageAndItsPlace) {
  struct Row {
    std::string name;
    // Held as std::string because one source contains a NUL. That row passes the length 4, without
    // which the text would end before the NUL and read as a correct [1].
    std::string src;
    std::string want;
  };
  const std::vector<Row> rows = {
      // Faults of the whole input.
      {"empty", "", "empty input: no JSON value"},
      {"only white space", " \n\t", "only white space: no JSON value"},
      {"byte order mark", "\xEF\xBB\xBF{}",
       "unexpected byte order mark at line 1, byte 1"},
      {"byte order mark after space", " \xEF\xBB\xBF{}",
       "invalid byte 0xef where a value should begin at line 1, byte 2"},
      {"trailing word", "{} x",
       "invalid character 'x' after the top-level value at line 1, byte 4"},
      {"two values", "{}{}",
       "invalid character '{' after the top-level value at line 1, byte 3"},
      {"trailing NUL", std::string("[1]\0", 4),
       "invalid byte 0x00 after the top-level value at line 1, byte 4"},
      {"form feed is no JSON white space", "\f1",
       "invalid byte 0x0c where a value should begin at line 1, byte 1"},
      {"no-break space is no JSON white space",
       "\xc2\xa0"
       "1",
       "invalid byte 0xc2 where a value should begin at line 1, byte 1"},
      // Faults of structure, with their places.
      {"trailing comma in an array", "[1,]",
       "invalid character ']' where a value should begin at line 1, byte 4"},
      {"trailing comma in an object", R"({"a":1,})",
       "invalid character '}' where a member name should begin at line 1, "
       "byte 8"},
      {"name not a string", "{1:2}",
       "invalid character '1' where a member name should begin at line 1, "
       "byte 2"},
      {"no colon", R"({"a" 1})",
       "invalid character '1' after a member name, expecting ':' at line 1, "
       "byte 6"},
      {"no comma in an array", "[1 2]",
       "invalid character '2' after an array element, expecting ',' or ']' "
       "at line 1, byte 4"},
      {"no comma in an object", R"({"a":1 "b":2})",
       "invalid character '\"' after an object member, expecting ',' or '}' "
       "at line 1, byte 8"},
      {"bracket mismatch", "[1}",
       "invalid character '}' after an array element, expecting ',' or ']' "
       "at line 1, byte 3"},
      {"place on a later line", "[1,\n  2,\n  x]",
       "invalid character 'x' where a value should begin at line 3, byte 3"},
      {"carriage return is a byte of its line", "{\r\n\"a\"\r 1}",
       "invalid character '1' after a member name, expecting ':' at line 2, "
       "byte 6"},
      {"end in an array", "[1, 2",
       "unexpected end of input in the array that begins at line 1, byte 1"},
      {"end after a comma", "[\n[1,",
       "unexpected end of input in the array that begins at line 2, byte 1"},
      {"end after a name", R"({"a")",
       "unexpected end of input in the object that begins at line 1, byte 1"},
      {"end after a colon", R"({"a":)",
       "unexpected end of input in the object that begins at line 1, byte 1"},
      // Faults in strings.
      {"unescaped line feed", "[\"a\nb\"]",
       "unescaped control byte 0x0a in a string at line 1, byte 4"},
      {"unescaped tab", "\"a\tb\"",
       "unescaped control byte 0x09 in a string at line 1, byte 3"},
      {"unknown escape", R"("\q")",
       "invalid character 'q' after a backslash in a string at line 1, byte 3"},
      {"bad hex digit", R"("\u12g4")",
       "invalid character 'g' in a \\u escape at line 1, byte 6"},
      {"bad hex digit in the low half", R"("\ud83d\u12g4")",
       "invalid character 'g' in a \\u escape at line 1, byte 12"},
      {"end in an escape", R"("\u12)",
       "unexpected end of input in the string that begins at line 1, byte 1"},
      {"end after a backslash", "[\"abc\\",
       "unexpected end of input in the string that begins at line 1, byte 2"},
      {"unterminated string", "\"abc",
       "unexpected end of input in the string that begins at line 1, byte 1"},
      // Faults in literals and numbers.
      {"cut literal", "tru",
       "unexpected end of input in the literal true that begins at line 1, "
       "byte 1"},
      {"wrong literal", "nul1",
       "invalid character '1' in the literal null at line 1, byte 4"},
      {"capitalised literal", "True",
       "invalid character 'T' where a value should begin at line 1, byte 1"},
      {"NaN", "NaN",
       "invalid character 'N' where a value should begin at line 1, byte 1"},
      {"lone minus", "-",
       "unexpected end of input in the number that begins at line 1, byte 1"},
      {"minus before a letter", "-x",
       "invalid character 'x' in a number, expecting a digit at line 1, byte "
       "2"},
      {"point without digits", "[1.]",
       "invalid character ']' in a number, expecting a digit at line 1, byte "
       "4"},
      {"exponent without digits", "1e+",
       "unexpected end of input in the number that begins at line 1, byte 1"},
      {"leading zero", "[-01]", "number with a leading zero at line 1, byte 2"},
      // Numbers after the first of an array, which are read in a run.
      {"leading zero after a comma", "[1, 2, 01]",
       "number with a leading zero at line 1, byte 8"},
      {"no comma after a later element", "[1, 2 3]",
       "invalid character '3' after an array element, expecting ',' or ']' "
       "at line 1, byte 7"},
      {"lone minus after a comma", "[1,-]",
       "invalid character ']' in a number, expecting a digit at line 1, byte "
       "5"},
      {"too many digits after a comma", "[0,1" + std::string(400, '0') + "]",
       "number too large for a double at line 1, byte 4"},
      {"end after a later element", "[1,\n2",
       "unexpected end of input in the array that begins at line 1, byte 1"},
      {"leading point", ".5",
       "invalid character '.' where a value should begin at line 1, byte 1"},
      {"plus sign", "+1",
       "invalid character '+' where a value should begin at line 1, byte 1"},
      {"hex number", "0x10",
       "invalid character 'x' after the top-level value at line 1, byte 2"},
      {"too large", R"({"n": 1e400})",
       "number too large for a double at line 1, byte 7"},
      {"too large negative", "-1e400",
       "number too large for a double at line 1, byte 1"},
      {"too many digits", "1" + std::string(400, '0'),
       "number too large for a double at line 1, byte 1"},
      {"huge exponent", "0.1e99999999999999999999999",
       "number too large for a double at line 1, byte 1"},
      {"invalid byte outside strings", "[\xff]",
       "invalid byte 0xff where a value should begin at line 1, byte 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The listener is needed to call the reader, but its text is not compared here: what is
    // reported before a fault is left open by this test.
    Transcript transcript(row.src);
    // Comparing whole messages also catches a source that is wrongly accepted, since no row
    // expects an empty message.
    EXPECT_EQ(readJson(row.src, transcript).message(), row.want);
  }
}

}  // namespace
}  // namespace words
