// Following a string's bytes back to the source. The string's literals are
// read again from where it begins, by the extractor that read it, into
// pieces; a piece written as it stands maps by arithmetic, and a Go or JSON
// literal is walked again from its quote, escape by escape, by the
// language's own rules for what each escape stands for, up to the byte asked
// for. Places count code points in one forward pass over the source, however
// many points are asked for.
#include "extract/source_map.h"

#include <algorithm>
#include <string>

#include "extract/go_strings.h"
#include "extract/script_strings.h"
#include "lang/json/reader.h"
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/unicode.h"

namespace words {

namespace {

// One unit of a literal: how many bytes it takes in the source and how many
// it gives in the value.
struct Unit {
  std::size_t srcWidth;
  std::size_t valueWidth;
};

std::size_t utf8Width(char32_t r) {
  if (r < 0x80) return 1;
  if (r < 0x800) return 2;
  if (r < 0x10000) return 3;
  return 4;
}

// The value of the `digits` hex digits at `at`, or nothing when they are
// not all there.
bool hexAt(std::string_view src, std::size_t at, std::size_t digits,
           char32_t& value) {
  if (src.size() < at + digits) return false;
  value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    const int d = hexDigitValue(static_cast<unsigned char>(src[i]));
    if (d >= 16) return false;
    value = value * 16 + static_cast<char32_t>(d);
  }
  return true;
}

// A unit of a Go interpreted literal at `at`. An escape of one byte's value
// (a letter, an octal or a hex byte) gives one byte; \u and \U give the
// code point's encoding; every other byte stands for itself.
Unit goQuotedUnit(std::string_view src, std::size_t at) {
  if (src[at] != '\\' || at + 1 >= src.size()) return {1, 1};
  char32_t r = 0;
  switch (src[at + 1]) {
    case 'u':
      return {6, hexAt(src, at + 2, 4, r) ? utf8Width(r) : 1};
    case 'U':
      return {10, hexAt(src, at + 2, 8, r) ? utf8Width(r) : 1};
    case 'x':
      return {4, 1};
    default:
      return {src[at + 1] >= '0' && src[at + 1] <= '7' ? 4u : 2u, 1};
  }
}

// A unit of a Go raw literal: a carriage return gives nothing.
Unit goRawUnit(std::string_view src, std::size_t at) {
  return {1, src[at] == '\r' ? 0u : 1u};
}

// A unit of a JSON string at `at`: an escape, a character of valid UTF-8,
// or a byte outside it, which gives U+FFFD.
Unit jsonUnit(std::string_view src, std::size_t at) {
  if (src[at] != '\\') {
    const Decoded d = decodeRune(src, at);
    const auto size = static_cast<std::size_t>(d.size);
    return {size, d.valid ? size : 3};
  }
  char32_t unit = 0;
  if (at + 1 >= src.size() || src[at + 1] != 'u' ||
      !hexAt(src, at + 2, 4, unit)) {
    return {2, 1};
  }
  char32_t low = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF && src.substr(at + 6, 2) == "\\u" &&
      hexAt(src, at + 8, 4, low) && low >= 0xDC00 && low <= 0xDFFF) {
    return {12, 4};
  }
  std::string written;
  appendRune(written, unit);  // a lone surrogate half gives U+FFFD
  return {6, written.size()};
}

// Where a walk through the units of a literal stands: at `pos` of the
// source, which gives the value from byte `value` on. Asked for bytes in
// ascending order, it walks each literal once.
struct UnitCursor {
  const Piece* piece = nullptr;
  std::size_t pos = 0;
  std::size_t value = 0;

  // The bytes of `src` that value byte `at` (counted as piece.valueAt is)
  // stands for. REQUIRES: piece.valueAt <= at, and `at` no lower than
  // in the call before for the same piece.
  SourceSpan unitOf(std::string_view src, const Piece& p, std::size_t at) {
    const std::size_t into = at - p.valueAt;
    switch (p.form) {
      case PieceForm::kAsWritten:
        return {p.srcAt + into, p.srcAt + into + 1};
      case PieceForm::kOneUnit:
        return {p.srcAt, p.srcAt + p.width};
      default:
        break;
    }
    if (piece != &p || at < value) *this = {&p, p.srcAt + 1, p.valueAt};
    while (pos < src.size()) {
      Unit u{};
      if (p.form == PieceForm::kGoQuoted) u = goQuotedUnit(src, pos);
      if (p.form == PieceForm::kGoRaw) u = goRawUnit(src, pos);
      if (p.form == PieceForm::kJsonString) u = jsonUnit(src, pos);
      if (at < value + u.valueWidth) {
        return {pos, std::min(pos + u.srcWidth, src.size())};
      }
      value += u.valueWidth;
      pos += u.srcWidth;
    }
    return {src.size(), src.size()};
  }
};

