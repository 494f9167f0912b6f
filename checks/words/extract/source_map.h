// Where a part of a string stands in the source of its file: the bytes of
// the source that the part was decoded from, and their lines and columns.
// The extractors note where each string begins (text.h); this reads its
// literals again from there into pieces and follows them back, through
// escapes, raw literals, joins, interpolations and invalid bytes, only for
// the strings and parts that are asked for.
#ifndef WORDS_EXTRACT_SOURCE_MAP_H_
#define WORDS_EXTRACT_SOURCE_MAP_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"

namespace words {

// A range of bytes of a source, [begin, end).
struct SourceSpan {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const SourceSpan&) const = default;
};

// Reads string `i` of `texts` again from `src`, the source the extractor
// read into `texts`, as its StringSource says: its value into `value` and
// its pieces into `pieces` (both cleared first; nothing when its source is
// not known), each piece's valueAt counted from the value's first byte.
// The cost is that of the string's literals and of the source up to where
// the next string begins, not of the file. REQUIRES: i < texts.size().
void readPieces(std::string_view src, const FileTexts& texts, std::size_t i,
                std::string& value, std::vector<Piece>& pieces);

// Returns the bytes of `src` that the bytes [from, to) of string `i` of
// `texts` were decoded from: from the first byte of what the byte at `from`
// stands for up to the end of what the byte before `to` stands for. An
// escape or an interpolation is taken whole. `src` is the source the
// extractor read into `texts`.
// REQUIRES: i < texts.size(), from < to <= texts.s(i).size().
SourceSpan sourceSpanOf(std::string_view src, const FileTexts& texts,
                        std::size_t i, std::size_t from, std::size_t to);

// A range of bytes of a string, [from, to).
struct ValueRange {
  std::size_t from = 0;
  std::size_t to = 0;
};

// Returns sourceSpanOf for each range of `ranges` in string `i`, in their
// order, walking each literal of the string at most once however many
// ranges fall in it: the cost is the string's source and the ranges, not
// their product. A range that is empty or reaches past the string gives an
// empty span.
std::vector<SourceSpan> sourceSpansOf(std::string_view src,
                                      const FileTexts& texts, std::size_t i,
                                      std::span<const ValueRange> ranges);

// A place in a source: the line, counted from 1 by line feeds, and the
// column, counted from 1 in Unicode code points from the line's start. A
// byte that is not part of valid UTF-8 counts as one code point; a carriage
// return counts like any other; a byte order mark at the start of the
// source counts as none. Line directives play no part: the place is where
// the bytes are.
struct SourcePoint {
  std::size_t offset = 0;  // the byte, given
  std::int64_t line = 0;   // set by placePoints
  std::int64_t column = 0;
};

// Sets the line and column of every point of `points` (in any order) in one
// pass over `src` up to the last of them. An offset beyond `src` is taken as
// its end.
void placePoints(std::string_view src, std::vector<SourcePoint*>& points);

}  // namespace words

#endif  // WORDS_EXTRACT_SOURCE_MAP_H_
