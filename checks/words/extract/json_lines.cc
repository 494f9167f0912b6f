// The search for the lines of description strings. One search each from the
// start of the source would take time in proportion to the number of
// strings times the file's size; findLines tries every candidate place once,
// by hash (json_forms.h), and compares bytes where a hash fits.
#include "extract/json_lines.h"

#include <string.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "extract/json_forms.h"
#include "lang/json/writer.h"
#include "platform/bytes.h"

namespace words {

namespace {

std::int64_t countLineFeeds(std::string_view s) {
  return static_cast<std::int64_t>(countByte(s, '\n'));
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
// Only a candidate whose size and ends are some form's is hashed, and the
// candidates that end at one quote are hashed together from that quote
// backwards, so no byte is hashed twice. A candidate whose hash some form
// has is taken only when its bytes are that form's. The forms themselves
// are hashed and indexed only when a candidate with their size and ends
// turns up: most stand first at their own tokens, which are known, and are
// never hashed.
class Search {
 public:
  // A form longer than the source stands nowhere and is not looked for.
  // The forms are read in one pass: the sketch is made for all of them,
  // sought or not.
  Search(std::string_view src, Forms& forms) : src_(src), forms_(forms) {
    const std::size_t count = forms_.all().size();
    std::size_t bits = 1024;
    while (bits < 16 * count) bits *= 2;
    sketch_.assign(bits / 64, 0);
    sketchShift_ = 64 - std::countr_zero(bits);
    waiting_.assign(bits / kBitsPerList, Forms::kNone);
    nextWaiting_.assign(count, Forms::kNone);
    std::size_t longest = 0;
    std::size_t shortest = std::string_view::npos;
    for (std::size_t i = 0; i < count; ++i) {
      const Form& f = forms_.all()[i];
      if (f.size > src_.size()) continue;
      if (f.size / 64 >= sizes_.size()) sizes_.resize(f.size / 64 + 1);
      sizes_[f.size / 64] |= std::uint64_t{1} << (f.size % 64);
      longest = std::max(longest, f.size);
      shortest = std::min(shortest, f.size);
      ++left_;
      const std::size_t k = sketchKey(f.size, endsOf(f));
      sketch_[k / 64] |= std::uint64_t{1} << (k % 64);
      nextWaiting_[i] = waiting_[k / kBitsPerList];
      waiting_[k / kBitsPerList] = i;
    }
    shortest_ = left_ == 0 ? 0 : shortest;
    sizeSpan_ = longest - shortest_;
    planNearQuotes();
  }

  // Notes that form `f` stands at `at`, as its own token does, so that the
  // candidate there need not be hashed. REQUIRES: the calls come in
  // ascending order of `at`; forms_.standsAt(f, src_, at).
  void know(std::size_t at, std::size_t f) { known_.push_back({at, f}); }
  // Makes room for `n` calls of know.
  void reserveKnown(std::size_t n) { known_.reserve(n + 1); }

  void run() {
    known_.push_back({std::string_view::npos, Forms::kNone});  // a sentinel
    // The candidates not ended yet: the one at the last unescaped quote
    // (`lead`, npos before the first) and those at escaped quotes since.
    std::size_t lead = std::string_view::npos;
    std::vector<std::size_t> escaped;
    const Known* nextKnown = known_.data();  // known_ grows no more
    bool carry = false;  // the next block's first byte is escaped
    for (std::size_t block = 0; block < src_.size() && left_ > 0; block += 64) {
      BlockMarks m;
      if (src_.size() - block >= 64) {
        m = markBlock<'"', '\\'>(src_.data() + block);
      } else {
        char last[64] = {};  // no quote and no backslash after the end
        std::memcpy(last, src_.data() + block, src_.size() - block);
        m = markBlock<'"', '\\'>(last);
      }
      const std::uint64_t escapedQuotes = m.a & escapedMarks(m.b, carry);
      std::uint64_t quotes = m.a;
      if (escapedQuotes == 0 && escaped.empty() &&
          lead != std::string_view::npos) {
        // Most blocks: each quote ends the one candidate before it.
        // Most candidates are shorter or longer than every form: they are
        // passed over with one comparison. A quote that another quote of
        // the block stands too near before ends a candidate shorter than
        // every form, and is not looked at at all.
        if (quotes == 0) continue;
        const std::size_t first =
            block + static_cast<std::size_t>(std::countr_zero(quotes));
        if (first + 1 - lead - shortest_ <= sizeSpan_) {
          tryOne(lead, first + 1, nextKnown);
        }
        for (std::uint64_t later = quotes & (quotes - 1) & ~nearQuotes(quotes);
             later != 0; later &= later - 1) {
          const int bit = std::countr_zero(later);
          // The quote before it in the block; the first one is.
          const std::uint64_t before = quotes & ((std::uint64_t{1} << bit) - 1);
          const std::size_t a =
              block + static_cast<std::size_t>(63 - std::countl_zero(before));
          const std::size_t quote = block + static_cast<std::size_t>(bit);
          if (quote + 1 - a - shortest_ <= sizeSpan_) {
            tryOne(a, quote + 1, nextKnown);
          }
        }
        lead = block + static_cast<std::size_t>(63 - std::countl_zero(quotes));
        continue;
      }
      for (; quotes != 0; quotes &= quotes - 1) {
        const std::size_t quote =
            block + static_cast<std::size_t>(std::countr_zero(quotes));
        if ((escapedQuotes & quotes & -quotes) != 0) {
          escaped.push_back(quote);
          continue;
        }
        // Unescaped: it ends the candidates.
        if (escaped.empty()) {
          if (lead != std::string_view::npos) {
            tryOne(lead, quote + 1, nextKnown);
          }
        } else {
          hashCandidates(lead, escaped, quote + 1);
          escaped.clear();
        }
        lead = quote;
      }
    }
  }

 private:
  struct Known {
    std::size_t at;
    std::size_t form;
  };
  // The first and last eight bytes between a candidate's quotes (all of
  // them, twice, when there are fewer), as words.
  struct Ends {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
  };

  static Ends endsOf(std::string_view inner) {
    Ends e;
    if (inner.size() >= 8) {
      std::memcpy(&e.head, inner.data(), 8);
      std::memcpy(&e.tail, inner.data() + inner.size() - 8, 8);
    } else {
      std::memcpy(&e.head, inner.data(), inner.size());
      e.tail = e.head;
    }
    return e;
  }

  // The ends of the bytes between the quotes of form `f`: read where it
  // stands as read, else made from its text. Each character is written
  // alone, so the first and last eight characters give them.
  Ends endsOf(const Form& f) const {
    if (f.token != std::string_view::npos) {
      return endsOf(src_.substr(f.token + 1, f.size - 2));
    }
    if (f.quoted) return endsOf(f.text);
    const std::string_view t = f.text;
    std::size_t headEnd = 0;
    for (int n = 0; n < 8 && headEnd < t.size(); ++n) {
      do {
        ++headEnd;
      } while (headEnd < t.size() && (t[headEnd] & 0xC0) == 0x80);
    }
    std::size_t tailBegin = t.size();
    for (int n = 0; n < 8 && tailBegin > 0; ++n) {
      do {
        --tailBegin;
      } while (tailBegin > 0 && (t[tailBegin] & 0xC0) == 0x80);
    }
    std::string head;
    appendJsonStringBody(t.substr(0, headEnd), head);
    std::string tail;
    appendJsonStringBody(t.substr(tailBegin), tail);
    const std::size_t inner = f.size - 2;
    Ends e;
    if (inner >= 8) {
      std::memcpy(&e.head, head.data(), 8);
      std::memcpy(&e.tail, tail.data() + tail.size() - 8, 8);
    } else {
      std::memcpy(&e.head, head.data(), inner);
      e.tail = e.head;
    }
    return e;
  }

  // Marks each byte of a block that one of the block's `quotes` stands
  // before with fewer than shortest_ - 2 bytes between them: a candidate
  // that ends at a quote there is shorter than every form. The marks are
  // spread over up to that many bytes after each quote by the shifts of
  // nearShifts_, each doubling what the marks cover, the last one short.
  std::uint64_t nearQuotes(std::uint64_t quotes) const {
    if (!nearAny_) return 0;
    std::uint64_t near = quotes << 1;
    for (const unsigned shift : nearShifts_) near |= near << shift;
    return near | nearAll_;
  }
  void planNearQuotes() {
    const std::size_t gap = shortest_ < 2 ? 0 : shortest_ - 2;
    nearAny_ = gap > 0;
    nearAll_ = gap >= 64 ? ~std::uint64_t{0} : 0;
    std::size_t width = 1;  // the bytes after a quote that are marked
    std::size_t k = 0;
    for (; gap < 64 && 2 * width <= gap; width *= 2) {
      nearShifts_[k++] = static_cast<unsigned>(width);
    }
    if (gap < 64 && width < gap) {
      nearShifts_[k] = static_cast<unsigned>(gap - width);
    }
  }

  // The bit of the sketch for a candidate of `size` bytes with ends `e`.
  std::size_t sketchKey(std::size_t size, Ends e) const {
    const std::uint64_t m =
        (e.head * 0x9E3779B97F4A7C15u) ^ (e.tail * 0xC2B2AE3D27D4EB4Fu) ^ size;
    return static_cast<std::size_t>((m * 0xFF51AFD7ED558CCDu) >> sketchShift_);
  }

  bool hasSize(std::size_t size) const {
    return size / 64 < sizes_.size() &&
           (sizes_[size / 64] >> (size % 64) & 1) != 0;
  }

  // Tries the one candidate src_[a, end): a form known to stand there is
  // taken as it is; any other is hashed only when its size and ends are
  // some form's.
  void tryOne(std::size_t a, std::size_t end, const Known*& nextKnown) {
    while (nextKnown->at < a) ++nextKnown;
    if (nextKnown->at == a) {
      take(forms_.all()[nextKnown->form], a);
      return;
    }
    const std::size_t size = end - a;
    if (!hasSize(size) || !sketched(a, size)) return;
    tryCandidate(a, size, prependHash(src_.data() + a, size, 0));
  }

  // Returns true iff the bit of the candidate src_[a, a + size) is set in
  // the sketch, after indexing the forms that wait on it.
  bool sketched(std::size_t a, std::size_t size) {
    const std::size_t k = sketchKey(size, endsOf(src_.substr(a + 1, size - 2)));
    if ((sketch_[k / 64] >> (k % 64) & 1) == 0) return false;
    std::size_t& list = waiting_[k / kBitsPerList];
    for (std::size_t f = list; f != Forms::kNone; f = nextWaiting_[f]) {
      // A form alone is searched on its own after the search.
      if (!forms_.index(f, src_) &&
          forms_.all()[f].at == std::string_view::npos) {
        --left_;
      }
    }
    list = Forms::kNone;
    return true;
  }

  // Tries the candidates src_[a, end) for each a of `escaped` (ascending)
  // and then `lead` (before them, or npos for none) that are as long as
  // some form, the last first.
  void hashCandidates(std::size_t lead, const std::vector<std::size_t>& escaped,
                      std::size_t end) {
    std::uint64_t h = 0;  // the hash of src_[i, end)
    std::size_t i = end;
    const auto next = [&](std::size_t a) {
      if (!hasSize(end - a) || !sketched(a, end - a)) return;
      h = prependHash(src_.data() + a, i - a, h);
      i = a;
      tryCandidate(a, end - a, h);
    };
    for (auto it = escaped.rbegin(); it != escaped.rend(); ++it) next(*it);
    if (lead != std::string_view::npos) next(lead);
  }

  // Takes the candidate src_[at, at + size) of hash `hash` as the place of
  // the form it is, if any.
  void tryCandidate(std::size_t at, std::size_t size, std::uint64_t hash) {
    const std::size_t f = forms_.find(size, hash);
    if (f == Forms::kNone) return;
    Form& form = forms_.all()[f];
    // A form found before stands there; a later candidate cannot be first.
    if (form.at != std::string_view::npos) return;
    if (!forms_.standsAt(form, src_, at)) return;
    take(form, at);
  }

  void take(Form& form, std::size_t at) {
    if (form.alone || form.at != std::string_view::npos) return;
    form.at = at;
    --left_;
  }

  std::string_view src_;
  Forms& forms_;
  std::vector<std::uint64_t> sizes_;  // bit n: some form has n bytes
  // The sizes of the forms sought lie in [shortest_, shortest_ + sizeSpan_].
  std::size_t shortest_ = 0;
  std::size_t sizeSpan_ = 0;
  // How nearQuotes marks the quotes too near: shifts of 0 change nothing.
  bool nearAny_ = false;
  std::uint64_t nearAll_ = 0;
  unsigned nearShifts_[6] = {};
  // A filter of the forms by size and ends: a candidate whose bit is clear
  // is no form, and is not hashed.
  std::vector<std::uint64_t> sketch_;
  int sketchShift_ = 0;
  // The forms sought that are not indexed yet, in lists by their bits of
  // the sketch, kBitsPerList bits a list: waiting_ holds the first form of
  // each list, nextWaiting_ the form after each.
  static constexpr std::size_t kBitsPerList = 64;
  std::vector<std::size_t> waiting_;
  std::vector<std::size_t> nextWaiting_;
  std::vector<Known> known_;  // ascending by `at`, then a sentinel
  std::size_t left_ = 0;      // forms sought, not found yet and not alone
};

// Fills in the line of every form from where it was found.
void placeLines(std::string_view src, std::vector<Form>& forms) {
  std::vector<Form*> found;
  found.reserve(forms.size());
  for (Form& f : forms) {
    if (f.at != std::string_view::npos) found.push_back(&f);
  }
  // Most forms stand first where their own token does, in the order of
  // the file already.
  const auto before = [](const Form* a, const Form* b) {
    return a->at < b->at;
  };
  if (!std::is_sorted(found.begin(), found.end(), before)) {
    std::sort(found.begin(), found.end(), before);
  }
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

void findLines(std::string_view src, FileTexts& texts, std::size_t first,
               const std::vector<TokenSeen>& tokens) {
  Forms forms;
  std::vector<std::size_t> formOf;
  formOf.reserve(texts.size() - first);
  forms.reserve(texts.size() - first);
  // A description read from its own token most often stands there as the
  // writer writes it: its form is read there, and the token need not be
  // hashed again in the search.
  std::vector<std::pair<std::size_t, std::size_t>> known;
  known.reserve(texts.size() - first);
  for (std::size_t i = first; i < texts.size(); ++i) {
    const std::string_view s = texts.s(i);
    Form form;
    const TokenSeen token =
        i - first < tokens.size() ? tokens[i - first] : TokenSeen();
    if (token.kind == kWrittenToken) {
      forms.prepareWrittenToken(s, texts.srcAt(i), token.size, form);
      formOf.push_back(forms.add(form));
      known.emplace_back(texts.srcAt(i), formOf.back());
    } else if (token.kind == kPlainToken
                   ? forms.preparePlainAt(s, texts.srcAt(i), form)
                   : token.kind == kUnknownToken &&
                         texts.source(i) == StringSource::kJsonString &&
                         (forms.prepareAt(s, src, texts.srcAt(i), form) ||
                          forms.prepareWrittenAt(s, src, texts.srcAt(i),
                                                 form))) {
      formOf.push_back(forms.add(form));
      known.emplace_back(texts.srcAt(i), formOf.back());
    } else {
      formOf.push_back(forms.add(forms.prepare(s)));
    }
  }
  if (!std::is_sorted(known.begin(), known.end())) {
    std::sort(known.begin(), known.end());
  }
  Search search(src, forms);
  search.reserveKnown(known.size());
  for (const auto& [at, f] : known) search.know(at, f);
  search.run();
  for (Form& f : forms.all()) {
    if (f.alone) f.at = forms.firstAt(f, src);
  }
  placeLines(src, forms.all());
  for (std::size_t i = 0; i < formOf.size(); ++i) {
    texts.setLine(first + i, forms.all()[formOf[i]].line);
  }
}

}  // namespace words
