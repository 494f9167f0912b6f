// The one record that flows from the extractors to the matchers: a string
// that a module shows, with the file and line it comes from.
#ifndef WORDS_TEXT_H_
#define WORDS_TEXT_H_

#include <cstdint>
#include <string>

namespace words {

// One string that a module shows.
struct text {
  // The file's path relative to the catalogue root; begins with "modules/"
  // when the walk made it.
  std::string file;
  // The line, from 1, on which the string's first literal begins; 0 when it
  // is not known.
  std::int64_t line = 0;
  // The value: raw bytes, possibly with line feeds, carriage returns and
  // bytes that are not valid UTF-8.
  std::string s;

  bool operator==(const text&) const = default;
};

}  // namespace words

#endif  // WORDS_TEXT_H_
