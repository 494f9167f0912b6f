// How the tests show a Go token kind: its spelling, or a name for the kinds
// that have none. The tokenizer itself never prints a token.
#ifndef WORDS_TESTING_GO_TOKENS_H_
#define WORDS_TESTING_GO_TOKENS_H_

#include <cstddef>
#include <string_view>

#include "lang/go/scanner.h"
#include "lang/go/token_tables.h"

namespace words {

// Returns the spelling of an operator, delimiter or keyword kind ("+",
// "break"), or a name for the others ("EOF", "IDENT", "STRING").
inline std::string_view tokenText(GoTokenKind kind) {
  return go_tokens::kText[static_cast<std::size_t>(kind)];
}

}  // namespace words

#endif  // WORDS_TESTING_GO_TOKENS_H_
