// Positions in an editor's text as the protocol counts them: a line, from 0,
// and a character, from 0, counted in the code units of the encoding that
// the client and the server agreed on (UTF-16 unless both chose another).
// Lines end at "\n", "\r\n" or "\r". Byte offsets are what the extractors
// and the matchers speak; this turns them into positions and back.
#ifndef WORDS_LSP_POSITION_H_
#define WORDS_LSP_POSITION_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace words {

enum class PositionEncoding { kUtf16, kUtf8, kUtf32 };

// "utf-16", "utf-8" or "utf-32".
std::string_view encodingName(PositionEncoding encoding);
// The encoding of such a name, or nothing.
std::optional<PositionEncoding> encodingNamed(std::string_view name);

struct Position {
  std::int64_t line = 0;
  std::int64_t character = 0;

  bool operator==(const Position&) const = default;
};

// The start of every line of a text, to turn offsets into positions and
// back. A byte that is not part of valid UTF-8 counts as one unit in every
// encoding; a character above U+FFFF as two in UTF-16.
class LineIndex {
 public:
  // REQUIRES: `text` outlives the index and does not change.
  explicit LineIndex(std::string_view text);

  // Returns the position of byte `offset` (clamped to the text's end). An
  // offset inside a character is counted as that character's start.
  Position positionOf(std::size_t offset, PositionEncoding encoding) const;

  // Returns positionOf for each of `offsets`, in their order, reading each
  // line at most once however many offsets fall in it when they come in
  // ascending order (else as often as they turn back).
  std::vector<Position> positionsOf(const std::vector<std::size_t>& offsets,
                                    PositionEncoding encoding) const;

  // Returns the byte offset of `p`: a line past the last is the text's end,
  // a character past its line's end that end (before the line break).
  std::size_t offsetOf(Position p, PositionEncoding encoding) const;

 private:
  // The end of line `line`, before its line break.
  std::size_t lineEnd(std::size_t line) const;

  std::string_view text_;
  std::vector<std::size_t> starts_;
};

}  // namespace words

#endif  // WORDS_LSP_POSITION_H_