// The piece of `pieces` that holds value byte `at`: the last that begins
// at or before it. REQUIRES: pieces is not empty, pieces[0].valueAt <= at.
const Piece& pieceAt(std::span<const Piece> pieces, std::size_t at) {
  const auto after = std::upper_bound(
      pieces.begin(), pieces.end(), at,
      [](std::size_t v, const Piece& p) { return v < p.valueAt; });
  return *(after - 1);
}

}  // namespace

void readPieces(std::string_view src, const FileTexts& texts, std::size_t i,
                std::string& value, std::vector<Piece>& pieces) {
  value.clear();
  pieces.clear();
  const std::size_t at = texts.srcAt(i);
  switch (texts.source(i)) {
    case StringSource::kNotKnown:
      return;
    case StringSource::kGoLiterals:
      goPieces(src, at, value, pieces);
      return;
    case StringSource::kScriptLiterals:
      scriptPieces(src, at, value, pieces);
      return;
    case StringSource::kJsonString:
      if (at < src.size() && src[at] == '"') {
        appendJsonString(src, at, value);
        pieces.push_back({0, at, 0, PieceForm::kJsonString});
      }
      return;
  }
}

SourceSpan sourceSpanOf(std::string_view src, const FileTexts& texts,
                        std::size_t i, std::size_t from, std::size_t to) {
  const ValueRange range{from, to};
  return sourceSpansOf(src, texts, i, {&range, 1})[0];
}

std::vector<SourceSpan> sourceSpansOf(std::string_view src,
                                      const FileTexts& texts, std::size_t i,
                                      std::span<const ValueRange> ranges) {
  std::vector<SourceSpan> spans(ranges.size());
  std::string value;
  std::vector<Piece> pieces;
  readPieces(src, texts, i, value, pieces);
  // A string read again is the string stored, since the same scan reads
  // it; were it not, its pieces would place nothing of it rightly.
  if (value != texts.s(i)) pieces.clear();
  const std::size_t size = value.size();
  // Each range asks for the unit of its first byte and of its last; they
  // are answered in the order of the bytes, so that one cursor serves all.
  struct Ask {
    std::size_t at;     // in the string
    std::size_t range;  // in ranges
    bool last;          // the range's last byte, else its first
  };
  std::vector<Ask> asks;
  asks.reserve(2 * ranges.size());
  const auto known = [&](const ValueRange& r) {
    return !pieces.empty() && r.from < r.to && r.to <= size &&
           pieces[0].valueAt <= r.from;
  };
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const ValueRange r = ranges[k];
    if (!known(r)) continue;
    asks.push_back({r.from, k, false});
    asks.push_back({r.to - 1, k, true});
  }
  std::sort(asks.begin(), asks.end(),
            [](const Ask& a, const Ask& b) { return a.at < b.at; });
  std::vector<SourceSpan> first(ranges.size());
  std::vector<SourceSpan> last(ranges.size());
  UnitCursor cursor;
  for (const Ask& a : asks) {
    const SourceSpan unit = cursor.unitOf(src, pieceAt(pieces, a.at), a.at);
    (a.last ? last : first)[a.range] = unit;
  }
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    if (!known(ranges[k])) continue;
    spans[k] = {std::min(first[k].begin, src.size()),
                std::min(std::max(last[k].end, first[k].begin), src.size())};
  }
  return spans;
}

void placePoints(std::string_view src, std::vector<SourcePoint*>& points) {
  std::sort(points.begin(), points.end(),
            [](const SourcePoint* a, const SourcePoint* b) {
              return a->offset < b->offset;
            });
  std::size_t pos = src.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::int64_t line = 1;
  std::int64_t column = 1;
  for (SourcePoint* p : points) {
    const std::size_t to = std::min(p->offset, src.size());
    if (pos < to) {
      // The line feeds many bytes at a time; then the code points after
      // the last of them, ASCII many bytes at a time.
      const std::size_t feeds = countByte(src.substr(pos, to - pos), '\n');
      if (feeds > 0) {
        line += static_cast<std::int64_t>(feeds);
        column = 1;
        pos = src.rfind('\n', to - 1) + 1;
      }
      const std::string_view upTo = src.substr(0, to);
      while (pos < to) {
        if (static_cast<unsigned char>(src[pos]) < 0x80) {
          const std::size_t stop =
              findFirstStop<0, NonAscii::kStops>(upTo, pos);
          column += static_cast<std::int64_t>(stop - pos);
          pos = stop;
          continue;
        }
        pos += static_cast<std::size_t>(decodeRune(src, pos).size);
        ++column;
      }
    }
    p->line = line;
    p->column = column;
  }
}

}  // namespace words
