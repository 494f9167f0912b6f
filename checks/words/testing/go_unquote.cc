// Unquoting of Go string literals in one pass: runs of plain bytes are
// copied whole, and each escape is decoded where it stands. A literal that
// fails leaves the output untouched, so the caller can keep the literal as
// written instead.
#include "testing/go_unquote.h"

#include "lang/go/byte_runs.h"
#include "lang/go/escapes.h"
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/unicode.h"

namespace words {

namespace {

// Decodes the escape that begins with the backslash at body[i] and appends
// its value; advances `i` past it. Returns the reason when it is no escape
// of a double-quoted literal.
const char* decodeEscape(std::string_view body, std::size_t& i,
                         std::string& out) {
  if (i + 1 >= body.size()) return "escape sequence not terminated";
  const char e = body[i + 1];
  i += 2;
  if (const char control = goControlOfEscape(static_cast<unsigned char>(e));
      control != '\0') {
    out += control;
    return nullptr;
  }
  if (e == '\\' || e == '"') {
    out += e;
    return nullptr;
  }
  const GoNumericEscape form = goNumericEscape(static_cast<unsigned char>(e));
  if (form.digits == 0) return "unknown escape sequence";
  const int digits = form.digits;
  const int base = form.base;
  if (base == 8) --i;  // the first digit is part of the value
  if (body.size() - i < static_cast<std::size_t>(digits)) {
    return "escape sequence not terminated";
  }
  std::uint32_t value = 0;
  for (int k = 0; k < digits; ++k) {
    const int d = hexDigitValue(body[i + static_cast<std::size_t>(k)]);
    if (d >= base) return "invalid character in escape sequence";
    value = value * static_cast<std::uint32_t>(base) +
            static_cast<std::uint32_t>(d);
  }
  i += static_cast<std::size_t>(digits);
  if (form.max == 0xFF) {
    if (value > 0xFF) return "octal escape value above 255";
    out += static_cast<char>(value);
    return nullptr;
  }
  if ((value >= 0xD800 && value <= 0xDFFF) || value > form.max) {
    return "invalid code point in escape sequence";
  }
  appendRune(out, value);
  return nullptr;
}

void appendRaw(std::string_view body, std::string& out) {
  std::size_t i = 0;
  while (i < body.size()) {
    std::size_t cr = body.find('\r', i);
    if (cr == std::string_view::npos) cr = body.size();
    out.append(body.substr(i, cr - i));
    i = cr + 1;
  }
}

}  // namespace

Error appendUnquoted(std::string_view lit, std::string& out) {
  const char quote = lit.empty() ? '\0' : lit[0];
  if (lit.size() < 2 || (quote != '"' && quote != '`') || lit.back() != quote) {
    return Error("string literal not terminated");
  }
  const std::string_view body = lit.substr(1, lit.size() - 2);
  if (quote == '`') {
    if (body.find('`') != std::string_view::npos) {
      return Error("backquote inside a raw string literal");
    }
    appendRaw(body, out);
    return {};
  }
  const std::size_t kept = out.size();
  std::size_t i = 0;
  while (i < body.size()) {
    const std::size_t special = findFirstOf<'\\', '"', '\n'>(body, i);
    out.append(body.substr(i, special - i));
    i = special;
    if (i == body.size()) break;
    const char* reason = nullptr;
    if (const std::size_t end = goHexEscapesEnd(body, i); end != i) {
      appendGoHexEscapes(body.substr(i, end - i), out);
      i = end;
      continue;
    }
    if (body[i] == '\\') {
      reason = decodeEscape(body, i, out);
    } else {
      reason = body[i] == '\n' ? "line feed in string literal"
                               : "unescaped double quote in string literal";
    }
    if (reason != nullptr) {
      out.resize(kept);
      return Error(reason);
    }
  }
  return {};
}

Result<std::string> unquote(std::string_view lit) {
  Result<std::string> result;
  result.err = appendUnquoted(lit, result.value);
  if (result.err) result.value.clear();
  return result;
}

}  // namespace words
