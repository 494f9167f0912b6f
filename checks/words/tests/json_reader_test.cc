// Unit tests of what the JSON reader reports as it reads: the structure in
// the order of the file, each string's place as written, whether it is
// plain, and its decoded text. Its faults are json_test.cc's, held against
// the tree's there.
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
  explicit Transcript(std::string_view src) : src_(src) {}

  void beginObject() override { out_ += "{\n"; }
  void endObject() override { out_ += "}\n"; }
  void beginArray() override { out_ += "[\n"; }
  void endArray() override { out_ += "]\n"; }
  void name(const JsonString& s) override { show("name", s); }
  void string(const JsonString& s) override { show("string", s); }

  const std::string& text() const { return out_; }

 private:
  void show(std::string_view what, const JsonString& s) {
    out_ += std::string(what) + " " +
            std::string(src_.substr(s.begin, s.end - s.begin));
    if (!s.plain) {
      std::string decoded;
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
    Transcript transcript(row.src);
    const Error err = readJson(row.src, transcript);
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(transcript.text(), row.want);
  }
}

}  // namespace
}  // namespace words
