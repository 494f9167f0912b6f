// The forms and their hashes. Most descriptions are plain text that the
// writer writes between quotes unchanged: a form is then the string itself,
// compared between the quotes of the place it is looked for. Any other text
// is encoded a piece at a time, to hash it and to compare it.
#include "extract/json_forms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>

#include "lang/json/cursor.h"
#include "lang/json/writer.h"
#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/unicode.h"

namespace words {

namespace {

constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
__extension__ typedef unsigned __int128 Wide;

std::uint64_t reduce(std::uint64_t r) { return r >= kPrime ? r - kPrime : r; }

std::uint64_t mulMod(std::uint64_t a, std::uint64_t b) {
  const Wide p = static_cast<Wide>(a) * b;
  const auto lo = static_cast<std::uint64_t>(p & kPrime);
  const auto hi = static_cast<std::uint64_t>(p >> 61);
  return reduce(reduce(lo + hi));
}

// The base's powers up to the eighth, and each byte times each of the first
// eight, so that a step takes up to eight bytes by looking their terms up
// and adding them, with one multiplication for the hash that follows them.
struct Powers {
  std::uint64_t of[9];
  std::uint64_t term[8][256];  // term[j][c] = c * of[j]

  // Folds a sum of at most eight terms (below 2^64, so no overflow) and the
  // hash `h` of what follows their `m` bytes into one hash.
  std::uint64_t fold(std::uint64_t sum, std::uint64_t h, std::size_t m) const {
    sum = (sum & kPrime) + (sum >> 61);
    return reduce(reduce(sum + mulMod(h, of[m])));
  }
  // The hash of the eight bytes of `w`, the lowest first, followed by the
  // bytes whose hash is `h`.
  std::uint64_t step8(std::uint64_t w, std::uint64_t h) const {
    const auto t = [&](int j) { return term[j][(w >> (8 * j)) & 0xFF]; };
    const std::uint64_t sum =
        ((t(0) + t(1)) + (t(2) + t(3))) + ((t(4) + t(5)) + (t(6) + t(7)));
    return fold(sum, h, 8);
  }
};

Powers makePowers() {
  std::random_device seed;
  std::mt19937_64 gen((std::uint64_t{seed()} << 32) ^ seed());
  Powers q;
  q.of[0] = 1;
  q.of[1] = std::uniform_int_distribution<std::uint64_t>(256, kPrime - 1)(gen);
  for (int i = 2; i <= 8; ++i) q.of[i] = mulMod(q.of[i - 1], q.of[1]);
  for (int j = 0; j < 8; ++j) {
    for (std::uint64_t c = 0; c < 256; ++c) q.term[j][c] = mulMod(c, q.of[j]);
  }
  return q;
}

// Returns true iff the writer writes `s` unchanged between its quotes:
// valid UTF-8 without control characters, the quote, the backslash,
// < > & and the two Unicode line separators.
bool writtenAsIs(std::string_view s) {
  for (std::size_t i = 0;;) {
    i = findFirstStop<0x20, NonAscii::kStops, '"', '\\', '<', '>', '&'>(s, i);
    if (i == s.size()) return true;
    if (static_cast<unsigned char>(s[i]) < 0x80) return false;
    const Decoded d = decodeRune(s, i);
    if (!d.valid || d.rune == 0x2028 || d.rune == 0x2029) return false;
    i += static_cast<std::size_t>(d.size);
  }
}

// Returns `s` with U+FFFD for each byte that is not part of a character.
std::string repair(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const Decoded d = decodeRune(s, i);
    out.append(d.valid ? s.substr(i, d.size) : kReplacementUtf8);
    i += static_cast<std::size_t>(d.size);
  }
  return out;
}

// A text is encoded a piece at a time, each piece about this long and cut
// right before a byte that begins a character (see appendJsonStringBody).
constexpr std::size_t kPiece = 256;

bool continuesCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The place where the piece of valid UTF-8 `text` that ends at `end`
// begins.
std::size_t pieceBefore(std::string_view text, std::size_t end) {
  if (end <= kPiece) return 0;
  std::size_t at = end - kPiece;
  while (continuesCharacter(text[at])) --at;  // at most three bytes
  return at;
}

// The place where the piece of valid UTF-8 `text` that begins at `begin`
// ends.
std::size_t pieceAfter(std::string_view text, std::size_t begin) {
  if (text.size() - begin <= kPiece) return text.size();
  std::size_t at = begin + kPiece;
  while (continuesCharacter(text[at])) --at;
  return at;
}

// Returns false when the writer's form of `s` cannot begin `src`: where
// they first differ, `src` holds no backslash, which every change of the
// writer's begins with, or `s` a byte from 0x80 up that is no line or
// paragraph separator, which the writer copies. Eight bytes a step, so a
// token with an escape that the writer does not make is passed over at the
// cost of a comparison.
bool mayStandAt(std::string_view s, std::string_view src) {
  const std::size_t n = std::min(s.size(), src.size());
  std::size_t k = 0;
  while (k + 8 <= n) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, s.data() + k, 8);
    std::memcpy(&b, src.data() + k, 8);
    if (a != b) break;
    k += 8;
  }
  while (k < n && s[k] == src[k]) ++k;
  if (k == s.size()) return true;
  if (k == src.size() || src[k] != '\\') return false;
  if (static_cast<unsigned char>(s[k]) < 0x80) return true;
  const std::string_view rest = s.substr(k, 3);
  return rest == "\xE2\x80\xA8" || rest == "\xE2\x80\xA9";
}

