// The JSON writer for one string. It escapes more than JSON requires (the
// characters < > & and the two Unicode line separators) and writes U+FFFD
// for each byte that is not part of valid UTF-8, so its output is valid
// UTF-8 that is also safe inside HTML and script text; every other byte
// stands as it is. Reading JSON is left to json.cc.
#include <array>

#include "platform/json.h"
#include "platform/unicode.h"

namespace words {

std::string encodeJsonString(std::string_view s) {
  static constexpr std::string_view kFrom = "\"\\\b\t\n\f\r<>&";
  static constexpr std::array<std::string_view, 10> kTo = {
      "\\\"", "\\\\", "\\b",     "\\t",     "\\n",
      "\\f",  "\\r",  "\\u003c", "\\u003e", "\\u0026"};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (const std::size_t k = kFrom.find(s[i]); k != std::string_view::npos) {
        out += kTo[k];
      } else if (b < 0x20) {
        out += "\\u00";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
      } else {
        out += s[i];
      }
      ++i;
      continue;
    }
    const Decoded d = decodeRune(s, i);
    if (!d.valid) {
      out += "\xEF\xBF\xBD";  // U+FFFD
    } else if (d.rune == 0x2028) {
      out += "\\u2028";
    } else if (d.rune == 0x2029) {
      out += "\\u2029";
    } else {
      out.append(s.substr(i, d.size));
    }
    i += d.size;
  }
  out += '"';
  return out;
}

}  // namespace words
