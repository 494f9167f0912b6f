// Position tables and line directives for Go source text. Lines are kept as
// the offsets where they begin and found by binary search; a directive is an
// override by offset, applied only when a position is resolved, so scanning
// never pays for it.
#include "lang/go/position.h"

#include <algorithm>
#include <limits>

namespace words {

namespace {

// Lines and columns that a directive may give: 1 to 2^30.
constexpr std::uint64_t kMaxLineOrColumn = std::uint64_t{1} << 30;

// Reads `digits` as an unsigned decimal number. Returns false when it is
// empty, holds anything but ASCII digits or does not fit in 64 bits.
bool parseNumber(std::string_view digits, std::uint64_t& value) {
  if (digits.empty()) return false;
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (n > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return false;
    n = n * 10 + d;
  }
  value = n;
  return true;
}

bool inRange(std::uint64_t n) { return n > 0 && n <= kMaxLineOrColumn; }

}  // namespace

std::string GoPosition::text() const {
  if (line <= 0) return file.empty() ? std::string("-") : file;
  std::string s = file;
  if (!s.empty()) s += ':';
  s += std::to_string(line);
  if (column > 0) {
    s += ':';
    s += std::to_string(column);
  }
  return s;
}

GoFile::GoFile(std::string name, std::int64_t base, std::size_t size)
    : name_(std::move(name)),
      base_(base),
      size_(size),
      // Room for a line in 32 bytes, about what code has: most files are
      // scanned without growing it.
      lines_(std::make_unique_for_overwrite<std::size_t[]>(size / 32 + 64)),
      lineRoom_(size / 32 + 64) {
  lines_[0] = 0;
}

void GoFile::growLines(std::size_t lines) {
  const std::size_t room = std::max({lines, 2 * lineRoom_, std::size_t{16}});
  auto grown = std::make_unique_for_overwrite<std::size_t[]>(room);
  std::copy_n(lines_.get(), lineCount_, grown.get());
  lines_ = std::move(grown);
  lineRoom_ = room;
}

void GoFile::addLineInfo(std::size_t offset, std::string file,
                         std::int64_t line, std::int64_t column) {
  if (!infos_.empty() && infos_.back().offset >= offset) {
    if (infos_.back().offset > offset) return;  // out of order: ignored
    infos_.pop_back();
  }
  infos_.push_back({offset, std::move(file), line, column});
}

std::size_t GoFile::lineIndex(std::size_t offset) const {
  // The last line that begins at or before `offset`; lines_[0] is 0. The
  // tokenizer mostly asks about the line it has just begun.
  const std::size_t* lines = lines_.get();
  if (offset >= lines[lineCount_ - 1]) return lineCount_ - 1;
  const std::size_t* it = std::upper_bound(lines, lines + lineCount_, offset);
  return static_cast<std::size_t>(it - lines) - 1;
}

const GoFile::LineInfo* GoFile::lineInfo(std::size_t offset) const {
  const auto info = std::upper_bound(
      infos_.begin(), infos_.end(), offset,
      [](std::size_t o, const LineInfo& i) { return o < i.offset; });
  return info == infos_.begin() ? nullptr : &*(info - 1);
}

std::int64_t GoFile::directedLine(std::size_t offset) const {
  const std::size_t index = lineIndex(offset);
  const LineInfo* in = lineInfo(offset);
  if (in == nullptr) return static_cast<std::int64_t>(index) + 1;
  return in->line + static_cast<std::int64_t>(index - lineIndex(in->offset));
}

GoPosition GoFile::position(std::size_t offset) const {
  const std::size_t index = lineIndex(offset);
  const auto column = static_cast<std::int64_t>(offset - lines_[index]) + 1;
  const LineInfo* info = lineInfo(offset);
  if (info == nullptr) {
    return {name_, static_cast<std::int64_t>(index) + 1, column};
  }
  const LineInfo& in = *info;
  const std::size_t infoIndex = lineIndex(in.offset);
  GoPosition p{in.file, in.line + static_cast<std::int64_t>(index - infoIndex),
               0};
  if (in.column > 0) {
    p.column = index == infoIndex
                   ? in.column + static_cast<std::int64_t>(offset - in.offset)
                   : column;
  }
  return p;
}

GoFile& GoPositionTable::addFile(std::string name, std::size_t size) {
  files_.push_back(std::make_unique<GoFile>(std::move(name), nextBase_, size));
  // One position past the end belongs to the file too (its end of input).
  nextBase_ += static_cast<std::int64_t>(size) + 1;
  return *files_.back();
}

GoPosition GoPositionTable::position(std::int64_t pos) const {
  for (const auto& file : files_) {
    if (pos >= file->base() &&
        pos <= file->base() + static_cast<std::int64_t>(file->size())) {
      return file->position(static_cast<std::size_t>(pos - file->base()));
    }
  }
  return {};
}

GoLineDirective parseLineDirective(std::string_view text) {
  constexpr std::string_view kPrefix = "line ";
  GoLineDirective d;
  const auto invalid = [&d](std::size_t at, std::string message) {
    d.kind = GoLineDirective::Kind::kInvalid;
    d.errorAt = at;
    d.message = std::move(message);
    return d;
  };
  if (!text.starts_with(kPrefix)) return d;
  const std::size_t last = text.rfind(':');
  if (last == std::string_view::npos || last < kPrefix.size()) return d;

  std::uint64_t lastNumber = 0;
  if (!parseNumber(text.substr(last + 1), lastNumber)) {
    return invalid(
        last + 1, "invalid line number: " + std::string(text.substr(last + 1)));
  }
  // A second number before the last colon makes the two line and column.
  std::size_t fileEnd = last;
  std::string_view lineText = text.substr(last + 1);
  std::uint64_t line = lastNumber;
  std::uint64_t column = 0;
  const std::size_t middle = text.rfind(':', last - 1);
  std::uint64_t middleNumber = 0;
  if (middle != std::string_view::npos && middle >= kPrefix.size() &&
      parseNumber(text.substr(middle + 1, last - middle - 1), middleNumber)) {
    if (!inRange(lastNumber)) {
      return invalid(last + 1, "invalid column number: " +
                                   std::string(text.substr(last + 1)));
    }
    fileEnd = middle;
    lineText = text.substr(middle + 1, last - middle - 1);
    line = middleNumber;
    column = lastNumber;
  }
  if (!inRange(line)) {
    return invalid(fileEnd + 1,
                   "invalid line number: " + std::string(lineText));
  }
  d.kind = GoLineDirective::Kind::kValid;
  d.file = text.substr(kPrefix.size(), fileEnd - kPrefix.size());
  d.line = static_cast<std::int64_t>(line);
  d.column = static_cast<std::int64_t>(column);
  return d;
}

}  // namespace words
