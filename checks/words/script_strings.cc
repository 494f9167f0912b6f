// The extractor of the string literals of a TypeScript or JavaScript file, by a single hand-written pass over its bytes.
// NOTE: for now it only reads the file, so that a read fault is reported,
// and yields no strings; the extraction itself comes next.
#include "script_strings.h"

#include "platform/fs.h"

namespace words {

Result<std::vector<text>> scriptStrings(const std::string& path,
                                  const std::string& rel) {
  auto [src, err] = readFile(path);
  if (err) return {{}, err};
  return scriptStringsIn(src, rel);
}

Result<std::vector<text>> scriptStringsIn(std::string_view, const std::string&) {
  return {};
}

}  // namespace words