// The places of each of the tables of Forms when it is made.
constexpr std::size_t kFirstPlaces = 16;

// The base of textHash.
std::uint64_t makeTextBase() {
  std::random_device seed;
  std::mt19937_64 gen((std::uint64_t{seed()} << 32) ^ seed());
  return std::uniform_int_distribution<std::uint64_t>(std::uint64_t{1} << 56,
                                                      kPrime - 1)(gen);
}

// Returns how the writer writes the ASCII character `c`, made once for
// each by the writer itself.
std::string_view asciiWritten(char c) {
  static const auto written = [] {
    std::array<std::string, 128> out;
    for (std::size_t b = 0; b < out.size(); ++b) {
      appendJsonStringBody(std::string(1, static_cast<char>(b)), out[b]);
    }
    return out;
  }();
  return written[static_cast<unsigned char>(c) & 0x7F];
}

// The value of the four hex digits at src[at, at + 4). REQUIRES: they are
// hex digits, as in each \u escape of a token that the reader read.
char32_t hex4At(std::string_view src, std::size_t at) {
  char32_t unit = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    unit = unit << 4 | kHexDigitValues[static_cast<unsigned char>(src[k])];
  }
  return unit;
}

}  // namespace

// Decodes as the reader's cursor does, a run of plain bytes at a time, and
// compares on the way: each escape must be the writer's escape of the
// character it stands for (for ASCII, the table asciiWritten), each byte
// that the writer changes (< > &, a byte not part of valid UTF-8, the two
// line separators) must not stand unescaped.
bool appendWrittenToken(std::string_view src, std::size_t begin,
                        std::string& out) {
  bool written = true;
  for (std::size_t i = begin + 1;;) {
    const std::size_t stop =
        findFirstStop<0, NonAscii::kStops, '"', '\\', '<', '>', '&'>(src, i);
    out.append(src.substr(i, stop - i));
    if (stop == src.size()) return false;  // not so in a token that was read
    const char b = src[stop];
    if (b == '"') return written;
    if (b == '\\' && src.size() - stop < 3) return false;  // nor so
    if (b == '\\' && src[stop + 1] != 'u') {
      const char c = jsonEscapedBy(src[stop + 1]);
      written = written && asciiWritten(c) == src.substr(stop, 2);
      out += c;
      i = stop + 2;
    } else if (b == '\\') {
      if (src.size() - stop < 7) return false;  // nor so
      char32_t unit = hex4At(src, stop + 2);
      i = stop + 6;
      if (unit < 0x80) {
        const char c = static_cast<char>(unit);
        written = written && asciiWritten(c) == src.substr(stop, 6);
        out += c;
        continue;
      }
      // A high surrogate takes the low one right after it; a half
      // without its partner reads as U+FFFD.
      if (unit >= 0xD800 && unit <= 0xDBFF && src.size() - i >= 6 &&
          src[i] == '\\' && src[i + 1] == 'u') {
        const char32_t low = hex4At(src, i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
      }
      // The writer escapes only the two line separators beyond ASCII.
      written =
          written && ((unit == 0x2028 && src.substr(stop, 6) == "\\u2028") ||
                      (unit == 0x2029 && src.substr(stop, 6) == "\\u2029"));
      appendRune(out, unit);
    } else if (static_cast<unsigned char>(b) < 0x80) {  // < > &
      written = false;
      out += b;
      i = stop + 1;
    } else {
      const Decoded d = decodeRune(src, stop);
      if (d.valid) {
        written = written && d.rune != 0x2028 && d.rune != 0x2029;
        out.append(src.substr(stop, static_cast<std::size_t>(d.size)));
      } else {
        written = false;
        out += kReplacementUtf8;
      }
      i = stop + static_cast<std::size_t>(d.size);
    }
  }
}

// Each step takes the next seven bytes, a number below 2^56 and so below
// the prime; the last step takes what is left, the bytes past the end as
// zeros, which the size told at the start keeps apart. Between steps the
// hash is kept below 2^61 + 8 rather than below the prime: congruent, and
// one subtraction from it.
std::uint64_t textHash(std::string_view s) {
  static const std::uint64_t base = makeTextBase();
  static const std::uint64_t base2 = mulMod(base, base);
  constexpr std::uint64_t kSeven = (std::uint64_t{1} << 56) - 1;
  const auto step = [](std::uint64_t h, std::uint64_t w) {
    const Wide p = static_cast<Wide>(h) * base;  // below 2^123
    const std::uint64_t r = (static_cast<std::uint64_t>(p) & kPrime) +
                            static_cast<std::uint64_t>(p >> 61) + w;
    return (r & kPrime) + (r >> 61);
  };
  // Two steps at once, h * base^2 + v * base + w, with one fold: the two
  // products do not wait for each other.
  const auto step2 = [](std::uint64_t h, std::uint64_t v, std::uint64_t w) {
    const Wide p = static_cast<Wide>(h) * base2 + static_cast<Wide>(v) * base +
                   w;  // below 2^123
    const std::uint64_t r = (static_cast<std::uint64_t>(p) & kPrime) +
                            static_cast<std::uint64_t>(p >> 61);
    return (r & kPrime) + (r >> 61);
  };
  const auto load = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
      w = __builtin_bswap64(w);
    }
    return w;
  };
  std::uint64_t h = s.size();
  std::size_t i = 0;
  for (; i + 15 <= s.size(); i += 14) {
    h = step2(h, load(s.data() + i) & kSeven, load(s.data() + i + 7) & kSeven);
  }
  for (; i + 8 <= s.size(); i += 7) h = step(h, load(s.data() + i) & kSeven);
  const std::size_t left = s.size() - i;  // from 1 to 7, or 0 when empty
  std::uint64_t w = 0;
  if (s.size() >= 8) {
    w = load(s.data() + s.size() - 8) >> (8 * (8 - left));
  } else {
    for (std::size_t j = 0; j < left; ++j) {
      w |= std::uint64_t{static_cast<unsigned char>(s[j])} << (8 * j);
    }
  }
  return reduce(step(h, w));
}

