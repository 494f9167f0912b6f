// The frames of the protocol on a byte stream: a header of "Name: value"
// lines ended by an empty line, of which Content-Length gives the length of
// the body that follows. Both are capped: a header longer than
// kMaxHeaderBytes is refused, and a body longer than kMaxBodyBytes is read
// past in pieces and never held, so that no client makes the server read
// without bound. What a body means is the server's.
#ifndef WORDS_LSP_FRAMING_H_
#define WORDS_LSP_FRAMING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace words {

inline constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

// What the next frame of the stream came to.
struct Frame {
  enum class Kind {
    kMessage,    // `body` holds the message
    kTooLarge,   // the body was longer than kMaxBodyBytes: skipped
    kBadHeader,  // the header was not understood; `problem` says why
    kEnd,        // the stream ended (between frames or inside one)
  };
  Kind kind = Kind::kEnd;
  std::string body;
  std::size_t length = 0;  // kTooLarge: the length the header gave
  std::string problem;     // kBadHeader
  // Bytes before the header that were no part of a frame (what is left of
  // a body whose Content-Length was too short), dropped.
  std::size_t dropped = 0;
};

// Reads frames from a descriptor through a buffer of its own.
class FrameReader {
 public:
  explicit FrameReader(int fd) : fd_(fd) {}

  // Reads the next frame, waiting for its bytes. A header without
  // Content-Length, with a value that is no decimal number, or longer than
  // kMaxHeaderBytes is kBadHeader; the reader then goes on after that
  // header's empty line (or drops the bytes read, for one too long), so
  // that the stream can go on. Bytes before a header line that names
  // Content-Length, on the same line, are dropped and counted.
  Frame next();

  // True iff bytes of the next frame are already read or waiting on the
  // descriptor, so that the caller would not wait for them.
  bool pending();

 private:
  // Reads more bytes into the buffer; false at the end or on an error.
  bool fill();

  int fd_;
  std::string buffer_;
  std::size_t at_ = 0;  // the first byte not yet taken
};

// Parses the header `header` (its lines, without the empty line that ends
// it) for its Content-Length. Returns the length, or sets `problem`.
std::size_t contentLengthOf(std::string_view header, std::string& problem);

// Returns `body` framed: its Content-Length header and the body.
std::string frame(std::string_view body);

}  // namespace words

#endif  // WORDS_LSP_FRAMING_H_
