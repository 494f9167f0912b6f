// Fuzzes the script extractor over arbitrary bytes. Every byte sequence must
// scan to a result without a fault, and the records must be sound: their
// file is the one given, their lines rise with the file and stay within it,
// and the values together hold no more bytes than the file (a literal's
// bytes are taken at most once, and "${" gives one blank for two bytes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extract/script_strings.h"
#include "fuzz/fuzz_check.h"
#include "testing/records.h"

namespace words {
namespace {

void checkScript(std::string_view src) {
  const std::string rel = "modules/m/a.js";
  auto [texts, err] = recordsOf(scriptStrings, src, rel);
  FUZZ_CHECK(!err, "nothing but a read fails");
  const auto lines = 1 + std::count(src.begin(), src.end(), '\n');
  std::int64_t previous = 1;
  std::size_t bytes = 0;
  for (const text& t : texts) {
    FUZZ_CHECK(t.file == rel, "every record names the file");
    FUZZ_CHECK(t.line >= previous, "records come in the order of the file");
    FUZZ_CHECK(t.line <= lines, "a record's line is a line of the file");
    previous = t.line;
    bytes += t.s.size();
  }
  FUZZ_CHECK(bytes <= src.size(), "values hold no byte twice");
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  words::checkScript(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
