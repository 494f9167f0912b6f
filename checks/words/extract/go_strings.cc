// The extractor of the string literals of a Go source file. The Go tokenizer
// takes the file apart by the language's lexical rules; this keeps the
// string literals, joins a chain of them linked by `+` into one record on
// the line of its first literal, and keeps the tokenizer's last complaint.
// The same walk reads one chain again, from its first literal, when its
// bytes are followed back to the source. What the strings are checked for
// is the matchers' business.
#include "extract/go_strings.h"

#include <algorithm>
#include <string>

#include "lang/go/position.h"
#include "lang/go/scanner.h"

namespace words {

namespace {

// Hands each string literal that `scanner` meets in `file` to
// `literal(lit, at, first)`, with its offset and whether it begins a string
// (else it is joined by a `+` to the literal before), up to the end of the
// input or until `literal` returns false.
template <class OnLiteral>
void forEachLiteral(GoScanner& scanner, const GoFile& file,
                    OnLiteral&& literal) {
  bool current = false;  // the last string may still be joined to
  bool joining = false;  // a `+` followed its last literal
  // Every token but a string and a `+` ends a chain, so the scanner hands
  // over only those, and says whether others came between.
  bool skipped = false;
  for (GoToken tok = scanner.scanStringOrAdd(skipped);
       tok.kind != GoTokenKind::kEof; tok = scanner.scanStringOrAdd(skipped)) {
    if (skipped) {
      current = false;
      joining = false;
    }
    if (tok.kind == GoTokenKind::kString) {
      const auto at = static_cast<std::size_t>(tok.pos - file.base());
      if (!literal(tok.lit, at, !(current && joining))) return;
      current = true;
      joining = false;
    } else if (current) {
      joining = true;  // a `+`
    }
  }
}

// Appends the value of the literal `lit`, which stands at `at` of `src` and
// which `scanner` returned last, to `value`, and returns how its bytes
// stand in the source. A literal that cannot be unquoted comes with a
// complaint; its string keeps it as written, quotes and all.
[[gnu::always_inline]] inline PieceForm appendLiteral(const GoScanner& scanner,
                                                      std::string_view src,
                                                      std::size_t at,
                                                      std::string_view lit,
                                                      std::string& value) {
  std::string_view unquoted;
  if (!scanner.stringValue(unquoted)) {
    value.append(lit);
    return PieceForm::kAsWritten;
  }
  value.append(unquoted);
  return src[at] == '`' ? PieceForm::kGoRaw : PieceForm::kGoQuoted;
}

}  // namespace

Error goStrings(std::string_view src, std::string_view rel, FileTexts& out) {
  GoPositionTable table;
  GoFile& file = table.addFile(std::string(rel), src.size());
  // The last complaint wins: each one replaces the one before. A file of
  // garbage makes a complaint or two of every byte, so the complaint is kept
  // in place and made an error only once, at the end.
  GoPosition lastPos;
  std::string lastMessage;
  GoScanner scanner(file, src,
                    [&lastPos, &lastMessage](const GoPosition& pos,
                                             std::string_view message) {
                      lastPos = pos;
                      lastMessage.assign(message);
                    });
  forEachLiteral(scanner, file,
                 [&](std::string_view lit, std::size_t at, bool first) {
                   if (first) {
                     out.begin(file.line(at), StringSource::kGoLiterals, at);
                   }
                   appendLiteral(scanner, src, at, lit, out.tail());
                   return true;
                 });
  if (scanner.errorCount() == 0) return {};
  return Error(lastPos.text() + ": " + lastMessage);
}

void goPieces(std::string_view src, std::size_t at, std::string& value,
              std::vector<Piece>& pieces) {
  value.clear();
  pieces.clear();
  // The tokens from a literal's quote on are those that the scan of the
  // whole file met there: no token reaches across a quote that opens one.
  const std::string_view from = src.substr(std::min(at, src.size()));
  GoFile file(std::string(), 1, from.size());
  GoScanner scanner(file, from, {});
  forEachLiteral(
      scanner, file, [&](std::string_view lit, std::size_t litAt, bool first) {
        if (first && !pieces.empty()) return false;
        const std::size_t valueAt = value.size();
        const PieceForm form = appendLiteral(scanner, from, litAt, lit, value);
        pieces.push_back({valueAt, at + litAt, 0, form});
        return true;
      });
}

}  // namespace words
