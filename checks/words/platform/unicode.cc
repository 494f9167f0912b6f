// UTF-8 decoding and encoding, the White_Space set, and general categories.
// The categories come from utf8proc (Debian 12 ships 2.8.0, Unicode 15.0);
// everything else here is a fixed rule that needs no table.
#include "platform/unicode.h"

#include <utf8proc.h>

namespace words {

Decoded decodeRune(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(s[i]);
  };
  const unsigned char b0 = byte(at);
  const Decoded invalid{kReplacementChar, 1, false};
  if (b0 < 0x80) return {b0, 1, true};
  int size;
  char32_t r;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    size = 2;
    r = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    size = 3;
    r = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogate halves
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    size = 4;
    r = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // no overlong forms
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return invalid;
  }
  if (s.size() - at < static_cast<std::size_t>(size)) return invalid;
  const unsigned char b1 = byte(at + 1);
  if (b1 < low || b1 > high) return invalid;
  r = (r << 6) | (b1 & 0x3F);
  for (int i = 2; i < size; ++i) {
    const unsigned char b = byte(at + i);
    if (b < 0x80 || b > 0xBF) return invalid;
    r = (r << 6) | (b & 0x3F);
  }
  return {r, size, true};
}

char32_t foldCase(char32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z' ? r + ('a' - 'A') : r;
  // The lower case of the upper case joins the letters that fold together
  // but lower to different letters: the long s and "s", the final sigma and
  // the sigma, the Kelvin sign and "k", the title-case digraphs.
  const auto c = static_cast<utf8proc_int32_t>(r);
  return static_cast<char32_t>(utf8proc_tolower(utf8proc_toupper(c)));
}

void appendFolded(std::string_view s, std::string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
      ++i;
      continue;
    }
    const Decoded d = decodeRune(s, i);
    appendRune(out, foldCase(d.rune));  // an invalid byte is U+FFFD already
    i += static_cast<std::size_t>(d.size);
  }
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Decoded d = decodeRune(s, i);
    if (!d.valid) return false;
    i += d.size;
  }
  return true;
}

void appendRune(std::string& out, char32_t r) {
  if ((r >= 0xD800 && r <= 0xDFFF) || r > kMaxRune) r = kReplacementChar;
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

bool isWhiteSpace(char32_t r) {
  switch (r) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

namespace {

// Returns the size in bytes of the white-space character at `at`, or 0 when
// none stands there.
int spaceAt(std::string_view s, std::size_t at) {
  const unsigned char b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) return isWhiteSpace(b) ? 1 : 0;
  const Decoded d = decodeRune(s, at);
  return d.valid && isWhiteSpace(d.rune) ? d.size : 0;
}

// Returns the size of the white-space character that ends just before byte
// `end`, or 0. A UTF-8 character is at most 4 bytes, so only the few
// starting points before `end` need a look.
int spaceBefore(std::string_view s, std::size_t end) {
  for (int size = 1; size <= 4 && static_cast<std::size_t>(size) <= end;
       ++size) {
    const std::size_t at = end - size;
    const unsigned char b = static_cast<unsigned char>(s[at]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further
    return spaceAt(s, at) == size ? size : 0;
  }
  return 0;
}

}  // namespace

std::string_view trimSpace(std::string_view s) {
  std::size_t start = 0;
  while (start < s.size()) {
    const int n = spaceAt(s, start);
    if (n == 0) break;
    start += n;
  }
  std::size_t end = s.size();
  while (end > start) {
    const int n = spaceBefore(s, end);
    if (n == 0) break;
    end -= n;
  }
  return s.substr(start, end - start);
}

std::vector<std::string_view> splitFields(std::string_view s) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  std::size_t fieldStart = std::string_view::npos;
  while (i < s.size()) {
    const int n = spaceAt(s, i);
    if (n > 0) {
      if (fieldStart != std::string_view::npos) {
        fields.push_back(s.substr(fieldStart, i - fieldStart));
        fieldStart = std::string_view::npos;
      }
      i += n;
      continue;
    }
    if (fieldStart == std::string_view::npos) fieldStart = i;
    const unsigned char b = static_cast<unsigned char>(s[i]);
    i += b < 0x80 ? 1 : decodeRune(s, i).size;
  }
  if (fieldStart != std::string_view::npos)
    fields.push_back(s.substr(fieldStart));
  return fields;
}

namespace {

utf8proc_category_t categoryOf(char32_t r) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(r));
}

}  // namespace

bool isLetter(char32_t r) {
  if (r < 0x80) return (r | 0x20) >= 'a' && (r | 0x20) <= 'z';
  const auto c = categoryOf(r);
  return c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_LO;
}

bool isDigit(char32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return categoryOf(r) == UTF8PROC_CATEGORY_ND;
}

bool isPrintable(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  const auto c = categoryOf(r);
  return c >= UTF8PROC_CATEGORY_LU && c <= UTF8PROC_CATEGORY_SO;
}

bool isFormat(char32_t r) {
  return r >= 0x80 && categoryOf(r) == UTF8PROC_CATEGORY_CF;
}

}  // namespace words
