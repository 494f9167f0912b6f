// A read position over the bytes of one source text, with the small
// vocabulary that hand-written scanners share: look at the next byte, ask
// whether the text goes on with a given string, and consume bytes while a
// test holds or up to a stop. Nothing here counts lines or knows a
// language; that is left to the scanners built on it.
#ifndef WORDS_LANG_CURSOR_H_
#define WORDS_LANG_CURSOR_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace words {

class Cursor {
 public:
  explicit Cursor(std::string_view src) : src_(src) {}

  // Returns true iff every byte has been consumed.
  bool atEnd() const { return pos_ >= src_.size(); }
  // The byte at the position. REQUIRES: !atEnd().
  char peek() const { return src_[pos_]; }
  // The offset of the position from the start of the text.
  std::size_t pos() const { return pos_; }
  // Returns true iff the bytes at the position begin with `s`.
  bool nextIs(std::string_view s) const {
    return src_.substr(pos_).starts_with(s);
  }
  // Consumes one byte. REQUIRES: !atEnd().
  void advance() { ++pos_; }
  // Consumes `n` bytes, or all that are left when fewer are.
  void skip(std::size_t n) { pos_ = std::min(pos_ + n, src_.size()); }
  // Consumes the bytes for which `pred` holds and returns them.
  template <class Pred>
  std::string_view consumeWhile(Pred pred) {
    const std::size_t from = pos_;
    while (pos_ < src_.size() && pred(src_[pos_])) ++pos_;
    return src_.substr(from, pos_ - from);
  }
  // Consumes the bytes up to offset `at` of the text and returns them.
  // REQUIRES: pos() <= at <= the text's size.
  std::string_view consumeTo(std::size_t at) {
    const std::size_t from = pos_;
    pos_ = at;
    return src_.substr(from, at - from);
  }
  // Consumes the bytes before the first `stop` at or after the position and
  // returns them; `stop` itself stays. Without a `stop`, consumes the rest.
  std::string_view consumeUntil(std::string_view stop) {
    const std::size_t from = pos_;
    const std::size_t at = src_.find(stop, pos_);
    pos_ = at == std::string_view::npos ? src_.size() : at;
    return src_.substr(from, pos_ - from);
  }

 protected:
  std::string_view src_;
  std::size_t pos_ = 0;
};

}  // namespace words

#endif  // WORDS_LANG_CURSOR_H_
