// Unit tests of the JSON readers and the one-string writer: what decodes to
// what (shown in a compact form of our own), every fault with its whole
// message, the nesting limit, and the writer's replacements. The reader
// that builds no values fails exactly as the tree does on every input here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lang/json/writer.h"
#include "platform/quote.h"
#include "platform/unicode.h"
#include "testing/json_tree.h"

namespace words {
namespace {

// Shows a decoded value compactly: strings and names %q-quoted, numbers in
// %.17g, objects and arrays with their children in order.
// REQUIRES: `v` is shallow (this recurses).
std::string show(const JsonValue& v) {
  switch (v.kind) {
    case JsonValue::Kind::kNull:
      return "null";
    case JsonValue::Kind::kBool:
      return v.boolean ? "true" : "false";
    case JsonValue::Kind::kNumber: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.17g", v.number);
      return buf;
    }
    case JsonValue::Kind::kString:
      return quote(v.string);
    case JsonValue::Kind::kArray: {
      std::string out = "[";
      for (const JsonValue& e : v.elements) {
        out += (out.size() > 1 ? "," : "") + show(e);
      }
      return out + "]";
    }
    case JsonValue::Kind::kObject: {
      std::string out = "{";
      for (const JsonMember& m : v.members) {
        out +=
            (out.size() > 1 ? "," : "") + quote(m.name) + ":" + show(m.value);
      }
      return out + "}";
    }
  }
  return "?";
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// An object of 20 members k0 … k19 whose k3 comes again at the end, so the
// reader's way for large objects is taken.
std::string largeObjectWithRepeat() {
  std::string out = "{";
  for (int i = 0; i < 20; ++i) out += "\"k" + std::to_string(i) + "\":0,";
  return out + "\"k3\":1}";
}

std::string largeObjectWithRepeatShown() {
  std::string out = "{";
  for (int i = 0; i < 20; ++i) {
    if (i != 3) out += "\"k" + std::to_string(i) + "\":0,";
  }
  return out + "\"k3\":1}";
}

struct DecodeRow {
  std::string name;
  std::string src;
  std::string want;  // show() of the value, or the error's whole message
};

TEST(JsonTest, DecodeGivesTheValueOrTheWholeMessage) {
  const std::string fffd = "\uFFFD";
  const std::vector<DecodeRow> rows = {
      // Values and the white space around them.
      {"null", "null", "null"},
      {"json white space around", " \t\r\n true \n", "true"},
      {"false", "false", "false"},
      {"containers", R"({"a": [1, {"b": null}], "c": {}, "d": []})",
       R"({"a":[1,{"b":null}],"c":{},"d":[]})"},
      {"nested empties", "[[],{},[[]]]", "[[],{},[[]]]"},
      // Numbers.
      {"zero", "0", "0"},
      {"minus zero", "-0", "-0"},
      {"fraction and exponent", "-12.5E-1", "-1.25"},
      {"signed exponent", "1e+2", "100"},
      {"long integer", "123456789012345678901234567890",
       "1.2345678901234568e+29"},
      {"too small reads as 0", "1e-400", "0"},
      {"too small negative reads as -0", "-1e-400", "-0"},
      {"smallest subnormal", "4.9e-324", "4.9406564584124654e-324"},
      {"zero with a huge exponent", "0.000e999999999999999999", "0"},
      {"many digits scaled down", "1" + repeat("0", 400) + "e-300", "1e+100"},
      {"leading zeros of a fraction scaled up",
       "0." + repeat("0", 400) + "1e400", "0.10000000000000001"},
      {"tiny fraction", "0." + repeat("0", 400) + "1e-10", "0"},
      {"huge negative exponent", "7e-99999999999999999999999", "0"},
      // Strings: escapes, surrogates, UTF-8.
      {"simple escapes", R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
      {"unicode escapes", R"("\u0041\u00e9\u20AC")", "\"A\u00e9\u20ac\""},
      {"escaped NUL", R"("a\u0000b")", R"("a\u0000b")"},
      {"surrogate pair", R"("\ud83d\ude00")", "\"\U0001F600\""},
      {"lone high surrogate", R"("\ud83d")", "\"" + fffd + "\""},
      {"lone low surrogate", R"("\ude00x")", "\"" + fffd + "x\""},
      {"high before a plain character", R"("\ud83dx")", "\"" + fffd + "x\""},
      {"high before another escape", R"("\ud83d\u0041")", "\"" + fffd + "A\""},
      {"two highs then a low", R"("\ud83d\ud83d\ude00")",
       "\"" + fffd + "\U0001F600\""},
      {"low before high", R"("\ude00\ud83d")", "\"" + fffd + fffd + "\""},
      {"raw UTF-8 and DEL", "\"caf\u00e9 \x7f\"", "\"caf\u00e9 \\u007f\""},
      {"invalid byte",
       "\"a\xff"
       "b\"",
       "\"a" + fffd + "b\""},
      {"cut sequence: one U+FFFD per byte", "\"\xe2\x82\"",
       "\"" + fffd + fffd + "\""},
      {"overlong form", "\"\xc0\xaf\"", "\"" + fffd + fffd + "\""},
      {"encoded surrogate", "\"\xed\xa0\x80\"",
       "\"" + fffd + fffd + fffd + "\""},
      {"names decoded alike", "{\"n\xffm\": 1, \"\\ud800\": 2}",
       "{\"n" + fffd + "m\":1,\"" + fffd + "\":2}"},
      {"escaped name", R"({"descr\u0069ption": 1})", R"({"description":1})"},
      // Repeated names: the later member stays, in its own place.
      {"repeated name", R"({"a": 1, "b": 2, "a": 3})", R"({"b":2,"a":3})"},
      {"thrice", R"({"a": 1, "a": 2, "a": 3})", R"({"a":3})"},
      {"names equal once decoded", R"({"a": 1, "\u0061": 2})", R"({"a":2})"},
      {"repeat in a large object", largeObjectWithRepeat(),
       largeObjectWithRepeatShown()},
      {"repeats in inner objects only", R"([{"a":1,"a":2},{"a":3}])",
       R"([{"a":2},{"a":3}])"},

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
      {"too many digits", "1" + repeat("0", 400),
       "number too large for a double at line 1, byte 1"},
      {"huge exponent", "0.1e99999999999999999999999",
       "number too large for a double at line 1, byte 1"},
      {"invalid byte outside strings", "[\xff]",
       "invalid byte 0xff where a value should begin at line 1, byte 2"},
  };
  for (const DecodeRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto [value, err] = decodeJson(row.src);
    EXPECT_EQ(err ? err.message() : show(value), row.want);
    EXPECT_EQ(verifyJson(row.src).message(), err.message())
        << "the reader that builds no values";
    if (err) {
      EXPECT_EQ(value.kind, JsonValue::Kind::kNull);
    }
  }
}

// Returns how deep `v` nests, without recursing.
int depthOf(const JsonValue& v) {
  int depth = 0;
  for (const JsonValue* at = &v;;) {
    if (at->kind == JsonValue::Kind::kArray && !at->elements.empty()) {
      at = &at->elements.front();
    } else if (at->kind == JsonValue::Kind::kObject && !at->members.empty()) {
      at = &at->members.front().value;
    } else {
      return depth + (at->kind == JsonValue::Kind::kArray ||
                      at->kind == JsonValue::Kind::kObject);
    }
    ++depth;
  }
}

struct NestingRow {
  std::string name;
  std::string src;
  int wantDepth;        // when it decodes
  std::string wantErr;  // else
};

TEST(JsonTest, NestingIsReadTo10000LevelsAndNoDeeper) {
  const std::string tooDeep =
      "nesting deeper than 10000 levels at line 1, byte ";
  const std::vector<NestingRow> rows = {
      {"arrays 10000 deep", repeat("[", 10000) + repeat("]", 10000), 10000, ""},
      {"objects 10000 deep", repeat("{\"a\":", 9999) + "{}" + repeat("}", 9999),
       10000, ""},
      {"mixed 10000 deep with a string inside",
       repeat("[{\"a\":", 5000) + "\"x\"" + repeat("}]", 5000), 10000, ""},
      {"arrays 10001 deep", repeat("[", 10001) + repeat("]", 10001), 0,
       tooDeep + "10001"},
      {"objects 10001 deep",
       repeat("{\"a\":", 10000) + "{}" + repeat("}", 10000), 0,
       tooDeep + "50001"},
      {"a million levels, closed", repeat("[", 1000000) + repeat("]", 1000000),
       0, tooDeep + "10001"},
      {"a million levels, never closed", repeat("[", 1000000), 0,
       tooDeep + "10001"},
  };
  for (const NestingRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto [value, err] = decodeJson(row.src);
    EXPECT_EQ(verifyJson(row.src).message(), err.message())
        << "the reader that builds no values";
    if (row.wantErr.empty()) {
      EXPECT_FALSE(err) << err.message();
      EXPECT_EQ(depthOf(value), row.wantDepth);
    } else {
      EXPECT_EQ(err.message(), row.wantErr);
    }
  }
}

struct EncodeRow {
  std::string name;
  std::string s;
  std::string want;
};

TEST(JsonTest, EncodeJsonStringReplacesExactlyTheListedBytes) {
  const std::string fffd = "\uFFFD";
  const std::vector<EncodeRow> rows = {
      {"empty", "", R"("")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"named controls", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"other controls in lower-case hex", std::string("\0\x01\x0b\x1b\x1f", 5),
       R"("\u0000\u0001\u000b\u001b\u001f")"},
      {"HTML characters", "<a> & b", R"("\u003ca\u003e \u0026 b")"},
      {"line and paragraph separators", "a\u2028b\u2029c",
       R"("a\u2028b\u2029c")"},
      {"their neighbours unchanged", "\u2027\u202a", "\"\u2027\u202a\""},
      {"invalid byte",
       "a\xff"
       "b",
       "\"a" + fffd + "b\""},
      {"each byte of a cut sequence", "\xe2\x82", "\"" + fffd + fffd + "\""},
      {"unchanged: slash, DEL, apostrophe", "/\x7f'", "\"/\x7f'\""},
      {"unchanged: other non-ASCII", "caf\u00e9 \u20ac \U0001F600 \uFFFD",
       "\"caf\u00e9 \u20ac \U0001F600 \uFFFD\""},
  };
  for (const EncodeRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(encodeJsonString(row.s), row.want);
  }
}

// Every character, written and read back, is itself: the writer's output is
// JSON that the reader takes, and neither loses a character.
TEST(JsonTest, EveryCharacterSurvivesWritingAndReading) {
  for (char32_t plane = 0; plane <= 0x10; ++plane) {
    std::string s;
    for (char32_t r = plane << 16; r <= ((plane << 16) | 0xFFFF); ++r) {
      if (r >= 0xD800 && r <= 0xDFFF) continue;
      appendRune(s, r);
    }
    SCOPED_TRACE(static_cast<int>(plane));
    auto [value, err] = decodeJson(encodeJsonString(s));
    ASSERT_FALSE(err) << err.message();
    EXPECT_TRUE(value.string == s);
  }
}

}  // namespace
}  // namespace words
