// Unit tests of the one-pass search for the lines of many strings: it must
// give, for every string, exactly the line that a search for that string
// alone gives (lineOf), whatever the source holds, valid JSON or not.
#include "extract/json_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lang/json/writer.h"
#include "platform/quote.h"

namespace words {
namespace {

// Expects findLines to agree with lineOf on every one of `strings`, and to
// leave the line of a string before them as it was. String i is said to be
// read from a token that begins at tokens[i], when there is such an entry
// other than npos; a token may stand there or not.
void expectSameLines(std::string_view src,
                     const std::vector<std::string>& strings,
                     const std::vector<std::size_t>& tokens = {}) {
  FileTexts texts;
  texts.begin(99);
  texts.tail() += "x";
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (i < tokens.size() && tokens[i] != std::string::npos) {
      texts.begin(-1, StringSource::kJsonString, tokens[i]);
    } else {
      texts.begin(-1);
    }
    texts.tail() += strings[i];
  }
  findLines(src, texts, 1);
  EXPECT_EQ(texts.line(0), 99);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(texts.line(i + 1), lineOf(src, strings[i]))
        << "source " << quote(src) << ", string " << quote(strings[i]);
  }
}

// A string of `n` characters that the writer changes here and there, with
// characters of two, three and four bytes among them.
std::string mixed(int n, char last) {
  const std::vector<std::string> pieces = {
      "a", "<", "\u00e9", "\u20ac", "\U0001F600", "\n", "b", "\\"};
  std::string out;
  for (int i = 0; i < n; ++i) out += pieces[(i * 7 + i / 5) % pieces.size()];
  return out + last;
}

// A source of `n` strings, one a line.
std::string manyLines(int n) {
  std::string out = "[\n";
  for (int i = 0; i < n; ++i) out += "\"s" + std::to_string(i) + "\",\n";
  return out + "\"\"]";
}

std::vector<std::string> manyStrings(int n) {
  std::vector<std::string> out;
  for (int i = n - 1; i >= 0; --i) out.push_back("s" + std::to_string(i));
  out.push_back("s7");
  out.push_back("s" + std::to_string(n));
  return out;
}

