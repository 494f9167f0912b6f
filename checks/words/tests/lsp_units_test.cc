// Unit tests of the language server's parts that a protocol test reaches
// only by chance: URIs and where they may lead, headers, and positions in
// the three encodings, both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/catalogue.h"
#include "lsp/framing.h"
#include "lsp/position.h"

namespace words {
namespace {

// Feeds hand-written tables of URIs, names, headers and offsets to the functions that read them,
// and compares the answers with the rows. The tests share no state. A row's input goes into the
// trace and the checks are EXPECT ones, so a failing row is named and the rows after it still run.
// Refusals are compared by their exact text.
TEST(LspUriTest, FileUrisBecomePathsOrAreRefused) {
  struct Row {
    std::string uri;
    std::string path;
    std::string err;
  };
  // A refused URI gives an empty path and a message, an accepted one a path and no message.
  // Escapes count as what they stand for, so `%2E%2E` is refused just as `..` is. In the third row
  // the scheme's case is ignored, `//./` shrinks to one slash and `%20` becomes a space.
  const std::vector<Row> rows = {
      {"file:///a/b.go", "/a/b.go", ""},
      {"file://localhost/a/b.go", "/a/b.go", ""},
      {"FILE:///a//./b%20c.go", "/a/b c.go", ""},
      {"file:///a/%C3%BC.go?x#y", "/a/\xC3\xBC.go", ""},
      {"file:///a/../b.go", "", "the path holds \"..\""},
      {"file:///a/%2E%2E/b.go", "", "the path holds \"..\""},
      {"file:///a/b%00.go", "", "a NUL byte in the path"},
      {"file:///a/b%zz.go", "", "a bad percent escape"},
      {"file:///a/b%2", "", "a bad percent escape"},
      {"file://host/a.go", "", "a file on another host"},
      {"untitled:1", "", "not a file: URI"},
      {"file://", "", "no path"},
      {"file:///", "", "no file in the path"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.uri);
    auto [path, err] = pathOfUri(row.uri);
    EXPECT_EQ(path, row.path);
    EXPECT_EQ(err.message(), row.err);
  }
  // The way back escapes ü as its two bytes and the colon as `%3A`, while the slashes stand.
  EXPECT_EQ(fileUriOf("/a b/\xC3\xBC:x"), "file:///a%20b/%C3%BC%3Ax");
}

TEST(LspRoleTest, TheCheckSelectionDecidesWhatIsChecked) {
  struct Row {
    std::string rel;
    DocumentRole role;
  };
  // Place decides as well as name: `retired-words` is a list at the root but not read under
  // `modules/`, and `a.go` is read in a module but not at the root.
  const std::vector<Row> rows = {
      {"modules/a/a.go", DocumentRole::kModuleFile},
      {"modules/a/module.json", DocumentRole::kModuleFile},
      {"modules/a/a_test.go", DocumentRole::kNotRead},
      {"modules/a/vendor/b/a.go", DocumentRole::kNotRead},
      {"modules/node_modules/a.js", DocumentRole::kNotRead},
      {"a.go", DocumentRole::kNotRead},
      {"retired-words", DocumentRole::kWordsList},
      {"retired-lines", DocumentRole::kLinesList},
      {"modules/retired-words", DocumentRole::kNotRead},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rel);
    EXPECT_EQ(roleOf(row.rel).role, row.role);
  }
}

TEST(LspFramingTest, HeadersGiveTheirContentLength) {
  struct Row {
    std::string header;
    std::size_t length;
    std::string problem;
  };
  // The row of nines is past 2^64 - 1, so it must be refused and not wrapped to some smaller
  // length.
  const std::vector<Row> rows = {
      {"Content-Length: 12", 12, ""},
      {"content-length:7\r\nContent-Type: x", 7, ""},
      {"Content-Type: x", 0, "a header without Content-Length"},
      {"Content-Length: 1x", 0, "a Content-Length that is no number of bytes"},
      {"Content-Length: -1", 0, "a Content-Length that is no number of bytes"},
      {"Content-Length: ", 0, "a Content-Length that is no number of bytes"},
      {"Content-Length: 99999999999999999999", 0,
       "a Content-Length that is no number of bytes"},
      {"garbage", 0, "a header line without a colon"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header);
    std::string problem;
    const std::size_t length = contentLengthOf(row.header, problem);
    EXPECT_EQ(problem, row.problem);
    // The length is compared only where no problem is expected; the 0 in the other rows is not
    // checked.
    if (row.problem.empty()) {
      EXPECT_EQ(length, row.length);
    }
  }
}

// Offsets and positions of one text, each way, in every encoding: lines end
// at \n, \r\n and \r; ü is 2 bytes, 😀 4 bytes and 2 UTF-16 units.
TEST(LspPositionTest, OffsetsAndPositionsInEachEncoding) {
  // By byte: a 0, ü 1, 😀 3, b 7, \r\n 8, c 10, \r 11, d 12, \n 13, \xFF 14, e 15, end 16. The
  // literal is split because a hex escape would take the following b or e as another digit.
  const std::string text =
      "a\xC3\xBC\xF0\x9F\x98\x80"
      "b\r\nc\rd\n\xFF"
      "e";
  struct Row {
    std::size_t offset;
    Position utf8;
    Position utf16;
    Position utf32;
  };
  // Rows must hold both ways, so offsets inside a character have no place here. Offset 7 follows
  // a, ü and 😀: 1+2+4 bytes, 1+1+2 UTF-16 units, 3 code points. At offset 15 the invalid byte
  // before it has counted as one in each encoding.
  const std::vector<Row> rows = {
      {0, {0, 0}, {0, 0}, {0, 0}},  {1, {0, 1}, {0, 1}, {0, 1}},
      {3, {0, 3}, {0, 2}, {0, 2}},  {7, {0, 7}, {0, 4}, {0, 3}},
      {8, {0, 8}, {0, 5}, {0, 4}},  {10, {1, 0}, {1, 0}, {1, 0}},
      {12, {2, 0}, {2, 0}, {2, 0}}, {15, {3, 1}, {3, 1}, {3, 1}},
      {16, {3, 2}, {3, 2}, {3, 2}},
  };
  const LineIndex index(text);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset);
    EXPECT_EQ(index.positionOf(row.offset, PositionEncoding::kUtf8), row.utf8);
    EXPECT_EQ(index.positionOf(row.offset, PositionEncoding::kUtf16),
              row.utf16);
    EXPECT_EQ(index.positionOf(row.offset, PositionEncoding::kUtf32),
              row.utf32);
    EXPECT_EQ(index.offsetOf(row.utf8, PositionEncoding::kUtf8), row.offset);
    EXPECT_EQ(index.offsetOf(row.utf16, PositionEncoding::kUtf16), row.offset);
    EXPECT_EQ(index.offsetOf(row.utf32, PositionEncoding::kUtf32), row.offset);
  }
  // Past a line's end is that end; past the last line, the text's end.
  EXPECT_EQ(index.offsetOf({0, 99}, PositionEncoding::kUtf16), 8u);
  EXPECT_EQ(index.offsetOf({9, 0}, PositionEncoding::kUtf16), text.size());
  // Inside a character: its start.
  EXPECT_EQ(index.positionOf(5, PositionEncoding::kUtf16), (Position{0, 2}));
}

}  // namespace
}  // namespace words
