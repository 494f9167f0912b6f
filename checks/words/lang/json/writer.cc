// The JSON writer. A string escapes more than JSON requires (the characters
// < > & and the two Unicode line separators) and gets U+FFFD for each byte
// that is not part of valid UTF-8; every other byte stands as it is. A
// document is built in one string, with commas and indents placed as each
// value begins.
#include "lang/json/writer.h"

#include <array>

#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/unicode.h"

namespace words {

std::string encodeJsonString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  appendJsonStringBody(s, out);
  out += '"';
  return out;
}

void appendJsonStringBody(std::string_view s, std::string& out) {
  static constexpr std::string_view kFrom = "\"\\\b\t\n\f\r<>&";
  static constexpr std::array<std::string_view, 10> kTo = {
      "\\\"", "\\\\", "\\b",     "\\t",     "\\n",
      "\\f",  "\\r",  "\\u003c", "\\u003e", "\\u0026"};
  // ASCII from the space up (DEL too) stands unchanged but for the quote,
  // the backslash and < > &; it is found and copied a run at a time.
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t runStart = i;
    i = findFirstStop<0x20, NonAscii::kStops, '"', '\\', '<', '>', '&'>(s, i);
    out.append(s.substr(runStart, i - runStart));
    if (i == s.size()) break;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (const std::size_t k = kFrom.find(s[i]); k != std::string_view::npos) {
        out += kTo[k];
      } else {  // another control character
        out += "\\u00";
        appendHex(out, b, 2);
      }
      ++i;
      continue;
    }
    const Decoded d = decodeRune(s, i);
    if (!d.valid) {
      out += kReplacementUtf8;
    } else if (d.rune == 0x2028) {
      out += "\\u2028";
    } else if (d.rune == 0x2029) {
      out += "\\u2029";
    } else {
      out.append(s.substr(i, d.size));
    }
    i += d.size;
  }
}

void JsonWriter::open(char bracket) {
  beforeValue();
  out_ += bracket;
  empty_.push_back(true);
}

void JsonWriter::close(char bracket) {
  const bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) newLine();
  out_ += bracket;
}

void JsonWriter::name(std::string_view n) {
  beforeValue();
  out_ += encodeJsonString(n);
  out_ += ": ";
  afterName_ = true;
}

void JsonWriter::string(std::string_view s) {
  beforeValue();
  out_ += encodeJsonString(s);
}

void JsonWriter::number(std::int64_t n) {
  beforeValue();
  out_ += std::to_string(n);
}

void JsonWriter::boolean(bool b) {
  beforeValue();
  out_ += b ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::value(std::string_view json) {
  beforeValue();
  out_ += json;
}

void JsonWriter::member(std::string_view n, std::string_view s) {
  name(n);
  string(s);
}

void JsonWriter::member(std::string_view n, std::int64_t v) {
  name(n);
  number(v);
}

void JsonWriter::textObject(std::string_view n, std::string_view s) {
  name(n);
  open('{');
  member("text", s);
  close('}');
}

void JsonWriter::beforeValue() {
  if (afterName_) {
    afterName_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  newLine();
}

void JsonWriter::newLine() {
  out_ += '\n';
  out_.append(2 * empty_.size(), ' ');
}

}  // namespace words
