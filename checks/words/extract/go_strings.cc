// The extractor of the string literals of a Go source file. The Go tokenizer
// takes the file apart by the language's lexical rules; this keeps the
// string literals, joins a chain of them linked by `+` into one record on
// the line of its first literal, and keeps the tokenizer's last complaint.
// What the strings are checked for is the matchers' business.
#include "extract/go_strings.h"

#include "lang/go/position.h"
#include "lang/go/scanner.h"
#include "lang/go/unquote.h"

namespace words {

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
      if (!(current && joining)) {
        out.begin(file.line(static_cast<std::size_t>(tok.pos - file.base())));
        current = true;
      }
      // A literal that cannot be unquoted comes with a complaint; its
      // string keeps it as written, quotes and all.
      const auto at = static_cast<std::size_t>(tok.pos - file.base());
      out.mark(
          src.substr(at, 1) == "`" ? PieceForm::kGoRaw : PieceForm::kGoQuoted,
          at);
      std::string& tail = out.tail();
      if (appendUnquoted(tok.lit, tail)) {
        tail.append(tok.lit);
        out.lastPiece().form = PieceForm::kAsWritten;
      }
      joining = false;
    } else if (current) {
      joining = true;  // a `+`
    }
  }
  if (scanner.errorCount() == 0) return {};
  return Error(lastPos.text() + ": " + lastMessage);
}

}  // namespace words
