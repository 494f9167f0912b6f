// Unit tests of the byte search: every length of text and every place of the
// byte looked for, on both sides of a block of eight and of sixteen, give
// what a search byte by byte gives, in the portable kernel and in the one
// the machine runs.
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace words {
namespace {

using byte_kernels::portableFindFirst;

// Texts of every size up to 40 whose bytes pass every search below (ASCII
// letters and, where a search lets them pass, bytes beyond ASCII), with the
// byte `stop` at `at`.
std::string textWith(std::size_t size, std::size_t at, char stop,
                     bool nonAsciiPasses) {
  std::string s(size, 'x');
  if (nonAsciiPasses) {
    for (std::size_t i = 1; i < size; i += 3) s[i] = '\xE9';
  }
  if (at < size) s[at] = stop;
  return s;
}

TEST(BytesTest, TheFirstStopIsFoundWhereverItStands) {
  using Search = std::function<std::size_t(std::string_view, std::size_t)>;
  struct Row {
    const char* name;
    Search search;
    Search portable;
    std::function<bool(unsigned char)> stops;
    std::vector<char> stopBytes;  // each tried at every place
    bool nonAsciiPasses;
  };
  const std::vector<Row> rows = {
      {"a few bytes",
       findFirstOf<'\'', '\\', '\n'>,
       portableFindFirst<0, NonAscii::kPasses, '\'', '\\', '\n'>,
       [](unsigned char b) { return b == '\'' || b == '\\' || b == '\n'; },
       {'\'', '\\', '\n'},
       true},
      {"below a bound",
       findFirstBelow<0x20>,
       portableFindFirst<0x20, NonAscii::kPasses>,
       [](unsigned char b) { return b < 0x20; },
       {'\0', '\x1F', '\t'},
       true},
      {"NUL, line feed and beyond ASCII",
       findFirstStop<1, NonAscii::kStops, '\n', '"'>,
       portableFindFirst<1, NonAscii::kStops, '\n', '"'>,
       [](unsigned char b) {
         return b == 0 || b >= 0x80 || b == '\n' || b == '"';
       },
       {'\0', '\n', '"', '\x80', '\xFF'},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char stop : row.stopBytes) {
      for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t at = 0; at <= size; ++at) {
          for (std::size_t from = 0; from <= size; from += 5) {
            const std::string s = textWith(size, at, stop, row.nonAsciiPasses);
            std::size_t want = from;
            while (want < s.size() &&
                   !row.stops(static_cast<unsigned char>(s[want]))) {
              ++want;
            }
            SCOPED_TRACE(std::to_string(static_cast<unsigned char>(stop)) +
                         " " + std::to_string(size) + " " + std::to_string(at) +
                         " " + std::to_string(from));
            EXPECT_EQ(row.search(s, from), want);
            EXPECT_EQ(row.portable(s, from), want);
          }
        }
      }
    }
  }
}

TEST(BytesTest, CountsAndTheAsciiTestAgreeWithAByteByByteLook) {
  // Long enough for the counting lanes to be summed more than once.
  for (const std::size_t size :
       {0, 1, 7, 8, 15, 16, 17, 33, 4080, 4096, 9000}) {
    for (const std::size_t every : {1, 2, 5, 16}) {
      SCOPED_TRACE(std::to_string(size) + " " + std::to_string(every));
      std::string s(size, 'a');
      std::size_t want = 0;
      for (std::size_t i = 0; i < size; i += every, ++want) s[i] = '\n';
      EXPECT_EQ(countByte(s, '\n'), want);
      EXPECT_EQ(byte_kernels::portableCount(s, '\n'), want);
      EXPECT_TRUE(isAscii(s));
      EXPECT_TRUE(byte_kernels::portableIsAscii(s));
      if (size == 0) continue;
      s[size - 1 - (size / every) % size] = '\x80';
      EXPECT_FALSE(isAscii(s));
      EXPECT_FALSE(byte_kernels::portableIsAscii(s));
    }
  }
}

}  // namespace
}  // namespace words
