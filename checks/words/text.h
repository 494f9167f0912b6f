// The one record that flows from the extractors to the matchers: a string
// that a module shows, with the file and line it comes from.
#ifndef WORDS_TEXT_H_
#define WORDS_TEXT_H_

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace words {

// The path of a file, shared by every record that comes from the file: a
// catalogue holds millions of strings but only thousands of files, so each
// path is stored once. It reads as the std::string it holds.
class FileName {
 public:
  FileName() = default;
  FileName(std::string name)  // NOLINT: a path reads as its file name
      : name_(std::make_shared<const std::string>(std::move(name))) {}
  FileName(const char* name) : FileName(std::string(name)) {}  // NOLINT

  const std::string& str() const { return name_ ? *name_ : empty(); }
  operator const std::string&() const { return str(); }  // NOLINT
  operator std::string_view() const { return str(); }    // NOLINT

  friend bool operator==(const FileName& a, const FileName& b) {
    return a.str() == b.str();
  }
  friend bool operator==(const FileName& a, const std::string& b) {
    return a.str() == b;
  }
  friend bool operator==(const FileName& a, std::string_view b) {
    return a.str() == b;
  }
  friend bool operator==(const FileName& a, const char* b) {
    return a.str() == b;
  }
  friend std::ostream& operator<<(std::ostream& out, const FileName& f) {
    return out << f.str();
  }

 private:
  static const std::string& empty() {
    static const std::string kEmpty;
    return kEmpty;
  }

  std::shared_ptr<const std::string> name_;
};

// One string that a module shows.
struct text {
  // The file's path relative to the catalogue root; begins with "modules/"
  // when the walk made it.
  FileName file;
  // The line, from 1, on which the string's first literal begins; 0 when it
  // is not known.
  std::int64_t line = 0;
  // The value: raw bytes, possibly with line feeds, carriage returns and
  // bytes that are not valid UTF-8.
  std::string s;

  bool operator==(const text&) const = default;
};

// The gathered strings as the matchers read them: the records stay where
// their extractors put them, and the list holds one pointer for each, in
// the order gathered. A catalogue's strings are thus never moved or copied
// into one list.
using TextRefs = std::vector<const text*>;

// Returns a pointer to each record of `texts`, in order.
// REQUIRES: `texts` outlives the result and does not change meanwhile.
inline TextRefs refsOf(const std::vector<text>& texts) {
  TextRefs refs;
  refs.reserve(texts.size());
  for (const text& t : texts) refs.push_back(&t);
  return refs;
}

}  // namespace words

#endif  // WORDS_TEXT_H_
