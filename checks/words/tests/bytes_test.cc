// Unit tests of the byte search: every length of text and every place of the
// byte looked for, on both sides of a block of eight and of sixteen, give
// what a search byte by byte gives, in the portable kernel and in the one
// the machine runs; the marks of blocks of 64 and the bytes that runs of
// backslashes escape, across block edges, give what a walk byte by byte does.
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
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
    // Whether a text holds a stop, for the stops that containsAnyOf takes.
    std::function<bool(std::string_view)> contains = nullptr;
  };
  const std::vector<Row> rows = {
      {"a few bytes",
       findFirstOf<'\'', '\\', '\n'>,
       portableFindFirst<0, NonAscii::kPasses, '\'', '\\', '\n'>,
       [](unsigned char b) { return b == '\'' || b == '\\' || b == '\n'; },
       {'\'', '\\', '\n'},
       true,
       containsAnyOf<'\'', '\\', '\n'>},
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
            if (row.contains) {
              EXPECT_EQ(row.contains(std::string_view(s).substr(from)),
                        want < s.size());
            }
          }
        }
      }
    }
  }
}

TEST(BytesTest, CountsAndTheAsciiTestAgreeWithAByteByByteLook) {
  // Long enough for the counting lanes to be summed more than once.
  for (const std::size_t size : {0, 1, 7, 8, 15, 16, 17, 31, 33, 64, 100, 127,
                                 4079, 4080, 4081, 4095, 4096, 9000}) {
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

// The quotes of `s` as a walk byte by byte reads them, each with whether an
// odd run of backslashes stands right before it.
std::vector<std::pair<std::size_t, bool>> quotesOneByOne(std::string_view s) {
  std::vector<std::pair<std::size_t, bool>> out;
  bool escaped = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') out.emplace_back(i, escaped);
    escaped = !escaped && s[i] == '\\';
  }
  return out;
}

// Texts of quotes, backslashes and letters, with runs of backslashes that
// end on both sides of each block edge and texts that end inside a run.
TEST(BytesTest, EscapedMarksAreTheOnesAWalkByteByByteFinds) {
  std::vector<std::string> texts = {"", "\"", "\\\"", "\\\\\"", "\\"};
  for (const std::size_t edge : {std::size_t{64}, std::size_t{128}}) {
    for (std::size_t run = 0; run <= 5; ++run) {
      for (std::size_t before = 0; before <= 3; ++before) {
        std::string s(edge - before, 'x');
        s.append(run, '\\');
        s += '"';
        texts.push_back(s);
        texts.push_back(s + "x\"");
        texts.push_back(s.substr(0, s.size() - 1));
      }
    }
  }
  std::mt19937 gen(20);
  for (int n = 0; n < 2000; ++n) {
    std::string s(gen() % 300, 'x');
    for (char& c : s) c = "\\\\\"x"[gen() % 4];
    texts.push_back(s);
  }
  for (const std::string& s : texts) {
    SCOPED_TRACE(s);
    std::vector<std::pair<std::size_t, bool>> got;
    bool carry = false;
    for (std::size_t block = 0; block < s.size(); block += 64) {
      char bytes[64] = {};
      s.copy(bytes, 64, block);
      const BlockMarks m = markBlock<'"', '\\'>(bytes);
      const std::uint64_t escaped = escapedMarks(m.b, carry);
      for (std::size_t i = 0; i < 64; ++i) {
        if ((m.a >> i & 1) != 0) got.emplace_back(block + i, escaped >> i & 1);
      }
    }
    EXPECT_EQ(got, quotesOneByOne(s));
  }
}

TEST(BytesTest, BlockMarksAreTheSameInBothKernels) {
  std::mt19937 gen(64);
  for (int n = 0; n < 1000; ++n) {
    std::string s(64, 'x');
    for (char& c : s) c = "\\\"x\xA2\0"[gen() % 5];
    BlockMarks want;
    for (std::size_t i = 0; i < 64; ++i) {
      want.a |= std::uint64_t{s[i] == '"'} << i;
      want.b |= std::uint64_t{s[i] == '\\'} << i;
    }
    const BlockMarks got = markBlock<'"', '\\'>(s.data());
    const BlockMarks portable =
        byte_kernels::portableMarkBlock<'"', '\\'>(s.data());
    EXPECT_EQ(got.a, want.a);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(portable.a, want.a);
    EXPECT_EQ(portable.b, want.b);
  }
}

}  // namespace
}  // namespace words
