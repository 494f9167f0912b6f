// The extractor of the string literals of a Go source file. The Go tokenizer
// takes the file apart by the language's lexical rules; this keeps the
// string literals, joins a chain of them linked by `+` into one record on
// the line of its first literal, and keeps the tokenizer's last complaint.
// What the strings are checked for is the matchers' business.
#include "go_strings.h"

#include "platform/fs.h"
#include "platform/go_position.h"
#include "platform/go_scanner.h"
#include "platform/go_unquote.h"

namespace words {

Result<std::vector<text>> goStrings(const std::string& path,
                                    const std::string& rel) {
  auto [src, err] = readFile(path);
  if (err) return {{}, err};
  return goStringsIn(src, rel);
}

Result<std::vector<text>> goStringsIn(std::string_view src,
                                      const std::string& rel) {
  GoPositionTable table;
  GoFile& file = table.addFile(rel, src.size());
  Result<std::vector<text>> result;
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
  std::vector<text>& records = result.value;
  const FileName name(rel);
  bool current = false;  // records.back() may still be joined to
  bool joining = false;  // a `+` followed its last literal
  for (GoToken tok = scanner.scan(); tok.kind != GoTokenKind::kEof;
       tok = scanner.scan()) {
    if (tok.kind == GoTokenKind::kString) {
      if (!(current && joining)) {
        records.push_back({name, table.position(tok.pos).line, {}});
        current = true;
      }
      // A literal that cannot be unquoted comes with a complaint; its
      // record keeps it as written, quotes and all.
      std::string& s = records.back().s;
      if (appendUnquoted(tok.lit, s)) s.append(tok.lit);
      joining = false;
    } else if (tok.kind == GoTokenKind::kAdd && current) {
      joining = true;
    } else {
      current = false;
      joining = false;
    }
  }
  if (scanner.errorCount() > 0) {
    result.err = Error(lastPos.text() + ": " + lastMessage);
  }
  return result;
}

}  // namespace words
