// Fuzzes the Go tokenizer, the unquoting of its string literals and the Go
// extractor over arbitrary bytes. Every byte sequence must tokenize to the
// end with each call making progress, positions inside the file and in the
// order of the file, each token's line alone resolving as its whole
// position does; a string literal that cannot be unquoted must have been
// complained about while it was scanned, and one that can must have been
// given the same value by the scan; the scan for a reader of strings
// must hand over the same strings and `+` with the same complaints; the
// extractor must give an error exactly when the tokenizer complained, and
// records on lines from 1 (in the order of the file and within it, when no
// line directive can move them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extract/go_strings.h"
#include "fuzz/fuzz_check.h"
#include "lang/go/position.h"
#include "lang/go/scanner.h"
#include "testing/go_unquote.h"
#include "testing/records.h"

namespace words {
namespace {

const std::string kRel = "modules/m/a.go";

// What a scan hands over, one token after another, and its complaints.
struct Stream {
  std::string tokens;
  std::string complaints;
};

void addToken(Stream& stream, const GoToken& tok, bool skipped) {
  if (skipped) stream.tokens += "~ ";
  stream.tokens += std::to_string(static_cast<int>(tok.kind)) + "@" +
                   std::to_string(tok.pos) + "(" + std::string(tok.lit) + ")\n";
}

// Returns what scanStringOrAdd() hands over for `src`.
Stream readStrings(std::string_view src) {
  GoPositionTable table;
  GoFile& file = table.addFile(kRel, src.size());
  Stream stream;
  GoScanner scanner(
      file, src, [&stream](const GoPosition& pos, std::string_view message) {
        stream.complaints += pos.text() + ": " + std::string(message) + "\n";
      });
  for (;;) {
    bool skipped = false;
    const GoToken tok = scanner.scanStringOrAdd(skipped);
    addToken(stream, tok, skipped);
    if (tok.kind == GoTokenKind::kEof) return stream;
  }
}

// Returns how many complaints the tokenizer made over `src`.
int checkTokens(std::string_view src) {
  GoPositionTable table;
  GoFile& file = table.addFile(kRel, src.size());
  int complaints = 0;
  Stream strings;  // the strings and `+` of the stream, as a reader sees them
  bool skipped = false;
  GoScanner scanner(
      file, src, [&](const GoPosition& pos, std::string_view message) {
        FUZZ_CHECK(!message.empty(), "a complaint says what");
        ++complaints;
        strings.complaints += pos.text() + ": " + std::string(message) + "\n";
      });
  std::size_t tokens = 0;
  std::int64_t last = file.base();
  for (;;) {
    const int before = scanner.errorCount();
    const GoToken tok = scanner.scan();
    FUZZ_CHECK(++tokens <= 2 * src.size() + 2, "every token makes progress");
    FUZZ_CHECK(tok.pos >= last && tok.pos <= file.pos(src.size()),
               "positions in the file, in its order");
    FUZZ_CHECK(file.line(static_cast<std::size_t>(tok.pos - file.base())) ==
                   table.position(tok.pos).line,
               "a line alone resolves as the whole position");
    last = tok.pos;
    if (tok.kind == GoTokenKind::kString || tok.kind == GoTokenKind::kAdd ||
        tok.kind == GoTokenKind::kEof) {
      addToken(strings, tok, skipped);
      skipped = false;
    } else {
      skipped = true;
    }
    if (tok.kind == GoTokenKind::kEof) break;
    if (tok.kind != GoTokenKind::kString) continue;
    FUZZ_CHECK(tok.lit.starts_with('"') || tok.lit.starts_with('`'),
               "a string literal begins with its quote");
    std::string value;
    std::string_view scanned;
    const bool has = scanner.stringValue(scanned);
    if (appendUnquoted(tok.lit, value)) {
      FUZZ_CHECK(scanner.errorCount() > before,
                 "a literal that cannot be unquoted was complained about");
      FUZZ_CHECK(!has, "a literal that cannot be unquoted has no value");
    } else {
      FUZZ_CHECK(has && scanned == value,
                 "the value made while scanning is the literal unquoted");
    }
  }
  FUZZ_CHECK(scanner.scan().kind == GoTokenKind::kEof, "the end stays");
  FUZZ_CHECK(complaints == scanner.errorCount(), "every complaint counted");
  const Stream read = readStrings(src);
  FUZZ_CHECK(read.tokens == strings.tokens,
             "a reader of strings gets the strings and + of the stream");
  FUZZ_CHECK(read.complaints == strings.complaints,
             "a reader of strings hears the same complaints");
  return complaints;
}

void checkGo(std::string_view src) {
  const int complaints = checkTokens(src);
  auto [texts, err] = recordsOf(goStrings, src, kRel);
  FUZZ_CHECK(static_cast<bool>(err) == (complaints > 0),
             "an error exactly when the tokenizer complained");
  const bool directives = src.find("line ") != std::string_view::npos;
  const auto lines = 1 + std::count(src.begin(), src.end(), '\n');
  std::int64_t previous = 1;
  for (const text& t : texts) {
    FUZZ_CHECK(t.file == kRel, "every record names the file");
    FUZZ_CHECK(t.line >= 1, "lines count from 1");
    if (!directives) {
      FUZZ_CHECK(t.line >= previous && t.line <= lines,
                 "lines of the file in its order");
      previous = t.line;
    }
  }
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  words::checkGo(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