// Eight bytes a step from the end, then the few that are left.
std::uint64_t prependHash(const char* p, std::size_t n, std::uint64_t h) {
  static const Powers pw = makePowers();
  for (; n >= 8; n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    if constexpr (std::endian::native == std::endian::big) {
      w = __builtin_bswap64(w);
    }
    h = pw.step8(w, h);
  }
  if (n == 0) return h;
  std::uint64_t sum = 0;
  for (std::size_t j = 0; j < n; ++j) {
    sum += pw.term[j][static_cast<unsigned char>(p[j])];
  }
  return pw.fold(sum, h, n);
}

bool Forms::standsAt(const Form& f, std::string_view src, std::size_t at) {
  if (f.size > src.size() - at) return false;
  if (src[at] != '"' || src[at + f.size - 1] != '"') return false;
  if (f.quoted) return src.compare(at + 1, f.text.size(), f.text) == 0;
  for (std::size_t begin = 0, to = at + 1; begin < f.text.size();) {
    const std::size_t end = pieceAfter(f.text, begin);
    piece_.clear();
    appendJsonStringBody(f.text.substr(begin, end - begin), piece_);
    if (src.compare(to, piece_.size(), piece_) != 0) return false;
    to += piece_.size();
    begin = end;
  }
  return true;
}

