// Unit tests of finding the first of a few bytes: every length of text and
// every place of the byte found, on both sides of a block of sixteen, give
// what a search byte by byte gives.
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace words {
namespace {

TEST(BytesTest, TheFirstOfAFewBytesIsFoundWhereverItStands) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (std::size_t from = 0; from <= size; from += 7) {
        SCOPED_TRACE(std::to_string(size) + " " + std::to_string(at) + " " +
                     std::to_string(from));
        // Bytes beyond ASCII and others that are no stop, one stop at `at`.
        std::string s(size, '\xE9');
        for (std::size_t i = 0; i < size; i += 3) s[i] = 'x';
        if (at < size) s[at] = '\\';
        std::size_t want = s.find_first_of("'\\\n", from);
        if (want == std::string::npos) want = size;
        EXPECT_EQ((findFirstOf<'\'', '\\', '\n'>(s, from)), want);
      }
    }
  }
}

}  // namespace
}  // namespace words
