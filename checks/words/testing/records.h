// The strings that an extractor finds in some bytes, as a list of records:
// the form in which the tests, the fuzz targets and the benchmarks look at
// one file's strings.
#ifndef WORDS_TESTING_RECORDS_H_
#define WORDS_TESTING_RECORDS_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "platform/error.h"

namespace words {

// Prints a file name as its path, so that a test's failure shows it.
inline std::ostream& operator<<(std::ostream& out, const FileName& f) {
  return out << f.str();
}

// Appends the strings of `texts` to `out` as records of the file `name`.
inline void appendRecords(const FileTexts& texts, const FileName& name,
                          std::vector<text>& out) {
  out.reserve(out.size() + texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out.push_back({name, texts.line(i), std::string(texts.s(i))});
  }
}

// Returns the strings that `extract` finds in `src` as records whose `file`
// is `rel`, with the extractor's fault.
inline Result<std::vector<text>> recordsOf(Extractor extract,
                                           std::string_view src,
                                           std::string_view rel) {
  FileTexts texts;
  Result<std::vector<text>> result;
  result.err = extract(src, rel, texts);
  appendRecords(texts, FileName(std::string(rel)), result.value);
  return result;
}

}  // namespace words

#endif  // WORDS_TESTING_RECORDS_H_