std::size_t Forms::firstAt(const Form& f, std::string_view src) {
  for (std::size_t at = findFirstOf<'"'>(src, 0); at < src.size();
       at = findFirstOf<'"'>(src, at + 1)) {
    if (standsAt(f, src, at)) return at;
  }
  return std::string_view::npos;
}

// Measures the form of `s`, piece by piece when the writer changes some of
// its bytes.
Form Forms::prepare(std::string_view s) {
  Form form;
  if (writtenAsIs(s)) {
    form.quoted = true;
    form.text = s;
    form.size = s.size() + 2;
    return form;
  }
  form.text = isValidUtf8(s) ? s : repaired_.emplace_front(repair(s));
  form.size = 2;
  for (std::size_t begin = 0; begin < form.text.size();) {
    const std::size_t end = pieceAfter(form.text, begin);
    piece_.clear();
    appendJsonStringBody(form.text.substr(begin, end - begin), piece_);
    form.size += piece_.size();
    begin = end;
  }
  return form;
}

// The hash of a form that no token holds, from its end: piece by piece when
// the writer changes some of its bytes.
std::uint64_t Forms::hashOf(const Form& form) {
  std::uint64_t h = prependHash("\"", 1, 0);
  if (form.quoted) {
    h = prependHash(form.text.data(), form.text.size(), h);
  } else {
    for (std::size_t end = form.text.size(); end > 0;) {
      const std::size_t begin = pieceBefore(form.text, end);
      piece_.clear();
      appendJsonStringBody(form.text.substr(begin, end - begin), piece_);
      h = prependHash(piece_.data(), piece_.size(), h);
      end = begin;
    }
  }
  return prependHash("\"", 1, h);
}

bool Forms::prepareAt(std::string_view s, std::string_view src, std::size_t at,
                      Form& form) {
  if (at >= src.size() || src.size() - at < s.size() + 2) return false;
  const std::size_t close = at + 1 + s.size();
  if (src[at] != '"' || src[close] != '"') return false;
  // The closing quote stops the search, so it reads no further.
  if (findFirstStop<0x20, NonAscii::kStops, '"', '\\', '<', '>', '&'>(
          src, at + 1) != close) {
    return false;
  }
  if (src.compare(at + 1, s.size(), s) != 0) return false;
  prepareWrittenToken(s, at, s.size() + 2, form);
  return true;
}

bool Forms::preparePlainAt(std::string_view s, std::size_t at, Form& form) {
  if (containsAnyOf<'<', '>', '&'>(s)) return false;
  prepareWrittenToken(s, at, s.size() + 2, form);
  return true;
}

void Forms::prepareWrittenToken(std::string_view s, std::size_t at,
                                std::size_t size, Form& form) {
  form = Form();
  form.text = s;
  form.size = size;
  form.quoted = size == s.size() + 2;
  form.token = at;
}

// Compares a run at a time: the bytes that the writer copies, then the one
// character it changes, written as the writer writes it, so a token that
// differs is left at its first difference. The writer's escapes are all
// longer than what they stand for, so the form is as long as `s` and its
// quotes iff the writer changed nothing.
bool Forms::prepareWrittenAt(std::string_view s, std::string_view src,
                             std::size_t at, Form& form) {
  if (at >= src.size() || src[at] != '"') return false;
  return mayStandAt(s, src.substr(at + 1)) && readWrittenAt(s, src, at, form);
}

