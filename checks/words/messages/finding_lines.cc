// A finding's line from its fields, by its kind.
#include "messages/finding_lines.h"

namespace words {

std::string findingLine(const Finding& f) {
  // Column 0 leaves the column out, and the empty palette adds no escapes.
  return findingLine(f, f.file, f.line, kNoColours, 0);
}

std::string findingLine(const Finding& f, std::string_view file,
                        std::int64_t line, const Palette& colours,
                        std::int64_t column) {
  // Every kind other than kRetiredWord is written as a daemon's line, so a new kind needs its own
  // branch here.
  if (f.kind == FindingKind::kRetiredWord) {
    return wordFindingLine(file, line, f.word, f.excerpt, colours, column);
  }
  return daemonFindingLine(file, line, f.daemon, f.command, f.excerpt, colours,
                           column);
}

}  // namespace words
