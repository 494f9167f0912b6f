// Go-style quoting: one pass over the bytes, decoding UTF-8 as it goes so
// that an invalid byte is escaped on its own and a valid character is judged
// by its general category.
#include "platform/quote.h"

#include "platform/ascii.h"
#include "platform/unicode.h"

namespace words {

std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const Decoded d = decodeRune(s, i);
    const char32_t r = d.rune;
    if (!d.valid) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else if (r == '"' || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
    } else if (isPrintable(r)) {
      out.append(s.substr(i, d.size));
    } else if (const char letter = escapeLetterOf(r); letter != '\0') {
      out += '\\';
      out += letter;
    } else if (r < 0x10000) {
      out += "\\u";
      appendHex(out, r, 4);
    } else {
      out += "\\U";
      appendHex(out, r, 8);
    }
    i += d.size;
  }
  out += '"';
  return out;
}

std::string quoteList(const std::vector<std::string>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ' ';
    out += quote(list[i]);
  }
  out += ']';
  return out;
}

std::string_view boolText(bool b) { return b ? "true" : "false"; }

std::string errorText(const Error& err) {
  return err ? err.message() : std::string("<nil>");
}

}  // namespace words
