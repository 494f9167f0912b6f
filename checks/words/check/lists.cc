// The list readers. readList applies the line format shared by both lists;
// readLines splits each entry of retired-lines into its two fields and the
// mark of an argument.
#include "check/lists.h"

#include <cerrno>
#include <new>

#include "messages/messages.h"
#include "platform/bytes.h"
#include "platform/fs.h"
#include "platform/quote.h"
#include "platform/unicode.h"

namespace words {

namespace {

// Adds line `number` of a list to `entries` unless it is blank or a
// comment.
void addEntry(std::string_view line, std::int64_t number,
              std::vector<ListEntry>& entries) {
  std::string_view entry = line;
  // A byte order mark is no part of the first entry: left in, it would
  // make that entry match nothing while it is counted.
  if (number == 1 && entry.starts_with(kByteOrderMark)) {
    entry.remove_prefix(kByteOrderMark.size());
  }
  // Trimming comes before the '#' test, so an indented "  # note" is a comment too. A '#' further
  // along, as in "a #b", stays part of the entry.
  entry = trimSpace(entry);
  if (entry.empty() || entry[0] == '#') return;
  entries.push_back({std::string(entry), number});
}

}  // namespace

// Blank lines and comments advance the number though they add no entry, so each entry carries its
// line in the file. When reading fails partway, the entries gathered so far come back beside the
// error: a caller must look at the error first.
Result<std::vector<ListEntry>> readListEntries(const FilePlace& place) {
  LineReader reader;
  if (Error err = reader.open(place)) return {{}, err};
  std::vector<ListEntry> entries;
  try {
    std::string line;
    std::int64_t number = 0;
    while (reader.next(line)) addEntry(line, ++number, entries);
  } catch (const std::bad_alloc&) {
    return {std::move(entries), osError("read", place.path, ENOMEM)};
  }
  return {std::move(entries), reader.err()};
}

Result<std::vector<ListEntry>> listEntriesOf(std::string_view path,
                                             std::string_view content) {
  std::vector<ListEntry> entries;
  std::int64_t number = 0;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::string_view line = content.substr(0, end);
    // The length is taken before trimming and without the line feed, so an overlong comment or
    // blank line is refused as well.
    if (line.size() > LineReader::kMaxLine) {
      return {std::move(entries),
              Error("read " + std::string(path) + ": a line is longer than " +
                    std::to_string(LineReader::kMaxLine) + " bytes")};
    }
    addEntry(line, ++number, entries);
    // The last line may lack a line feed. Without this break, npos + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return {std::move(entries), {}};
}

Result<std::vector<std::string>> readList(const std::string& path) {
  auto [entries, err] = readListEntries({path});
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (ListEntry& e : entries) texts.push_back(std::move(e.text));
  return {std::move(texts), err};
}

// The UTF-8 check must come first, since the loop steps through the text by the size of each
// decoded rune. The first format character found ends the search.
Error entryFault(std::string_view list, const ListEntry& entry) {
  const std::string_view text = entry.text;
  if (!isValidUtf8(text)) return Error(invalidEntryMessage(list, text));
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = decodeRune(text, at);
    if (isFormat(d.rune)) {
      return Error(invisibleEntryMessage(list, entry.line, d.rune));
    }
    at += static_cast<std::size_t>(d.size);
  }
  return {};
}

namespace {

// A blank and U+2026, the mark of a command that takes an argument.
constexpr std::string_view kArgumentMark = " \xE2\x80\xA6";

}  // namespace

Result<LineEntry> lineEntryOf(const ListEntry& entry) {
  if (Error fault = entryFault("retired-lines", entry)) return {{}, fault};
  std::string_view e = entry.text;
  // The mark is cut off before the split, or it would count as a third field: "foo stop …" gives
  // foo, stop and true. Without the blank, as in "foo stop…", it stays in the command.
  const bool withArgument = e.ends_with(kArgumentMark);
  if (withArgument) e.remove_suffix(kArgumentMark.size());
  const auto parts = splitFields(e);
  if (parts.size() != 2) return {{}, Error(malformedLineMessage(e))};
  return {{{std::string(parts[0]), std::string(parts[1]), withArgument},
           entry.line},
          {}};
}

// All or nothing, unlike readListEntries: a read error or the first faulty entry discards every
// line gathered.
Result<std::vector<LineEntry>> readLineEntries(const FilePlace& place) {
  auto [entries, err] = readListEntries(place);
  if (err) return {{}, err};
  std::vector<LineEntry> lines;
  for (const ListEntry& entry : entries) {
    auto [line, fault] = lineEntryOf(entry);
    if (fault) return {{}, fault};
    lines.push_back(std::move(line));
  }
  return {std::move(lines), {}};
}

Result<std::vector<retiredLine>> readLines(const std::string& path) {
  return readLines(FilePlace{path});
}

Result<std::vector<retiredLine>> readLines(const FilePlace& place) {
  auto [entries, err] = readLineEntries(place);
  std::vector<retiredLine> lines;
  lines.reserve(entries.size());
  for (LineEntry& e : entries) lines.push_back(std::move(e.record));
  return {std::move(lines), err};
}

// Entries are separated by one blank and their text is written unescaped; an empty list gives
// "[]".
std::string formatLines(const std::vector<retiredLine>& lines) {
  std::string out = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ' ';
    out += "{daemon:" + lines[i].daemon + " command:" + lines[i].command +
           " withArgument:" + std::string(boolText(lines[i].withArgument)) +
           "}";
  }
  out += ']';
  return out;
}

}  // namespace words
