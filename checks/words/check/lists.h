// The catalogue's two list files, retired-words and retired-lines: plain
// text edited by hand, one entry per line, with blank and comment lines.
// readList turns any list file into its entries; readLines turns the entries
// of retired-lines into the records that the daemon's-line check takes.
#ifndef WORDS_CHECK_LISTS_H_
#define WORDS_CHECK_LISTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/patterns.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace words {

// Returns the entries of the list file at `path`, in file order. Each line
// (ended by a line feed; the last may lack one) is trimmed of Unicode white
// space at both ends; a line that is then empty or begins with "#" is
// skipped, every other line is an entry exactly as trimmed. A UTF-8 byte
// order mark at the very start of the file is skipped; other bytes are
// taken unchanged.
// Errors: "open PATH: …" (no entries); "read PATH: …" for a failed read or a
// line longer than 65535 bytes, with the entries read before it.
Result<std::vector<std::string>> readList(const std::string& path);

// One entry of a list file and the line it stands on, counted from 1.
struct ListEntry {
  std::string text;
  std::int64_t line = 0;
};

// Returns the entries of the list file at `place` as readList does, each
// with its line.
Result<std::vector<ListEntry>> readListEntries(const FilePlace& place);

// Returns the entries of a list file whose bytes are `content` (an
// editor's text of it, say), as readListEntries does for the file; a line
// longer than 65535 bytes is the fault "read PATH: a line is longer than 65535
// bytes", with the entries before it.
Result<std::vector<ListEntry>> listEntriesOf(std::string_view path,
                                             std::string_view content);

// Returns the fault of an entry of the list named `list` ("retired-words",
// "retired-lines") that can never match what a person typed, or none:
// "LIST: %q is not valid UTF-8", or "LIST:LINE: the entry holds U+200B,
// which no text shows" for one that holds a format character (category
// Cf), which no text shows.
Error entryFault(std::string_view list, const ListEntry& entry);

// Returns the records of the retired-lines file at `path`. An entry is a
// daemon and a command separated by white space, optionally ending in a
// blank and U+2026 to say that an argument must follow the command.
// Never returns records together with an error. Errors: those of readList;
// those of entryFault, checked on each entry as read (the ellipsis
// included); "retired-lines: %q is not `<daemon> <command>`" for an entry
// without exactly two fields.
Result<std::vector<retiredLine>> readLines(const std::string& path);
Result<std::vector<retiredLine>> readLines(const FilePlace& place);

// One record of retired-lines and the line its entry stands on.
struct LineEntry {
  retiredLine record;
  std::int64_t line = 0;
};

// Returns the record of one entry of retired-lines, as readLines makes it,
// or the fault readLines gives for the entry.
Result<LineEntry> lineEntryOf(const ListEntry& entry);

// Returns the records of the retired-lines file at `place` as readLines
// does, each with its line.
Result<std::vector<LineEntry>> readLineEntries(const FilePlace& place);

// Returns the records as "[{daemon:D command:C withArgument:B} …]", the
// records separated by blanks.
std::string formatLines(const std::vector<retiredLine>& lines);

}  // namespace words

#endif  // WORDS_CHECK_LISTS_H_
