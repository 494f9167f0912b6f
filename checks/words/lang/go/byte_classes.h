// Classes of ASCII bytes for the Go tokenizer's runs: the stretches of an
// identifier, of digits, of blanks, or of a comment's or a literal's text
// that the tokenizer moves over without deciding anything at each byte.
// No class holds a line feed, a NUL byte or a byte beyond ASCII, so moving
// over a run never records a line and never makes a complaint; those bytes
// are the tokenizer's to handle one at a time. Finding where a run ends is
// byte_runs.h's.
#ifndef WORDS_LANG_GO_BYTE_CLASSES_H_
#define WORDS_LANG_GO_BYTE_CLASSES_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace words {

// The classes, as bit flags of kGoByteClasses.
inline constexpr std::uint8_t kGoLetterByte = 1;  // a-z, A-Z, _
inline constexpr std::uint8_t kGoDigitByte = 2;   // 0-9
inline constexpr std::uint8_t kGoBlankByte = 4;   // space, tab, carriage return
// Inside a line comment: everything else.
inline constexpr std::uint8_t kGoLineCommentByte = 8;
// Inside a block comment: everything but '*'.
inline constexpr std::uint8_t kGoBlockCommentByte = 16;
// Inside an interpreted string: everything but '"' and '\'.
inline constexpr std::uint8_t kGoStringByte = 32;
// Inside a raw string: everything but '`' and a carriage return.
inline constexpr std::uint8_t kGoRawStringByte = 64;
inline constexpr std::uint8_t kGoHexByte = 128;  // 0-9, a-f, A-F

// The classes of each byte value; 0 for a line feed, a NUL and every byte
// from 0x80 up.
inline constexpr std::array<std::uint8_t, 256> kGoByteClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int b = 1; b < 0x80; ++b) {
    if (b == '\n') continue;
    std::uint8_t c = kGoLineCommentByte;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_') {
      c |= kGoLetterByte;
    }
    if (b >= '0' && b <= '9') c |= kGoDigitByte | kGoHexByte;
    if ((b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')) c |= kGoHexByte;
    if (b == ' ' || b == '\t' || b == '\r') c |= kGoBlankByte;
    if (b != '*') c |= kGoBlockCommentByte;
    if (b != '"' && b != '\\') c |= kGoStringByte;
    if (b != '`' && b != '\r') c |= kGoRawStringByte;
    classes[static_cast<std::size_t>(b)] = c;
  }
  return classes;
}();

}  // namespace words

#endif  // WORDS_LANG_GO_BYTE_CLASSES_H_
