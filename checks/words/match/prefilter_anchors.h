// The prefilter's quick look at a string: where a key may begin, found many
// bytes at a time, so that the automaton reads only the bytes near those
// places. Each key has an anchor: two of its first characters side by side,
// chosen to be rare in text, which a string holds as a pair of bytes (the
// last byte of the one, the first of the other) whatever their case and
// whichever of their folded forms it holds. The pairs are looked for
// sixteen or thirty-two bytes a step where the processor can (nibble tables
// of eight buckets of anchors, a sieve), and each place found is checked
// against a table of every pair; elsewhere one pair of bytes at a time
// against that table. Whether a key really stands near a place is left to
// the automaton.
#ifndef WORDS_MATCH_PREFILTER_ANCHORS_H_
#define WORDS_MATCH_PREFILTER_ANCHORS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace words {

class PrefilterAnchors {
 public:
  // How the pairs are looked for: one pair at a time on every machine, or
  // sixteen bytes a step with SSSE3, or thirty-two with AVX2, on those x86
  // machines that have them.
  enum class Kernel { kPortable, kSsse3, kAvx2 };

  // Builds the anchors of `keys`, as Prefilter takes them (folded by
  // Prefilter::foldRune, Prefilter::kGapByte only between other bytes).
  explicit PrefilterAnchors(const std::vector<std::string>& keys);

  // Returns the first offset at or after `from` in `s` at which an
  // anchor's pair of bytes begins, or s.size() when there is none. A key
  // that a string holds beginning at offset b has its anchor at an offset
  // a >= b such that [b, a] holds at most reach() bytes that are not white
  // space (Prefilter::isGapByte); so no key begins at or after `from`
  // before the last reach() such bytes up to next(s, from). An anchor of a
  // key of one character is that character followed by any byte or the
  // string's end. REQUIRES: from <= s.size().
  std::size_t next(std::string_view s, std::size_t from) const {
    return next(s, from, kernel_);
  }
  // The same with the kernel given. REQUIRES: available(kernel).
  std::size_t next(std::string_view s, std::size_t from, Kernel kernel) const {
    if (none_) return s.size();
    switch (kernel) {
      case Kernel::kAvx2:
        return avx2Next(s, from);
      case Kernel::kSsse3:
        return ssse3Next(s, from);
      case Kernel::kPortable:
        break;
    }
    return portableNext(s, from);
  }

  // The most bytes other than white space from a key's start to its
  // anchor's first byte, that one included.
  std::size_t reach() const { return reach_; }

  // Returns true iff this machine can run `kernel`.
  static bool available(Kernel kernel);

  // Returns the anchors' memory in bytes.
  std::size_t memoryBytes() const { return sizeof(*this); }

 private:
  // A set of bytes, one bit each.
  using ByteSet = std::array<std::uint64_t, 4>;

  // The byte that stands for `b` in the table of pairs: ASCII letters in
  // lower case, white space as a blank and every byte from 0x80 up as 0x80.
  unsigned char classOf(unsigned char b) const { return class_[b]; }
  // Returns true iff the pair of an anchor begins at offset i of s.
  bool pairAt(std::string_view s, std::size_t i) const;
  std::size_t portableNext(std::string_view s, std::size_t from) const;
  std::size_t ssse3Next(std::string_view s, std::size_t from) const;
  std::size_t avx2Next(std::string_view s, std::size_t from) const;
  // Adds the anchors of bytes first x second, then any of `third` when
  // there is one, to the checks of what follows a pair.
  void addThirds(const ByteSet& first, const ByteSet& second,
                 const ByteSet* third);
  // Returns the bit of the classes a, b, c side by side in triples_.
  static unsigned tripleOf(unsigned a, unsigned b, unsigned c) {
    const std::uint32_t k = (a * 0x81u + b) * 0x81u + c;
    return (k * 2654435761u) >> 16;
  }
  // Adds the pairs of bytes first x second to the table and to `bucket`.
  void addPairs(const ByteSet& first, const ByteSet& second, bool oneChar,
                unsigned bucket);

  Kernel kernel_ = Kernel::kPortable;
  std::size_t reach_ = 0;
  bool none_ = true;  // no keys: no anchor anywhere
  std::array<unsigned char, 256> class_{};
  // The pairs of classes, (first << 8) | second, one bit each (a class is
  // at most 0x80); and the classes that end a key of one character at the
  // string's end.
  std::array<std::uint64_t, 0x81 * 256 / 64> pairs_{};
  // The same pairs: those of anchors that are the pair alone, and (one bit
  // for each of many) the three classes of anchors that hold the byte
  // after the pair too, which a place must then hold.
  std::array<std::uint64_t, 0x81 * 256 / 64> alone_{};
  std::array<std::uint64_t, 1024> triples_{};
  ByteSet lastOfString_{};
  bool endsKeys_ = false;  // lastOfString_ holds any
  // The sieve: for each of the pair's two bytes, the buckets whose anchors
  // may hold a byte of each low and high nibble (the high ones below 8),
  // and the buckets whose anchors may hold any byte from 0x80 up.
  alignas(16) std::array<std::uint8_t, 16> low_[2]{};
  alignas(16) std::array<std::uint8_t, 16> high_[2]{};
  std::uint8_t upper_[2]{};
};

}  // namespace words

#endif  // WORDS_MATCH_PREFILTER_ANCHORS_H_
