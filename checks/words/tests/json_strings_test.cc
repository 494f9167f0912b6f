// Unit tests of the module.json extractor: which strings count as
// descriptions, their order, the line that lineOf gives each (0 when the
// file writes the string otherwise than the writer), names given twice,
// decoding faults, the same records and faults as a walk of the whole tree
// on random documents, and a run over a catalogue whose module.json does
// not decode.
#include "extract/json_strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/quote.h"
#include "testing/fixtures.h"
#include "testing/json_tree.h"
#include "testing/records.h"

namespace words {
namespace {

// The same path goes to the extractor, to the tree walk and to the display of their records, so
// that results differ in lines and texts alone.
const std::string kRel = "modules/relay/module.json";

// Builds the deeply nested sources. A count of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// An object of 20 members k0 … k19, each with a description, whose k3
// comes again at the end and k7 again with no description, so the object
// looks its names up in its index.
std::string manyMembers() {
  std::string out = "{";
  for (int i = 0; i < 20; ++i) {
    out += "\"k" + std::to_string(i) + "\": {\"description\": \"d" +
           std::to_string(i) + "\"},\n";
  }
  return out + "\"k3\": {\"description\": \"again\"},\n\"k7\": null}";
}

std::vector<Record> manyMembersWant() {
  std::vector<Record> want;
  for (int i = 0; i < 20; ++i) {
    if (i != 3 && i != 7) want.push_back({i + 1, "d" + std::to_string(i)});
  }
  // The surviving k3 comes last, at the place of its second appearance, not where k3 first stood.
  want.push_back({21, "again"});
  return want;
}

// One source with the records expected from it, or with the error expected instead. Rows with an
// error expect no records.
struct ExtractRow {
  std::string name;
  std::string src;
  std::vector<Record> want;
  std::string wantErr = "";  // the whole message; empty for no error
};

TEST(JsonStringsTest, DescriptionsComeWithTheLineOfTheirEncodedForm) {
  const std::string fffd = "\uFFFD";
  const std::vector<ExtractRow> rows = {
      {"the description's own line",
       "{\n  \"name\": \"relay\",\n  \"description\": \"the relay\"\n}\n",
       {{3, "the relay"}}},
      {"first place of the encoded form, here the name's value",
       "{\n  \"name\": \"relay\",\n  \"description\": \"relay\"\n}\n",
       {{2, "relay"}}},
      {"the same string twice, both at its first place",
       "{\"a\": {\"description\": \"x\"},\n \"b\": {\"description\": \"x\"}}",
       {{1, "x"}, {1, "x"}}},
      {"case matters", R"({"Description": "x"})", {}},
      {"no blanks around the name", R"({"description ": "x"})", {}},
      {"the decoded name counts", R"({"descr\u0069ption": "x"})", {{1, "x"}}},
      {"an object under description counts by its own names",
       R"({"description": {"summary": "x"}})",
       {}},
      {"description inside a description object",
       R"({"description": {"description": "x"}})",
       {{1, "x"}}},
      {"object in an array",
       R"({"items": [{"description": "c"}]})",
       {{1, "c"}}},
      {"arrays under description, in order",
       R"({"description": ["a", ["b"]]})",
       {{1, "a"}, {1, "b"}}},
      {"an object in a described array starts afresh",
       R"({"description": ["a", {"summary": "b", "description": "c"}]})",
       {{1, "a"}, {1, "c"}}},
      {"number", R"({"description": 3})", {}},
      {"boolean", R"({"description": true})", {}},
      {"null member", R"({"description": null})", {}},
      {"only a string", R"("description")", {}},
      {"only an array", R"(["a"])", {}},
      {"only null", "null", {}},
      {"repeated name: the later value",
       R"({"description": "a", "description": "b"})",
       {{1, "b"}}},
      {"repeated name: the later value in its own place",
       "{\"description\": \"a\",\n \"x\": {\"description\": \"c\"},\n "
       "\"description\": \"b\"}",
       {{2, "c"}, {3, "b"}}},
      {"repeated name at depth: only the later object's description",
       R"({"a": {"description": "x"}, "a": {"description": "y"}})",
       {{1, "y"}}},
      {"repeated name: a later value without strings leaves nothing",
       R"({"description": "x", "description": 5})",
       {}},
      {"repeated name: an object's descriptions go with it",
       "{\"a\": {\"description\": \"x\"},\n \"b\": {\"description\": "
       "\"z\"},\n \"a\": []}",
       {{2, "z"}}},
      {"repeated name: names compare decoded",
       R"({"description": "x", "descr\u0069ption": "y"})",
       {{1, "y"}}},
      {"repeated name: three times, the middle one gave strings",
       R"({"a": 1, "a": {"description": "x"}, "b": {"description": "w"},)"
       R"( "a": {"c": {"description": "y"}}})",
       {{1, "w"}, {1, "y"}}},
      {"repeated names inside a member that is repeated too",
       R"({"a": {"description": "x", "description": "y"}, "b": ["z"],)"
       R"( "a": {"b": {"description": "v"}, "b": 0}})",
       {}},
      {"repeated names in the objects of an array, each for itself",
       R"({"d": [{"description": "x", "description": "y"}, )"
       R"({"description": "z"}]})",
       {{1, "y"}, {1, "z"}}},
      {"repeated name among many members that gave strings", manyMembers(),
       manyMembersWant()},
      {"records in the order of the file",
       "{\"description\": \"a\",\n \"commands\": [{\"description\": \"b\"}, "
       "{\"description\": \"c\"}],\n \"z\": {\"description\": \"d\"}}",
       {{1, "a"}, {2, "b"}, {2, "c"}, {3, "d"}}},
      {"HTML characters unescaped: not found",
       R"({"description": "use <name> & more"})",
       {{0, "use <name> & more"}}},
      {"HTML characters escaped as the writer does",
       R"({"description": "use \u003cname\u003e \u0026 more"})",
       {{1, "use <name> & more"}}},
      {"escaped e-acute: not found",
       "{\n\"description\": \"caf\\u00e9\"}",
       {{0, "caf\u00e9"}}},
      {"raw e-acute", "{\n\"description\": \"caf\u00e9\"}", {{2, "caf\u00e9"}}},
      {"escaped line feed", R"({"description": "a\nb"})", {{1, "a\nb"}}},
      {"escaped slash: not found",
       "{\n\"description\": \"a\\/b\"}",
       {{0, "a/b"}}},
      {"control as the writer writes it",
       "{\n\"description\": \"a\\u001fb\"}",
       {{2,
         "a\x1f"
         "b"}}},
      {"an escaped line separator as the writer writes it",
       "{\n\"description\": \"a\\u2028\\\"b\"}",
       {{2, "a\u2028\"b"}}},
      {"a raw line separator: not found",
       "{\n\"description\": \"a\u2028b\"}",
       {{0, "a\u2028b"}}},
      {"an escaped letter: not found",
       "{\n\"description\": \"\\u0061\\n\"}",
       {{0, "a\n"}}},
      {"control in upper-case hex: not found",
       "{\n\"description\": \"a\\u001Fb\"}",
       {{0,
         "a\x1f"
         "b"}}},
      {"the tail of an earlier string after an escaped quote",
       "{\n\"a\": \"say \\\"x\",\n\"description\": \"x\"}",
       {{2, "x"}}},
      {"an earlier name",
       "{\n\"relay\": 1,\n\"description\": \"relay\"}",
       {{2, "relay"}}},
      {"invalid UTF-8: U+FFFD and not found",
       "{\"description\": \"a\xff"
       "b\"}",
       {{0, "a" + fffd + "b"}}},
      {"lone surrogate: U+FFFD and not found",
       R"({"description": "\ud800x"})",
       {{0, fffd + "x"}}},
      {"surrogate pair: escaped, so not found",
       R"({"description": "\ud83d\ude00"})",
       {{0, "\U0001F600"}}},
      {"carriage return and line feed",
       "{\r\n\"description\": \"x\"\r\n}",
       {{2, "x"}}},
      {"carriage returns alone count no line",
       "{\r\"description\": \"x\"\r}",
       {{1, "x"}}},
      {"arrays 10000 deep", repeat("[", 10000) + repeat("]", 10000), {}},
      {"a description 10000 deep",
       "{\"description\": " + repeat("[", 9999) + "\"deep\"" +
           repeat("]", 9999) + "}",
       {{1, "deep"}}},

      {"empty file", "", {}, "empty input: no JSON value"},
      {"trailing bytes",
       "{} x",
       {},
       "invalid character 'x' after the top-level value at line 1, byte 4"},
      {"two values",
       "{}{}",
       {},
       "invalid character '{' after the top-level value at line 1, byte 3"},
      {"byte order mark",
       "\xEF\xBB\xBF{\"description\": \"x\"}",
       {},
       "unexpected byte order mark at line 1, byte 1"},
      {"too large a number",
       R"({"n": 1e400})",
       {},
       "number too large for a double at line 1, byte 7"},
      {"a fault after the descriptions",
       "{\"description\": \"x\",\n \"n\": 1e400}",
       {},
       "number too large for a double at line 2, byte 7"},
      {"arrays 10001 deep",
       repeat("[", 10001) + repeat("]", 10001),
       {},
       "nesting deeper than 10000 levels at line 1, byte 10001"},
  };
  for (const ExtractRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The extractor is passed as a function, and its records and error come back together, so both
    // can be checked for the same call.
    auto [texts, err] = recordsOf(jsonStrings, row.src, kRel);
    EXPECT_EQ(err.message(), row.wantErr);
    EXPECT_EQ(showRecords(texts, kRel), showRecords(row.want));
  }
}

// Random module.json documents over what the extractor must get right:
// nesting, names given twice, "description" members at any depth, names
// equal only once decoded, escapes, bytes that are not UTF-8, strings that
// stand elsewhere in the file first, and now and then a fault.
class RandomJson {
 public:
  // The seed fixes the sequence of the generator. The standard leaves the algorithm of
  // uniform_int_distribution open, however, so another standard library may build other documents
  // from the same seed.
  explicit RandomJson(unsigned seed) : gen_(seed) {}

