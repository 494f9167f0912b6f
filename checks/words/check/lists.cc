// The list readers. readList applies the line format shared by both lists;
// readLines splits each entry of retired-lines into its two fields and the
// mark of an argument.
#include "check/lists.h"

#include <cerrno>
#include <new>

#include "messages/messages.h"
#include "platform/fs.h"
#include "platform/quote.h"
#include "platform/unicode.h"

namespace words {

namespace {

// The UTF-8 byte order mark, which some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

Result<std::vector<std::string>> readList(const std::string& path) {
  LineReader reader;
  if (Error err = reader.open(path)) return {{}, err};
  std::vector<std::string> entries;
  try {
    std::string line;
    bool first = true;
    while (reader.next(line)) {
      std::string_view entry = line;
      // A byte order mark is no part of the first entry: left in, it would
      // make that entry match nothing while it is counted.
      if (first && entry.starts_with(kByteOrderMark)) {
        entry.remove_prefix(kByteOrderMark.size());
      }
      first = false;
      entry = trimSpace(entry);
      if (entry.empty() || entry[0] == '#') continue;
      entries.emplace_back(entry);
    }
  } catch (const std::bad_alloc&) {
    return {std::move(entries), osError("read", path, ENOMEM)};
  }
  return {std::move(entries), reader.err()};
}

namespace {

// A blank and U+2026, the mark of a command that takes an argument.
constexpr std::string_view kArgumentMark = " \xE2\x80\xA6";

}  // namespace

Result<std::vector<retiredLine>> readLines(const std::string& path) {
  auto [entries, err] = readList(path);
  if (err) return {{}, err};
  std::vector<retiredLine> lines;
  for (std::string_view e : entries) {
    if (!isValidUtf8(e)) {
      return {{}, Error(invalidEntryMessage("retired-lines", e))};
    }
    const bool withArgument = e.ends_with(kArgumentMark);
    if (withArgument) e.remove_suffix(kArgumentMark.size());
    const auto parts = splitFields(e);
    if (parts.size() != 2) {
      return {{}, Error(malformedLineMessage(e))};
    }
    lines.push_back(
        {std::string(parts[0]), std::string(parts[1]), withArgument});
  }
  return {std::move(lines), {}};
}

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
