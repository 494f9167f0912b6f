// What the check says of one editor's text, as diagnostics: every use of a
// retired word and every daemon's line in the strings that the document's
// extractor finds, each at the bytes of the source it was decoded from,
// and a text that the extractor cannot read as one diagnostic at the place
// of its fault. Positions, severities and sending them are the server's.
#ifndef WORDS_LSP_DIAGNOSTICS_H_
#define WORDS_LSP_DIAGNOSTICS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "match/matcher.h"

namespace words {

// What a diagnostic reports.
enum class DiagnosticKind { kRetiredWord, kDaemonsLine, kUnreadable, kList };

// "retired-word", "daemons-line", "unreadable" or "list".
std::string_view codeOf(DiagnosticKind kind);

// One diagnostic over the bytes [begin, end) of the text.
struct ByteDiagnostic {
  std::size_t begin = 0;
  std::size_t end = 0;
  DiagnosticKind kind = DiagnosticKind::kRetiredWord;
  std::string message;
};

// Returns the diagnostics of `text`, the editor's text of the file `rel`
// that `extract` reads, with `worker` of the catalogue's `matcher`, sorted by
// their first byte. `texts` is scratch space, kept between calls.
std::vector<ByteDiagnostic> diagnose(std::string_view text,
                                     std::string_view rel, Extractor extract,
                                     const Matcher& matcher,
                                     MatchWorker& worker, FileTexts& texts);

// Returns the byte of `text` at which the extractor's fault `message` of
// the file `rel` stands ("REL:LINE:COLUMN: …" or "… at line L, byte B"),
// or 0 when it names no place.
std::size_t faultOffset(std::string_view text, std::string_view rel,
                        std::string_view message);

}  // namespace words

#endif  // WORDS_LSP_DIAGNOSTICS_H_
