// Fuzzes the JSON reader, the tree built from it and the module.json
// extractor over arbitrary bytes. A file either decodes into the tree or
// gives the reader's error; the extractor gives that same error, or sound
// records: valid UTF-8 values on a line of the file (0 when not found)
// that is the line a search for the value alone gives, and exactly the
// records of a walk of the tree. The one-pass search for
// lines is also compared with the search alone on the pieces of the input
// between its quotes, which stand in it often.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extract/json_lines.h"
#include "extract/json_strings.h"
#include "fuzz/fuzz_check.h"
#include "platform/unicode.h"
#include "testing/json_tree.h"
#include "testing/records.h"

namespace words {
namespace {

void checkJson(std::string_view src) {
  const std::string rel = "modules/m/module.json";
  const Result<JsonValue> document = decodeJson(src);
  auto [texts, err] = recordsOf(jsonStrings, src, rel);
  FUZZ_CHECK(err.message() == document.err.message(),
             "the extractor fails exactly as the reader does");
  FUZZ_CHECK(texts == treeJsonStrings(src, rel).value,
             "the records of the walk of the tree");
  FUZZ_CHECK(!err || texts.empty(), "no records come with an error");
  const auto lines = 1 + std::count(src.begin(), src.end(), '\n');
  for (const text& t : texts) {
    FUZZ_CHECK(t.file == rel, "every record names the file");
    FUZZ_CHECK(isValidUtf8(t.s), "decoded strings are valid UTF-8");
    FUZZ_CHECK(t.line >= 0 && t.line <= lines, "a line of the file, or 0");
    FUZZ_CHECK(t.line == lineOf(src, t.s), "the line of the search alone");
  }

  // At most 64 pieces: each search alone runs through the whole input.
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t q = src.find('"');
       q != std::string_view::npos && pieces.size() < 63;
       q = src.find('"', q + 1)) {
    pieces.push_back(src.substr(from, q - from));
    from = q + 1;
  }
  pieces.push_back(src.substr(from));
  FileTexts got;
  for (std::string_view piece : pieces) {
    got.begin(-1);
    got.tail() += piece;
  }
  findLines(src, got, 0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    FUZZ_CHECK(got.line(i) == lineOf(src, pieces[i]),
               "the line of the search alone");
  }
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  words::checkJson(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
