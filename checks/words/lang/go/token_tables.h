// The tables of the Go tokenizer's tokens: the spelling of each kind, the
// keywords by a slot that a name's first two bytes and length give, the
// tokens of one character, the characters that begin an operator, and the
// tokens after which a line end inserts a semicolon. The scanner uses them
// (and the tests show a kind by its spelling); what a token is made of is
// the scanner's business.
#ifndef WORDS_LANG_GO_TOKEN_TABLES_H_
#define WORDS_LANG_GO_TOKEN_TABLES_H_

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "lang/go/scanner.h"

namespace words {
namespace go_tokens {

// The spelling of each kind, or a name for those with none.
inline constexpr std::string_view kText[] = {
    "EOF",      "ILLEGAL", "IDENT", "INT",    "FLOAT",       "IMAG",
    "CHAR",     "STRING",  "+",     "-",      "*",           "/",
    "%",        "&",       "|",     "^",      "<<",          ">>",
    "&^",       "+=",      "-=",    "*=",     "/=",          "%=",
    "&=",       "|=",      "^=",    "<<=",    ">>=",         "&^=",
    "&&",       "||",      "<-",    "++",     "--",          "==",
    "<",        ">",       "=",     "!",      "~",           "!=",
    "<=",       ">=",      ":=",    "...",    "(",           "[",
    "{",        ",",       ".",     ")",      "]",           "}",
    ";",        ":",       "break", "case",   "chan",        "const",
    "continue", "default", "defer", "else",   "fallthrough", "for",
    "func",     "go",      "goto",  "if",     "import",      "interface",
    "map",      "package", "range", "return", "select",      "struct",
    "switch",   "type",    "var"};
static_assert(std::size(kText) ==
              static_cast<std::size_t>(GoTokenKind::kVar) + 1);

inline constexpr auto kFirstKeyword =
    static_cast<std::size_t>(GoTokenKind::kBreak);

// Where a name of two bytes or more would stand in kKeywordSlots; no two
// keywords share a slot.
constexpr std::size_t keywordSlot(std::string_view name) {
  return (static_cast<unsigned char>(name[0]) +
          4 * static_cast<std::size_t>(static_cast<unsigned char>(name[1])) +
          6 * name.size()) %
         64;
}

// The keyword of each slot; kIdent where there is none.
inline constexpr std::array<GoTokenKind, 64> kKeywordSlots = [] {
  std::array<GoTokenKind, 64> slots{};
  slots.fill(GoTokenKind::kIdent);
  for (std::size_t k = kFirstKeyword; k < std::size(kText); ++k) {
    slots[keywordSlot(kText[k])] = static_cast<GoTokenKind>(k);
  }
  return slots;
}();
static_assert(
    [] {
      std::size_t filled = 0;
      for (const GoTokenKind kind : kKeywordSlots) {
        filled += kind != GoTokenKind::kIdent ? 1 : 0;
      }
      return filled == std::size(kText) - kFirstKeyword;
    }(),
    "two keywords share a slot");

// Returns the keyword kind of the name `name`, or kIdent.
[[gnu::always_inline]] inline GoTokenKind keywordKind(std::string_view name) {
  // Keywords are 2 to 11 lower-case letters from b to v.
  if (name.size() < 2 || name.size() > 11 || name[0] < 'b' || name[0] > 'v') {
    return GoTokenKind::kIdent;
  }
  const GoTokenKind kind = kKeywordSlots[keywordSlot(name)];
  if (kind == GoTokenKind::kIdent) return kind;
  const std::string_view keyword = kText[static_cast<std::size_t>(kind)];
  if (keyword.size() != name.size()) return GoTokenKind::kIdent;
  // By hand: a call of memcmp costs more than these few bytes.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (keyword[i] != name[i]) return GoTokenKind::kIdent;
  }
  return kind;
}

// The tokens of one character that no other character extends, by their
// character; kIllegal for the others.
inline constexpr std::array<GoTokenKind, 128> kDelimiterOf = [] {
  std::array<GoTokenKind, 128> kinds{};
  kinds.fill(GoTokenKind::kIllegal);
  kinds['('] = GoTokenKind::kLparen;
  kinds[')'] = GoTokenKind::kRparen;
  kinds['['] = GoTokenKind::kLbrack;
  kinds[']'] = GoTokenKind::kRbrack;
  kinds['{'] = GoTokenKind::kLbrace;
  kinds['}'] = GoTokenKind::kRbrace;
  kinds[','] = GoTokenKind::kComma;
  kinds[';'] = GoTokenKind::kSemicolon;
  kinds['~'] = GoTokenKind::kTilde;
  return kinds;
}();

// The characters that begin an operator of one to three characters. A '/'
// may begin a comment and is not among them.
inline constexpr std::array<bool, 128> kOperatorStart = [] {
  std::array<bool, 128> starts{};
  for (const char c : std::string_view("+-*%&|^<>=!:.")) {
    starts[static_cast<std::size_t>(c)] = true;
  }
  return starts;
}();

// Returns true iff a line end after a token of `kind` inserts a semicolon.
inline bool endsStatement(GoTokenKind kind) {
  switch (kind) {
    case GoTokenKind::kIdent:
    case GoTokenKind::kInt:
    case GoTokenKind::kFloat:
    case GoTokenKind::kImag:
    case GoTokenKind::kChar:
    case GoTokenKind::kString:
    case GoTokenKind::kBreak:
    case GoTokenKind::kContinue:
    case GoTokenKind::kFallthrough:
    case GoTokenKind::kReturn:
    case GoTokenKind::kInc:
    case GoTokenKind::kDec:
    case GoTokenKind::kRparen:
    case GoTokenKind::kRbrack:
    case GoTokenKind::kRbrace:
      return true;
    default:
      return false;
  }
}

}  // namespace go_tokens
}  // namespace words

#endif  // WORDS_LANG_GO_TOKEN_TABLES_H_
