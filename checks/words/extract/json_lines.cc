// The search for the lines of description strings. One search each from the
// start of the source would take time in proportion to the number of
// strings times the file's size; linesOf tries every candidate place once,
// by hash, and compares bytes where a hash fits.
#include "extract/json_lines.h"

#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "lang/json/writer.h"

namespace words {

namespace {

// Hashes are polynomials over the bytes modulo the prime 2^61 - 1, the
// first byte taking the lowest power, in a base drawn at random once per
// process, so that no input can be made to collide on purpose. A candidate
// whose hash fits is compared byte by byte all the same, so a collision
// costs time, never a wrong line.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
__extension__ typedef unsigned __int128 Wide;

std::uint64_t reduce(std::uint64_t r) { return r >= kPrime ? r - kPrime : r; }

std::uint64_t mulMod(std::uint64_t a, std::uint64_t b) {
  const Wide p = static_cast<Wide>(a) * b;
  const auto lo = static_cast<std::uint64_t>(p & kPrime);
  const auto hi = static_cast<std::uint64_t>(p >> 61);
  return reduce(reduce(lo + hi));
}

std::uint64_t base() {
  static const std::uint64_t b = [] {
    std::random_device seed;
    std::mt19937_64 gen((std::uint64_t{seed()} << 32) ^ seed());
    return std::uniform_int_distribution<std::uint64_t>(256, kPrime - 1)(gen);
  }();
  return b;
}

// The hash of `c` followed by the bytes whose hash is `h`.
std::uint64_t prepend(char c, std::uint64_t h, std::uint64_t b) {
  return reduce(mulMod(h, b) + static_cast<unsigned char>(c));
}

std::uint64_t hashOf(std::string_view s) {
  const std::uint64_t b = base();
  std::uint64_t h = 0;
  for (auto it = s.rbegin(); it != s.rend(); ++it) h = prepend(*it, h, b);
  return h;
}

// One distinct encoded form and where it first stands.
struct Slot {
  const std::string* encoded;
  std::size_t at = std::string_view::npos;
  bool alone = false;  // its hash is another slot's too: searched by itself
  std::int64_t line = 0;
};

struct Key {
  std::size_t size;
  std::uint64_t hash;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    return static_cast<std::size_t>(k.hash ^ (k.size * 0x9E3779B97F4A7C15u));
  }
};

// The search proper. An encoded form begins with a double quote; inside it
// every backslash begins an escape and every double quote is escaped, so it
// ends at the first double quote after its first byte that no backslash
// escapes. Read from the start of the source by the same rule (a backslash
// takes the byte after it; so a quote is escaped iff an odd run of
// backslashes stands right before it), every quote is followed by the start
// of a token, so a form that stands at a quote ends at the first unescaped
// quote after it. Each quote therefore begins one candidate only, and one
// pass from quote to quote tries them all in the order in which they begin.
// Only a candidate as long as some form is hashed, and the candidates that
// end at one quote are hashed together from that quote backwards, so no
// byte is hashed twice.
class Search {
 public:
  Search(std::string_view src, std::vector<Slot>& slots)
      : src_(src), slots_(slots) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const std::string& e = *slots_[i].encoded;
      if (!byKey_.try_emplace({e.size(), hashOf(e)}, i).second) {
        slots_[i].alone = true;
        continue;
      }
      sizes_.insert(e.size());
      ++left_;
    }
  }

  void run() {
    std::vector<std::size_t> starts;  // candidates not ended yet
    for (std::size_t from = 0; left_ > 0;) {
      const std::size_t quote = src_.find('"', from);
      if (quote == std::string_view::npos) break;
      std::size_t backslashes = 0;
      while (quote - backslashes > from &&
             src_[quote - backslashes - 1] == '\\') {
        ++backslashes;
      }
      if (backslashes % 2 == 0) {  // unescaped: it ends the candidates
        tryCandidates(starts, quote + 1);
        starts.clear();
      }
      starts.push_back(quote);
      from = quote + 1;
    }
  }

 private:
  // Tries the candidates src_[a, end) for each a of `starts` (ascending).
  void tryCandidates(const std::vector<std::size_t>& starts, std::size_t end) {
    std::vector<std::size_t> sized;  // descending
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      if (sizes_.contains(end - *it)) sized.push_back(*it);
    }
    if (sized.empty()) return;
    const std::uint64_t b = base();
    std::uint64_t h = 0;  // the hash of src_[i, end)
    std::size_t i = end;
    for (const std::size_t a : sized) {
      while (i > a) h = prepend(src_[--i], h, b);
      tryCandidate(a, end - a, h);
    }
  }

  void tryCandidate(std::size_t at, std::size_t size, std::uint64_t h) {
    const auto it = byKey_.find({size, h});
    if (it == byKey_.end()) return;
    Slot& slot = slots_[it->second];
    // A form found before stands there; a later candidate cannot be first.
    if (slot.at != std::string_view::npos) return;
    if (src_.compare(at, size, *slot.encoded) != 0) return;
    slot.at = at;
    --left_;
  }

  std::string_view src_;
  std::vector<Slot>& slots_;
  std::unordered_map<Key, std::size_t, KeyHash> byKey_;
  std::unordered_set<std::size_t> sizes_;  // the sizes of the forms
  std::size_t left_ = 0;                   // slots in byKey_ not found yet
};