bool Forms::readWrittenAt(std::string_view s, std::string_view src,
                          std::size_t at, Form& form) {
  std::size_t to = at + 1;
  const auto standsNext = [&](std::string_view bytes) {
    if (bytes.size() > src.size() - to ||
        src.compare(to, bytes.size(), bytes) != 0) {
      return false;
    }
    to += bytes.size();
    return true;
  };
  for (std::size_t i = 0;;) {
    const std::size_t stop =
        findFirstStop<0x20, NonAscii::kStops, '"', '\\', '<', '>', '&'>(s, i);
    if (!standsNext(s.substr(i, stop - i))) return false;
    if (stop == s.size()) break;
    std::size_t width = 1;
    if (static_cast<unsigned char>(s[stop]) >= 0x80) {
      const Decoded d = decodeRune(s, stop);
      if (!d.valid) return false;  // its form is that of the repaired text
      width = static_cast<std::size_t>(d.size);
      if (d.rune != 0x2028 && d.rune != 0x2029) {  // written as it is
        if (!standsNext(s.substr(stop, width))) return false;
        i = stop + width;
        continue;
      }
    }
    // Every other character that the writer changes becomes an escape.
    if (to == src.size() || src[to] != '\\') return false;
    if (width == 1) {
      if (!standsNext(asciiWritten(s[stop]))) return false;
    } else {
      piece_.clear();
      appendJsonStringBody(s.substr(stop, width), piece_);
      if (!standsNext(piece_)) return false;
    }
    i = stop + width;
  }
  if (to == src.size() || src[to] != '"') return false;
  prepareWrittenToken(s, at, to + 1 - at, form);
  return true;
}

// Texts of the same kind have the same form iff they are equal, and the
// forms of two kinds differ: only the other kind holds a backslash.
std::size_t Forms::add(const Form& form) {
  if (distinct_.empty()) redistinct(kFirstPlaces);
  const std::uint64_t h = textHash(form.text);
  const std::size_t mask = distinct_.size() - 1;
  std::size_t i = static_cast<std::size_t>(h) & mask;
  for (; distinct_[i].form != kNone; i = (i + 1) & mask) {
    const Distinct& d = distinct_[i];
    if (d.textHash != h) continue;
    const Form& other = forms_[d.form];
    if (other.quoted == form.quoted && other.text == form.text) return d.form;
  }
  distinct_[i] = {h, forms_.size()};
  forms_.push_back(form);
  if (2 * forms_.size() > distinct_.size()) redistinct(2 * distinct_.size());
  return forms_.size() - 1;
}

bool Forms::index(std::size_t f, std::string_view src) {
  Form& form = forms_[f];
  form.hash = form.token != std::string_view::npos
                  ? prependHash(src.data() + form.token, form.size, 0)
                  : hashOf(form);
  if (table_.empty()) rehash(kFirstPlaces);
  std::size_t i = slotOf(form.size, form.hash);
  for (; table_[i].form != kNone; i = (i + 1) & mask()) {
    const Entry& e = table_[i];
    if (e.size == form.size && e.hash == form.hash) {
      form.alone = true;
      return false;
    }
  }
  table_[i] = {form.hash, form.size, f};
  if (2 * ++indexed_ > table_.size()) rehash(2 * table_.size());
  return true;
}

void Forms::reserve(std::size_t n) {
  forms_.reserve(n);
  std::size_t places = std::max(distinct_.size(), kFirstPlaces);
  while (places < 2 * n) places *= 2;
  if (places != distinct_.size()) redistinct(places);
}

void Forms::rehash(std::size_t places) {
  std::vector<Entry> old(places);
  old.swap(table_);
  for (const Entry& e : old) {
    if (e.form == kNone) continue;
    std::size_t i = slotOf(e.size, e.hash);
    while (table_[i].form != kNone) i = (i + 1) & mask();
    table_[i] = e;
  }
}

void Forms::redistinct(std::size_t places) {
  std::vector<Distinct> old(places);
  old.swap(distinct_);
  for (const Distinct& d : old) {
    if (d.form == kNone) continue;
    std::size_t i = static_cast<std::size_t>(d.textHash) & (places - 1);
    while (distinct_[i].form != kNone) i = (i + 1) & (places - 1);
    distinct_[i] = d;
  }
}

}  // namespace words
