// The search for the lines of description strings. One search each from the
// start of the source would take time in proportion to the number of
// strings times the file's size; findLines tries every candidate place once,
// by hash (json_forms.h), and compares bytes where a hash fits.
#include "extract/json_lines.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "extract/json_forms.h"
#include "lang/json/writer.h"

namespace words {

namespace {

// Returns how many line feeds `s` holds, eight bytes at a time: a lane of
// w ^ '\n'… is zero iff its byte is a line feed, and a lane is zero iff
// neither its low seven bits added to 0x7F nor its top bit reach 0x80.
std::int64_t countLineFeeds(std::string_view s) {
  constexpr std::uint64_t kLanes = 0x0101010101010101;
  constexpr std::uint64_t kLow = kLanes * 0x7F;
  std::int64_t n = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    w ^= kLanes * '\n';
    const std::uint64_t zeros = ~(((w & kLow) + kLow) | w) & (kLanes * 0x80);
    n += static_cast<std::int64_t>(((zeros >> 7) * kLanes) >> 56);
  }
  for (; i < s.size(); ++i) n += s[i] == '\n';
  return n;
}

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
// byte is hashed twice. A hashed candidate waits in a short queue while its
// place in the index is fetched; the queue keeps the order of the file.
class Search {
 public:
  // A form longer than the source stands nowhere and is not looked for.
  Search(std::string_view src, Forms& forms) : src_(src), forms_(forms) {
    const auto sought = [&](const Form& f) {
      return !f.alone && f.size <= src_.size();
    };
    std::size_t longest = 0;
    for (const Form& f : forms_.all()) {
      if (sought(f)) longest = std::max(longest, f.size);
    }
    sizes_.assign(longest / 64 + 1, 0);
    for (const Form& f : forms_.all()) {
      if (!sought(f)) continue;
      sizes_[f.size / 64] |= std::uint64_t{1} << (f.size % 64);
      ++left_;
    }
  }

  void run() {
    std::vector<std::size_t> starts;  // candidates not ended yet
    for (std::size_t from = 0; left_ > 0;) {
      const std::size_t quote = nextQuote(from);
      if (quote == std::string_view::npos) break;
      std::size_t backslashes = 0;
      while (quote - backslashes > from &&
             src_[quote - backslashes - 1] == '\\') {
        ++backslashes;
      }
      if (backslashes % 2 == 0) {  // unescaped: it ends the candidates
        if (!starts.empty()) hashCandidates(starts, quote + 1);
        starts.clear();
      }
      starts.push_back(quote);
      from = quote + 1;
    }
    for (; waiting_ > 0; --waiting_) tryOldest();
  }

 private:
  // Returns the offset of the first quote at or after `from`, or npos.
  // Quotes stand a few bytes apart in most JSON, so the next sixteen bytes
  // are looked at here before the C library's memchr, which is quicker over
  // long runs but slower to begin.
  std::size_t nextQuote(std::size_t from) const {
    constexpr std::uint64_t kLanes = 0x0101010101010101;
    for (int k = 0; std::endian::native == std::endian::little && k < 2 &&
                    from + 8 <= src_.size();
         ++k, from += 8) {
      std::uint64_t w;
      std::memcpy(&w, src_.data() + from, 8);
      w ^= kLanes * '"';
      // Marks the top bit of each lane that is zero, a quote before the
      // xor. A borrow may mark a lane above a marked one, never below, so
      // the lowest mark is the first quote.
      const std::uint64_t marks = (w - kLanes) & ~w & (kLanes * 0x80);
      if (marks != 0) return from + std::countr_zero(marks) / 8;
    }
    if (from >= src_.size()) return std::string_view::npos;
    const void* found =
        std::memchr(src_.data() + from, '"', src_.size() - from);
    if (found == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(found) -
                                    src_.data());
  }

  bool hasSize(std::size_t size) const {
    return size / 64 < sizes_.size() &&
           (sizes_[size / 64] >> (size % 64) & 1) != 0;
  }

  // Queues the candidates src_[a, end) for each a of `starts` (ascending)
  // that are as long as some form, the last first.
  void hashCandidates(const std::vector<std::size_t>& starts, std::size_t end) {
    std::uint64_t h = 0;  // the hash of src_[i, end)
    std::size_t i = end;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      const std::size_t a = *it;
      if (!hasSize(end - a)) continue;
      h = prependHash(src_.data() + a, i - a, h);
      i = a;
      if (waiting_ == queue_.size()) {
        tryOldest();
        --waiting_;
      }
      forms_.prefetch(end - a, h);
      queue_[(oldest_ + waiting_++) % queue_.size()] = {a, end - a, h};
    }
  }

  // Tries the candidate that has waited longest and takes it off the queue,
  // all but the count. REQUIRES: waiting_ > 0.
  void tryOldest() {
    const Candidate c = queue_[oldest_];
    oldest_ = (oldest_ + 1) % queue_.size();
    const std::size_t f = forms_.find(c.size, c.hash);
    if (f == Forms::kNone) return;
    Form& form = forms_.all()[f];
    // A form found before stands there; a later candidate cannot be first.
    if (form.at != std::string_view::npos) return;
    if (!forms_.standsAt(form, src_, c.at)) return;
    form.at = c.at;
    --left_;
  }

  struct Candidate {
    std::size_t at;
    std::size_t size;
    std::uint64_t hash;
  };

  std::string_view src_;
  Forms& forms_;
  std::array<Candidate, 16> queue_;
  std::size_t oldest_ = 0;            // where the queue begins
  std::size_t waiting_ = 0;           // how many candidates it holds
  std::vector<std::uint64_t> sizes_;  // bit n: some form has n bytes
  std::size_t left_ = 0;              // forms in the table not found yet
};

// Fills in the line of every form from where it was found.
void placeLines(std::string_view src, std::vector<Form>& forms) {
  std::vector<Form*> found;
  for (Form& f : forms) {
    if (f.at != std::string_view::npos) found.push_back(&f);
  }
  std::sort(found.begin(), found.end(),
            [](const Form* a, const Form* b) { return a->at < b->at; });
  std::int64_t line = 1;
  std::size_t counted = 0;  // line feeds before here are in `line`
  for (Form* f : found) {
    line += countLineFeeds(src.substr(counted, f->at - counted));
    counted = f->at;
    f->line = line;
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
  return 1 + countLineFeeds(src.substr(0, at));
}

// String i is hashed, and its place in the index fetched, kAhead strings
// before it is looked up there.
void findLines(std::string_view src, FileTexts& texts, std::size_t first) {
  Forms forms;
  std::vector<std::size_t> formOf;
  formOf.reserve(texts.size() - first);
  constexpr std::size_t kAhead = 8;
  std::array<Form, kAhead> ready;
  for (std::size_t i = first; i < texts.size() + kAhead; ++i) {
    const std::size_t k = i % kAhead;
    if (i >= first + kAhead) formOf.push_back(forms.add(ready[k]));
    if (i < texts.size()) {
      ready[k] = forms.prepare(texts.s(i));
      forms.prefetch(ready[k].size, ready[k].hash);
    }
  }
  Search(src, forms).run();
  for (Form& f : forms.all()) {
    if (f.alone) f.at = firstAt(src, forms.written(f));
  }
  placeLines(src, forms.all());
  for (std::size_t i = 0; i < formOf.size(); ++i) {
    texts.setLine(first + i, forms.all()[formOf[i]].line);
  }
}

}  // namespace words
