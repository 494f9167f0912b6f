// The oracle's reading of places and escapes, written from the languages'
// rules for literals rather than from the extractors, which it checks.
#include "testing/source_text.h"

#include "platform/ascii.h"
#include "platform/unicode.h"

namespace words {

// Gives two readings of source text: textAt cuts out what lies between two line and column places,
// and unescaped turns the inside of a literal into the characters it stands for, by the rules that
// literalRulesOf picks from the file's ending. Lines and columns count from 1, a column is one
// decoded character and not a byte, and the end place is excluded. A place that is never reached
// gives a marker text in place of a result.
std::string textAt(std::string_view src, std::int64_t startLine,
                   std::int64_t startColumn, std::int64_t endLine,
                   std::int64_t endColumn) {
  std::int64_t line = 1;
  std::int64_t column = 1;
  std::size_t begin = std::string_view::npos;
  // The bound includes src.size() so that an end place just past the last character can still
  // match.
  for (std::size_t at = 0; at <= src.size();) {
    // Tested before the end, so that equal start and end places give an empty string and not the
    // marker.
    if (line == startLine && column == startColumn) begin = at;
    if (line == endLine && column == endColumn) {
      return begin == std::string_view::npos
                 ? "<no start>"
                 : std::string(src.substr(begin, at - begin));
    }
    if (at == src.size()) break;
    if (src[at] == '\n') {
      ++line;
      column = 1;
      ++at;
    } else {
      // Steps over the whole character: a two-byte letter moves at by 2 but the column by 1.
      at += static_cast<std::size_t>(decodeRune(src, at).size);
      ++column;
    }
  }
  return "<no end>";
}

namespace {

// Reads `count` hex digits of `s` from `at`, advancing `at`; -1 when
// there are fewer.
long hexDigits(std::string_view s, std::size_t& at, std::size_t count) {
  long value = 0;
  for (std::size_t n = 0; n < count; ++n, ++at) {
    // The digits before the failure stay consumed: for "4g" with a count of 2, at is left on the
    // "g".
    if (at >= s.size() || hexDigitValue(s[at]) >= 16) return -1;
    value = value * 16 + hexDigitValue(s[at]);
  }
  return value;
}

}  // namespace

LiteralRules literalRulesOf(std::string_view rel) {
  return rel.ends_with(".json") || rel.ends_with(".go")
             ? LiteralRules::kEscapes
             : LiteralRules::kBackslashTakesNext;
}

std::string unescaped(std::string_view s, LiteralRules rules) {
  std::string out;
  for (std::size_t at = 0; at < s.size();) {
    // A backslash that ends the string has nothing to escape and is kept as it is.
    if (s[at] != '\\' || at + 1 == s.size()) {
      out += s[at++];
      continue;
    }
    const char c = s[at + 1];
    at += 2;
    // Under this rule a backslash followed by "n" gives the letter n, not a line feed.
    if (rules == LiteralRules::kBackslashTakesNext) {
      out += c;
      continue;
    }
    switch (c) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case 'a':
        out += '\a';
        break;
      case 'x': {
        const long byte = hexDigits(s, at, 2);
        if (byte >= 0) out += static_cast<char>(byte);
        break;
      }
      case 'U': {
        const long rune = hexDigits(s, at, 8);
        if (rune >= 0) appendRune(out, static_cast<char32_t>(rune));
        break;
      }
      case 'u': {
        long rune = hexDigits(s, at, 4);
        // A high surrogate followed by an escaped low one is one character.
        if (rune >= 0xD800 && rune < 0xDC00 && s.substr(at, 2) == "\\u") {
          // Reads ahead on a copy, so that at moves only if a low surrogate follows; otherwise the
          // second escape is read on its own in the next round. For D83D and DE00 the sum is
          // 0x10000 + 0xF400 + 0x200 = 0x1F600.
          std::size_t next = at + 2;
          const long low = hexDigits(s, next, 4);
          if (low >= 0xDC00 && low < 0xE000) {
            rune = 0x10000 + ((rune - 0xD800) << 10) + (low - 0xDC00);
            at = next;
          }
        }
        if (rune >= 0) appendRune(out, static_cast<char32_t>(rune));
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          // Go's \ooo: three octal digits, a byte.
          long value = c - '0';
          // The first digit is already in value, so at most two more are read: "\101" goes 1, 8,
          // 65, which is "A".
          int digits = 1;
          while (digits < 3 && at < s.size() && s[at] >= '0' && s[at] <= '7') {
            value = value * 8 + (s[at++] - '0');
            ++digits;
          }
          out += static_cast<char>(value);
        } else {
          out += c;  // a quote, a slash, a backslash
        }
    }
  }
  return out;
}

}  // namespace words