  // Builds one whole valid value with optional space around it and then damages about one document
  // in eight. Successive calls continue the same random sequence, so a document depends on the
  // calls made before it.
  std::string document() {
    std::string out;
    space(out);
    value(out, 0);
    space(out);
    if (pick(8) == 0) damage(out);
    return out;
  }

 private:
  // Gives a number from 0 to n - 1, each equally likely. REQUIRES: n is at least 1, because the
  // distribution needs a range that is not empty.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
  // Takes the array by reference so that its length N is deduced. A pool can grow or shrink
  // without a count to update, and an entry listed twice is drawn twice as often.
  template <std::size_t N>
  const char* oneOf(const char* const (&pool)[N]) {
    return pool[pick(static_cast<int>(N))];
  }

  void space(std::string& out) {
    // The empty string is listed three times, so about three gaps in seven hold nothing. The line
    // feeds move strings to later lines, which gives the line numbers something to differ in.
    static const char* const kSpace[] = {"", "", "", " ", "\n", "\r\n", "\t "};
    out += oneOf(kSpace);
  }

  // Above depth 5, a third of the values are objects, a third arrays, and the rest strings and
  // scalars. From depth 5 on, kinds 0 to 2 remain, so one value in three is still an object. Such
  // an object has two members on average, hence about two thirds of an object below it, and the
  // nesting dies out without a hard limit.
  void value(std::string& out, int depth) {
    const int kind = pick(depth >= 5 ? 3 : 6);
    if (kind == 0) {
      // Each entry is a complete, valid JSON string, so undamaged documents decode. Several decode
      // alike but are spelled differently, such as the raw and the escaped é of café, so that some
      // are found in the file and others are not. The entry "say \"x" ends in the bytes of "x" and
      // can be the first match for it.
      static const char* const kStrings[] = {R"("x")",
                                             R"("y")",
                                             R"("a")",
                                             R"("description")",
                                             R"("")",
                                             R"("use <b> & c")",
                                             R"("use \u003cb\u003e")",
                                             R"("caf\u00e9")",
                                             "\"caf\u00e9\"",
                                             R"("a\nb")",
                                             "\"a\xff\"",
                                             R"("\ud800x")",
                                             R"("\ud83d\ude00")",
                                             R"("say \"x")",
                                             R"("\\")",
                                             R"("x\/y")",
                                             R"("\u001f")",
                                             R"("\u001F")",
                                             "\"\xe2\x80\xa8\"",
                                             R"("\u2028")",
                                             R"("x\u0041")",
                                             R"("\u003C")",
                                             R"("\t\b\f\r\u0000")",
                                             R"("\ud800\ud800")",
                                             "\"\x7f\xe2\x80\xa9\""};
      out += oneOf(kStrings);
    } else if (kind == 1) {
      // The number 1e-400 is too small for a double but reads as 0 and is no fault, so it does not
      // spoil a document.
      static const char* const kScalars[] = {"0",    "-1.5e3", "true",
                                             "null", "1e-400", "false"};
      out += oneOf(kScalars);
    } else if (kind == 2 || kind == 4) {
      container(out, depth, '{', '}');
    } else {
      container(out, depth, '[', ']');
    }
  }

