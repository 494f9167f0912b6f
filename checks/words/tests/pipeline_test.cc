// A differential test of whole checks: random catalogues (random lists,
// trees of files with strings that hold the listed words and lines, now and
// then a file that fails) are checked by the check itself, whose files are
// read, extracted and matched on many workers with the prefilter, and by a
// reading of the check's steps one after another: walk in turn, gather every
// string, run every expression over every string. Both must print the same
// lines and end with the same status. And every finding stands where it
// says: the source at its reported place, escapes resolved, is what its
// entry finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "check/check.h"
#include "lang/json/writer.h"
#include "match/patterns.h"
#include "messages/finding_lines.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/quote.h"
#include "testing/fixtures.h"
#include "testing/in_turn.h"
#include "testing/source_text.h"

namespace words {
namespace {

// Makes random catalogues: lists drawn from a small vocabulary, so that
// strings hold their entries often, and files of every kind the check
// reads, and some it does not.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  void make(TempDirTest& t) {
    words_.clear();
    lines_.clear();
    // A third of the catalogues hold none of the entries, so that clean
    // runs come as often as runs with findings.
    quiet_ = pick(0, 2) == 0;
    const int wordCount = pick(0, 20) == 0 ? 0 : pick(1, 6);
    std::string wordList = "# words\n";
    for (int i = 0; i < wordCount; ++i) {
      words_.push_back(phrase(1 + pick(0, 1)));
      wordList += words_.back() + "\n";
    }
    t.write("retired-words", wordList);
    const int lineCount = pick(0, 20) == 0 ? 0 : pick(1, 4);
    std::string lineList;
    for (int i = 0; i < lineCount; ++i) {
      const bool argument = pick(0, 1) == 1;
      lines_.push_back(oneOf(kDaemons) + " " + oneOf(kCommands));
      lineList += lines_.back() + (argument ? " \u2026\n" : "\n");
    }
    t.write("retired-lines", lineList);
    t.makeDir("modules");
    const int fileCount = pick(0, 40);
    for (int i = 0; i < fileCount; ++i) {
      std::string dir = "modules/" + oneOf(kDirs);
      if (pick(0, 2) == 0) dir += "/" + oneOf(kDirs);
      const std::string name = oneOf(kNames) + std::to_string(pick(0, 3));
      const int kind = pick(0, 9);
      if (kind < 4) {
        t.write(dir + "/" + name + ".go", goSource());
      } else if (kind < 8) {
        t.write(dir + "/" + name + oneOf({".ts", ".js", ".mjs", ".test.ts"}),
                scriptSource());
      } else {
        t.write(dir + "/module.json", jsonSource());
      }
    }
  }

 private:
  static inline const std::vector<std::string> kPieces = {
      "control",  "plane",    "planes",
      "Control",  "flavor",   "flavors",
      "node",     "tools",    "s",
      "es",       "-",        " ",
      "  ",       "\t",       "\n",
      ",",        ".",        "`",
      "$ ",       "\xC5\xBF", "\xE2\x84\xAA",
      "\xC3\xA9", "x",        "\xFF",
      "ab"};
  static inline const std::vector<std::string> kQuietPieces = {
      "the", " ", "\n", "site", "-", "relay", "module", "`", "\xC3\xA9"};
  static inline const std::vector<std::string> kDaemons = {
      "trel-controller", "qir-trel-host", "relay"};
  static inline const std::vector<std::string> kCommands = {"push", "module",
                                                            "hand-over"};
  static inline const std::vector<std::string> kDirs = {
      "relay", "ledger", "ui", "tests", "vendor", "cmd", "Test", "a.go"};
  static inline const std::vector<std::string> kNames = {"a", "b", "main",
                                                         "x_test", "panel"};