// Fills in the line of every slot from where it was found.
void placeLines(std::string_view src, std::vector<Slot>& slots) {
  std::vector<Slot*> found;
  for (Slot& slot : slots) {
    if (slot.at != std::string_view::npos) found.push_back(&slot);
  }
  std::sort(found.begin(), found.end(),
            [](const Slot* a, const Slot* b) { return a->at < b->at; });
  std::int64_t line = 1;
  std::size_t counted = 0;  // line feeds before here are in `line`
  for (Slot* slot : found) {
    line +=
        std::count(src.begin() + static_cast<std::ptrdiff_t>(counted),
                   src.begin() + static_cast<std::ptrdiff_t>(slot->at), '\n');
    counted = slot->at;
    slot->line = line;
  }
}

// The search is the C library's memmem: the encoded form begins with a
// double quote, the commonest byte of JSON, which a search that looks for
// the first byte first would stop at again and again.
std::size_t firstAt(std::string_view src, std::string_view encoded) {
  const void* found =
      ::memmem(src.data(), src.size(), encoded.data(), encoded.size());
  if (found == nullptr) return std::string_view::npos;
  return static_cast<std::size_t>(static_cast<const char*>(found) - src.data());
}

}  // namespace

std::int64_t lineOf(std::string_view src, std::string_view s) {
  const std::size_t at = firstAt(src, encodeJsonString(s));
  if (at == std::string_view::npos) return 0;
  return 1 + std::count(src.begin(),
                        src.begin() + static_cast<std::ptrdiff_t>(at), '\n');
}

std::vector<std::int64_t> linesOf(
    std::string_view src, const std::vector<std::string_view>& strings) {
  std::unordered_map<std::string, std::size_t> byEncoded;
  std::vector<Slot> slots;
  std::vector<std::size_t> slotOf;
  slotOf.reserve(strings.size());
  for (std::string_view s : strings) {
    const auto [it, fresh] =
        byEncoded.try_emplace(encodeJsonString(s), slots.size());
    if (fresh) slots.push_back({&it->first});
    slotOf.push_back(it->second);
  }
  Search(src, slots).run();
  for (Slot& slot : slots) {
    if (slot.alone) slot.at = firstAt(src, *slot.encoded);
  }
  placeLines(src, slots);
  std::vector<std::int64_t> lines;
  lines.reserve(strings.size());
  for (std::size_t i : slotOf) lines.push_back(slots[i].line);
  return lines;
}

}  // namespace words