  // Now and then a wide one, whose members come from more names than an
  // object scans: then it looks its names up in an index.
  void container(std::string& out, int depth, char open, char close) {
    // Three of the eight entries decode to "description" and two to "a", so repeated names are
    // common even in small objects. "Description" must not count as a description.
    static const char* const kNames[] = {
        R"("description")",      R"("description")",
        R"("descr\u0069ption")", R"("a")",
        R"("\u0061")",           R"("b")",
        R"("Description")",      R"("x")"};
    static const char* const kWideNames[] = {
        R"("description")", R"("a")",  R"("k0")",     R"("k1")", R"("k2")",
        R"("k3")",          R"("k4")", R"("k5")",     R"("k6")", R"("k7")",
        R"("k8")",          R"("k9")", R"("k\u0031")"};
    // Wide containers stay at the two outermost depths, since up to 59 members at deeper levels
    // too would make the documents huge. Arrays can be wide as well, although they have no names
    // to look up.
    const bool wide = depth <= 1 && pick(6) == 0;
    out += open;
    // Zero is possible in both cases and gives an empty object or array.
    const int n = wide ? pick(60) : pick(5);
    for (int i = 0; i < n; ++i) {
      // The comma goes before each member but the first, so no trailing comma arises and an
      // undamaged document stays valid.
      if (i > 0) out += ',';
      space(out);
      if (open == '{') {
        out += wide ? oneOf(kWideNames) : oneOf(kNames);
        space(out);
        out += ':';
        space(out);
      }
      // Passing the greater depth is what lets value() favour strings and scalars further down and
      // ends the wide containers.
      value(out, depth + 1);
      space(out);
    }
    out += close;
  }

