// Line starts are found once per text; a position is its line's start and
// the units of the characters before it.
#include "lsp/position.h"

#include <algorithm>
#include <cstring>

#include "platform/unicode.h"

namespace words {

namespace {

// The units of the character that begins at `at`, and its bytes.
std::pair<std::int64_t, std::size_t> unitsAt(std::string_view s, std::size_t at,
                                             PositionEncoding encoding) {
  const Decoded d = decodeRune(s, at);
  const auto size = static_cast<std::size_t>(d.size);
  switch (encoding) {
    case PositionEncoding::kUtf8:
      return {static_cast<std::int64_t>(size), size};
    case PositionEncoding::kUtf16:
      return {size > 1 && d.rune > 0xFFFF ? 2 : 1, size};
    case PositionEncoding::kUtf32:
      return {1, size};
  }
  return {1, size};
}

}  // namespace

std::string_view encodingName(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::kUtf8:
      return "utf-8";
    case PositionEncoding::kUtf16:
      return "utf-16";
    case PositionEncoding::kUtf32:
      return "utf-32";
  }
  return "utf-16";
}

std::optional<PositionEncoding> encodingNamed(std::string_view name) {
  for (const PositionEncoding e :
       {PositionEncoding::kUtf8, PositionEncoding::kUtf16,
        PositionEncoding::kUtf32}) {
    if (encodingName(e) == name) return e;
  }
  return std::nullopt;
}

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.push_back(0);
  if (text.empty()) return;
  // Nearly every text ends its lines with line feeds alone: those are
  // found with memchr, and only a text with a carriage return is read a
  // byte at a time.
  if (std::memchr(text.data(), '\r', text.size()) == nullptr) {
    for (std::size_t at = 0; at < text.size();) {
      const void* feed = std::memchr(text.data() + at, '\n', text.size() - at);
      if (feed == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const char*>(feed) -
                                    text.data()) +
           1;
      starts_.push_back(at);
    }
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      starts_.push_back(i + 1);
    } else if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts_.push_back(i + 1);
    }
  }
}

std::size_t LineIndex::lineEnd(std::size_t line) const {
  if (line + 1 >= starts_.size()) return text_.size();
  std::size_t end = starts_[line + 1];
  if (end > starts_[line] && text_[end - 1] == '\n') --end;
  if (end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

Position LineIndex::positionOf(std::size_t offset,
                               PositionEncoding encoding) const {
  return positionsOf({offset}, encoding).front();
}

std::vector<Position> LineIndex::positionsOf(
    const std::vector<std::size_t>& offsets, PositionEncoding encoding) const {
  std::vector<Position> out;
  out.reserve(offsets.size());
  // Where the last offset was counted to, to go on from there.
  std::size_t line = 0;
  std::size_t at = 0;
  std::int64_t units = 0;
  for (std::size_t offset : offsets) {
    offset = std::min(offset, text_.size());
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto l = static_cast<std::size_t>(next - starts_.begin()) - 1;
    if (l != line || offset < at) {
      line = l;
      at = starts_[l];
      units = 0;
    }
    const std::size_t end = std::min(offset, lineEnd(l));
    while (at < end) {
      const auto [n, size] = unitsAt(text_, at, encoding);
      if (at + size > end) break;  // inside a character: its start
      units += n;
      at += size;
    }
    out.push_back({static_cast<std::int64_t>(l), units});
  }
  return out;
}

std::size_t LineIndex::offsetOf(Position p, PositionEncoding encoding) const {
  if (p.line < 0) return 0;
  const auto line = static_cast<std::size_t>(p.line);
  if (line >= starts_.size()) return text_.size();
  std::size_t at = starts_[line];
  const std::size_t end = lineEnd(line);
  std::int64_t units = 0;
  while (at < end && units < p.character) {
    const auto [n, size] = unitsAt(text_, at, encoding);
    units += n;
    at += size;
  }
  return std::min(at, end);
}

}  // namespace words