  int pick(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng_);
  }
  const std::string& oneOf(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(
        pick(0, static_cast<int>(from.size()) - 1))];
  }
  std::string phrase(int pieces) {
    static const std::vector<std::string> kWordPieces = {
        "control", "plane", "flavor", "node", "tools", "ab", "\xC3\xA9"};
    std::string s = oneOf(kWordPieces);
    for (int i = 1; i < pieces; ++i) s += " " + oneOf(kWordPieces);
    return s;
  }
  // A string's value: pieces, the listed entries and their near misses.
  std::string value() {
    std::string s;
    const int n = pick(0, 8);
    for (int i = 0; i < n; ++i) {
      const int what = pick(0, 9);
      if (quiet_) {
        s += oneOf(kQuietPieces);
      } else if (what < 6 || (words_.empty() && lines_.empty())) {
        s += oneOf(kPieces);
      } else if (what < 8 && !words_.empty()) {
        s += oneOf(words_);
      } else if (!lines_.empty()) {
        s += oneOf({"", "`", "\n  $ "}) + oneOf(lines_) + oneOf({" x", ""});
      }
    }
    return s;
  }
  // `s` as the body of a literal in double quotes (Go) or single (script).
  static std::string escaped(const std::string& s, char quote) {
    std::string out;
    for (char c : s) {
      if (c == quote || c == '\\') out += '\\';
      if (c == '\n') {
        out += quote == '"' ? "\\n" : "\\\n";
        continue;
      }
      out += c;
    }
    return out;
  }
  // A letter now and then as an escape of another width, so that places
  // are mapped back through escapes inside and before the words.
  std::string letterEscape(char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto b = static_cast<unsigned char>(c);
    switch (pick(0, 2)) {
      case 0:
        return {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      case 1:
        return {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
      default:
        return {'\\', static_cast<char>('0' + (b >> 6)),
                static_cast<char>('0' + ((b >> 3) & 7)),
                static_cast<char>('0' + (b & 7))};
    }
  }
  bool escapesThis(char c) {
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) &&
           pick(0, 7) == 0;
  }
  // `s` as the body of a Go interpreted literal.
  std::string goEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (escapesThis(c)) {
        out += letterEscape(c);
      } else if (c == '\n') {
        out += "\\n";
      } else {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
    }
    return out;
  }
  // `s` as a JSON string, a letter now and then as \u00hh.
  std::string jsonEscaped(const std::string& s) {
    const std::string plain = encodeJsonString(s);
    std::string out;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == '\\') {
        const std::size_t length = plain[i + 1] == 'u' ? 6 : 2;
        out += plain.substr(i, length);
        i += length - 1;
      } else if (escapesThis(plain[i])) {
        std::string escape = letterEscape(plain[i]);
        while (escape[1] != 'u') escape = letterEscape(plain[i]);
        out += escape;
      } else {
        out += plain[i];
      }
    }
    return out;
  }
  std::string goSource() {
    // A byte that is not valid UTF-8 fails a Go file; scripts and JSON
    // take it.
    const auto goValue = [&] {
      std::string v = value();
      std::erase(v, '\xFF');
      return goEscaped(v);
    };
    std::string src = "package p\n\nvar a = \"" + goValue() + "\"";
    if (pick(0, 1) == 0) src += " +\n\t`raw`";
    src += "\nvar b = \"" + goValue() + "\"\n";
    if (pick(0, 30) == 0) src += "var open = \"never closed\n";
    return src;
  }
  std::string scriptSource() {
    std::string src;
    const int n = pick(0, 5);
    for (int i = 0; i < n; ++i) {
      src += "const v" + std::to_string(i) + " = '" + escaped(value(), '\'') +
             "'" + (pick(0, 2) == 0 ? " +\n  'more'" : "") + ";\n";
    }
    return src;
  }
  std::string jsonSource() {
    if (pick(0, 30) == 0) return "{\"description\": }";
    return "{\n  \"name\": " + jsonEscaped(value()) +
           ",\n  \"description\": " + jsonEscaped(value()) +
           ",\n  \"commands\": [{\"description\": " + jsonEscaped(value()) +
           "}]\n}\n";
  }

  std::mt19937 rng_;
  bool quiet_ = false;
  std::vector<std::string> words_;
  std::vector<std::string> lines_;
};

class PipelineTest : public TempDirTest {};

// Returns true iff `expression`'s found part (its first group) is the
// whole of `text`, as the check finds it in a string.
bool findsAllOf(const Regex& expression, std::string_view text) {
  const std::vector<Span> spans = expression.search(text);
  return spans.size() > 1 && spans[1].begin == 0 &&
         spans[1].end == static_cast<std::int64_t>(text.size());
}

// The record of the daemon's line that `f` found, with or without its
// argument.
retiredLine lineOf(const Finding& f, bool withArgument) {
  return {std::string(f.daemon), std::string(f.command), withArgument};
}

// Expects the source at each finding's place in the check of `root`, with
// its escapes resolved, to be what the finding's entry finds there, as
// the matcher finds it (folding case, a plural, any white space between
// fields). A daemon's line is tried with and without its argument.
void expectFindingsWhereTheySay(const std::string& root) {
  const Outcome outcome = evaluate(root);
  for (const Finding& f : outcome.findings) {
    SCOPED_TRACE(findingLine(f));
    auto [src, err] = readFile(joinPath({root, f.file}));
    ASSERT_FALSE(err) << err.message();
    const std::string written =
        textAt(src, f.startLine, f.startColumn, f.endLine, f.endColumn);
    const std::string text = unescaped(written, literalRulesOf(f.file));
    const bool found = f.kind == FindingKind::kRetiredWord
                           ? findsAllOf(pattern(f.word), text)
                           : findsAllOf(linePattern(lineOf(f, false)), text) ||
                                 findsAllOf(linePattern(lineOf(f, true)), text);
    EXPECT_TRUE(found) << "written " << quote(written) << ", read "
                       << quote(text);
  }
}

TEST_F(PipelineTest, WholeChecksPrintWhatTheStepsInTurnPrint) {
  Generator generate(20261221);
  int statuses[3] = {0, 0, 0};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    TearDown();
    SetUp();
    generate.make(*this);
    const RunOutput want = checkInTurn(dir());
    const RunOutput got = runCheck(dir());
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
    if (want.status == 1) expectFindingsWhereTheySay(dir());
    if (want.status >= 0 && want.status <= 2) ++statuses[want.status];
  }
  // Every outcome came up many times.
  for (int status = 0; status < 3; ++status) {
    EXPECT_GT(statuses[status], 20) << "status " << status;
  }
}

}  // namespace
}  // namespace words