TEST(JsonLinesTest, OnePassGivesTheLineOfEachStringAlone) {
  struct Row {
    std::string name;
    std::string src;
    std::vector<std::string> strings;
  };
  const std::vector<Row> rows = {
      {"none", "{}", {}},
      {"found, not found, repeated",
       "{\n\"a\": \"x\",\n\"b\": \"y\"}",
       {"y", "z", "x", "y", "a"}},
      {"the tail of a string after an escaped quote",
       "{\"a\": \"say \\\"x\",\n\"description\": \"x\"}",
       {"x", "say \"x", "\"x"}},
      {"an escaped backslash before a quote ends the string",
       "[\"a\\\\\", \"b\\\\\\\"c\"]",
       {"a\\", "b\\\"c", "c", "\\\"c"}},
      {"empty strings", "[\"\",\n\"\\\"\"]", {"", "\""}},
      {"the same form for two strings", "[\"\\ufffd\"]", {"\xff", "\xfe"}},
      {"not JSON: a backslash outside strings and no closing quote",
       "\\\"x\" \"y\\",
       {"x", "y", "\\", ""}},
      {"not UTF-8 and its repair: one form",
       "[\"\xef\xbf\xbd\",\n\"a\xef\xbf\xbd<\"]",
       {"\xff", "\xfe", "\uFFFD", "a\xff<", "a\uFFFD<", "a\xc3<"}},
      {"long forms, changed here and there",
       "{\"x\": " + encodeJsonString(mixed(999, 'y')) +
           ",\n\"z\": " + encodeJsonString(mixed(600, 'y')) + "}",
       {mixed(999, 'y'), mixed(999, 'z'), mixed(600, 'y'),
        "y" + mixed(998, 'y'), mixed(998, 'y')}},
      {"more strings than wait for their place at once", manyLines(100),
       manyStrings(100)},
      {"forms written with escapes",
       "{\"description\": \"\\u003c \\u2028 \\n \\u001f\"}",
       {"< \u2028 \n \x1f", "<"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    expectSameLines(row.src, row.strings);
  }
  // Tokens with escapes, each string read from one of them: the writer's
  // form of it or not (an escape the writer does not make, or one that it
  // makes in another case), standing first there or earlier.
  const std::string escaped =
      "[\n\"p \\u0026 q\",\n\"p \\u0026 q\",\n\"caf\\u00e9\",\n"
      "\"\\u2028\\u003C\",\n\"\\u2028\\u003c\",\n\"\u00e9\\\"\"]";
  const auto tokenAt = [&](std::string_view token) {
    return escaped.find(token);
  };
  {
    // Plain tokens whose forms stand first as a name and in another value,
    // lines before the tokens themselves.
    const std::string src =
        "{\"x y\": 1,\n\"a\": \"b\",\n\"c\": [\"x y\",\n\"b\", \"x y\"]}";
    SCOPED_TRACE("plain tokens whose forms stand earlier");
    expectSameLines(
        src, {"x y", "b", "x y"},
        {src.find("\"x y\",\n"), src.rfind("\"b\""), src.rfind("\"x y\"")});
  }
  SCOPED_TRACE("forms read at their own tokens with escapes");
  expectSameLines(
      escaped,
      {"p & q", "p & q", "caf\u00e9", "\u2028<", "\u2028<", "\u00e9\""},
      {tokenAt("\"p \\u0026 q\",\n\"c"), tokenAt("\"p"), tokenAt("\"caf"),
       tokenAt("\"\\u2028\\u003C"), tokenAt("\"\\u2028\\u003c"),
       tokenAt("\"\u00e9")});
}

// The search reads quotes and backslashes 64 bytes a block: runs of
// backslashes that end right before a quote on either side of a block's
// edge, and sources that end inside a string, on the edge or past it.
TEST(JsonLinesTest, QuotesAtBlockEdgesEndTheCandidatesTheyEndAlone) {
  for (const std::size_t edge : {std::size_t{64}, std::size_t{128}}) {
    for (std::size_t run = 0; run <= 3; ++run) {
      for (std::size_t shift = 0; shift <= 2; ++shift) {
        const std::string pad(edge - 3 - run + shift, 'a');
        const std::string whole = "[\n\"" + pad + std::string(run, '\\') +
                                  "\"b\",\n\"b\", \"a\\\"b\"]";
        std::vector<std::string> strings = {"b", "\"b", "a\"b", pad + "\"b"};
        std::size_t from = 0;
        for (std::size_t q = whole.find('"'); q != std::string::npos;
             q = whole.find('"', q + 1)) {
          strings.push_back(whole.substr(from, q - from));
          from = q + 1;
        }
        for (const std::size_t cut : {whole.size(), edge, edge + 1}) {
          SCOPED_TRACE(std::to_string(edge) + " " + std::to_string(run) + " " +
                       std::to_string(shift) + " " + std::to_string(cut));
          expectSameLines(whole.substr(0, cut), strings);
        }
      }
    }
  }
}

// Random sources and strings over the bytes that matter to the search:
// quotes, backslashes, line feeds, bytes the writer escapes or replaces.
TEST(JsonLinesTest, OnePassAgreesWithTheSearchAloneOnRandomInput) {
  std::mt19937 gen(8);
  const std::string alphabet = "\"\"\\\\\n ab<u\xff";
  const auto randomString = [&](std::size_t maxSize) {
    std::string s(std::uniform_int_distribution<std::size_t>(0, maxSize)(gen),
                  ' ');
    for (char& c : s) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(
          0, alphabet.size() - 1)(gen)];
    }
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string src = randomString(120);
    std::vector<std::string> strings;
    for (int i = 0; i < 6; ++i) strings.push_back(randomString(3));
    // Pieces of the source between its quotes stand in it often.
    std::size_t from = 0;
    for (std::size_t q = src.find('"'); q != std::string::npos;
         q = src.find('"', q + 1)) {
      strings.push_back(src.substr(from, q - from));
      from = q + 1;
    }
    expectSameLines(src, strings);
    // Each string said to come from a token at a quote, right or wrong,
    // in the order of the source or not.
    std::vector<std::size_t> quotes;
    for (std::size_t q = src.find('"'); q != std::string::npos;
         q = src.find('"', q + 1)) {
      quotes.push_back(q);
    }
    std::vector<std::size_t> tokens;
    for (std::size_t i = 0; i < strings.size() && !quotes.empty(); ++i) {
      tokens.push_back(quotes[std::uniform_int_distribution<std::size_t>(
          0, quotes.size() - 1)(gen)]);
    }
    expectSameLines(src, strings, tokens);
    if (HasFailure()) break;
  }
}

// Sources whose quotes stand far apart, searched for their long pieces
// only: the shortest form sought is from 3 to 80 bytes long, so quotes
// close together in a block, or across a block's edge, end candidates too
// short for any form.
TEST(JsonLinesTest, LongFormsAloneAreFoundWhereverTheirQuotesStand) {
  std::mt19937 gen(9);
  const std::string alphabet = "\"\\\n abcdefghijklmnop";
  for (int round = 0; round < 3000; ++round) {
    std::string src(std::uniform_int_distribution<std::size_t>(0, 400)(gen),
                    ' ');
    for (char& c : src) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(
          0, alphabet.size() - 1)(gen)];
    }
    const std::size_t shortest =
        std::uniform_int_distribution<std::size_t>(1, 78)(gen);
    std::vector<std::string> strings;
    std::size_t from = 0;
    for (std::size_t q = src.find('"'); q != std::string::npos;
         q = src.find('"', q + 1)) {
      if (q - from >= shortest) strings.push_back(src.substr(from, q - from));
      from = q + 1;
    }
    strings.push_back(std::string(shortest, 'a'));
    expectSameLines(src, strings);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace words
