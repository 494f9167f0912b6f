// The extractor of the description strings of a module.json, each with the line on which its encoded form first stands.
// NOTE: for now it only reads the file, so that a read fault is reported,
// and yields no strings; the extraction itself comes next.
#include "json_strings.h"

#include "platform/fs.h"

namespace words {

Result<std::vector<text>> jsonStrings(const std::string& path,
                                  const std::string& rel) {
  auto [src, err] = readFile(path);
  if (err) return {{}, err};
  return jsonStringsIn(src, rel);
}

Result<std::vector<text>> jsonStringsIn(std::string_view, const std::string&) {
  return {};
}

}  // namespace words
