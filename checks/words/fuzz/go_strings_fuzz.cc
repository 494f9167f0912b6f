// Fuzzes the Go tokenizer, the unquoting of its string literals and the Go
// extractor over arbitrary bytes. Every byte sequence must tokenize to the
// end with each call making progress, positions inside the file and in the
// order of the file; a string literal that cannot be unquoted must have been
// complained about while it was scanned; the extractor must give an error
// exactly when the tokenizer complained, and records on lines from 1 (in the
// order of the file and within it, when no line directive can move them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extract/go_strings.h"
#include "fuzz/fuzz_check.h"
#include "lang/go/position.h"
#include "lang/go/scanner.h"
#include "lang/go/unquote.h"
#include "testing/records.h"

namespace words {
namespace {

const std::string kRel = "modules/m/a.go";

// Returns how many complaints the tokenizer made over `src`.
int checkTokens(std::string_view src) {
  GoPositionTable table;
  GoFile& file = table.addFile(kRel, src.size());
  int complaints = 0;
  GoScanner scanner(file, src,
                    [&complaints](const GoPosition&, std::string_view message) {
                      FUZZ_CHECK(!message.empty(), "a complaint says what");
                      ++complaints;
                    });
  std::size_t tokens = 0;
  std::int64_t last = file.base();
  for (;;) {
    const int before = scanner.errorCount();
    const GoToken tok = scanner.scan();
    FUZZ_CHECK(++tokens <= 2 * src.size() + 2, "every token makes progress");
    FUZZ_CHECK(tok.pos >= last && tok.pos <= file.pos(src.size()),
               "positions in the file, in its order");
    last = tok.pos;
    if (tok.kind == GoTokenKind::kEof) break;
    if (tok.kind != GoTokenKind::kString) continue;
    FUZZ_CHECK(tok.lit.starts_with('"') || tok.lit.starts_with('`'),
               "a string literal begins with its quote");
    std::string value;
    if (appendUnquoted(tok.lit, value)) {
      FUZZ_CHECK(scanner.errorCount() > before,
                 "a literal that cannot be unquoted was complained about");
    }
  }
  FUZZ_CHECK(scanner.scan().kind == GoTokenKind::kEof, "the end stays");
  FUZZ_CHECK(complaints == scanner.errorCount(), "every complaint counted");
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
