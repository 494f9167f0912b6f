// Unit tests of the tree of JSON values that the tests read JSON with, and
// of the one-string writer: what decodes to what (shown in a compact form of
// our own), that a fault leaves no value, the nesting limit, and the
// writer's replacements. The faults themselves are the reader's, tested in
// json_reader_test.cc.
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
      // Scalars, which the reader does not report, between the brackets
      // and strings that it does.
      {"scalars between brackets", R"([[1],2,{"a":3},4,[5,[6]],-7e0])",
       R"([[1],2,{"a":3},4,[5,[6]],-7])"},
      {"scalars among strings and space",
       "{ \"a\" :\n true , \"b\":\"x\",\"c\" : null\r\n,\"d\":[\"y\", 0.5 "
       ",false]}",
       R"({"a":true,"b":"x","c":null,"d":["y",0.5,false]})"},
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

      // A fault: the reader's message, and no value, also when the value
      // was whole before it or objects and arrays were still open.
      {"trailing word", "{} x",
       "invalid character 'x' after the top-level value at line 1, byte 4"},
      {"end in an array", "[1, {\"a\": [true",
       "unexpected end of input in the array that begins at line 1, byte 11"},
  };
  for (const DecodeRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto [value, err] = decodeJson(row.src);
    EXPECT_EQ(err ? err.message() : show(value), row.want);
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
