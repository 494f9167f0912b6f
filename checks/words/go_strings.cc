// The extractor of the string literals of a Go source file, joined across `+`, through the Go tokenizer.
// NOTE: for now it only reads the file, so that a read fault is reported,
// and yields no strings; the extraction itself comes next.
#include "go_strings.h"

#include "platform/fs.h"

namespace words {

Result<std::vector<text>> goStrings(const std::string& path,
                                  const std::string& rel) {
  auto [src, err] = readFile(path);
  if (err) return {{}, err};
  return goStringsIn(src, rel);
}

Result<std::vector<text>> goStringsIn(std::string_view, const std::string&) {
  return {};
}

}  // namespace words