  // Cuts the document short, or puts in or takes out one byte.
  void damage(std::string& out) {
    static const char kBytes[] = "{}[],:\"\\ x0e\xff\n";
    // The position may equal the size, one past the last byte. That suits cutting and inserting,
    // while taking out a byte has to check for it first.
    const auto at =
        std::uniform_int_distribution<std::size_t>(0, out.size())(gen_);
    const int how = pick(3);
    if (how == 0) {
      out.resize(at);
    } else if (how == 1) {
      // Subtracting 1 from the size leaves out the NUL that ends the literal, so that byte is not
      // drawn.
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(at),
                 kBytes[pick(sizeof kBytes - 1)]);
    } else if (at < out.size()) {
      // Not every change is a fault: taking out a space between members leaves a valid document.
      // The test therefore asks the tree walk whether a document is faulty.
      out.erase(at, 1);
    }
  }

  std::mt19937 gen_;
};

// The extractor against the straightforward way: the whole tree built, the
// tree walked, each string's line searched alone.
TEST(JsonStringsTest, GivesWhatTheTreeWalkGivesOnRandomDocuments) {
  // A fixed seed makes a failing round come up again when the test is run again with the same
  // library.
  RandomJson random(17);
  constexpr int kRounds = 8000;
  int faults = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string src = random.document();
    auto [got, err] = recordsOf(jsonStrings, src, kRel);
    auto [want, wantErr] = treeJsonStrings(src, kRel);
    // Counted from the tree walk, not from the extractor under test, so the counts below describe
    // the documents themselves.
    faults += wantErr ? 1 : 0;
    // The source is printed quoted, because it may contain line breaks, control characters and
    // bytes that are not UTF-8.
    EXPECT_EQ(err.message(), wantErr.message()) << quote(src);
    EXPECT_EQ(showRecords(got, kRel), showRecords(want, kRel)) << quote(src);
    // Stops at the first round that fails, so that one mistake does not print thousands of
    // documents. An early stop can also leave too few faults for the check below, so the first
    // failure printed is the one to read.
    if (HasFailure()) break;
  }
  // Both kinds of document came up often.
  EXPECT_GT(faults, kRounds / 20);
  // With 8000 rounds, more than 400 and fewer than 7600 documents must be faulty. About 1000 are
  // damaged, and some of those stay valid. A change to the generator that makes faults rare, or
  // makes nearly everything fail, is caught here.
  EXPECT_LT(faults, kRounds - kRounds / 20);
}

// Adds nothing to its base. It gives the tests that run over a catalogue a suite name of their
// own, which TEST_F takes from the class.
class JsonStringsRunTest : public CatalogueTest {};

// NOTE: a run that reports a retired word found in a description, at the
// line lineOf gives, is left to the matchers' tests; they find nothing yet.
TEST_F(JsonStringsRunTest, AModuleJsonThatDoesNotDecodeEndsTheRunWithTwo) {
  write("modules/relay/module.json", "{\n  \"description\": \"x\",\n}\n");
  // The reader's message is expected unchanged after the program's name and the path of the file.
  // The empty second field says that the description read before the fault leads to no output
  // there.
  expectRun({2, "",
             "words: modules/relay/module.json: invalid character '}' where a "
             "member name should begin at line 3, byte 1\n"});
}

}  // namespace
}  // namespace words
