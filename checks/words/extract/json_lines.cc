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
// Only a candidate as long as some form is hashed, and the candidates that
// end at one quote are hashed together from that quote backwards, so no
// byte is hashed twice. A candidate whose hash some form has is taken only
// when its bytes are that form's.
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
  }

 private:
  // Returns the offset of the first quote at or after `from`, or npos.
  std::size_t nextQuote(std::size_t from) const {
    const std::size_t at = findFirstOf<'"'>(src_, from);
    return at == src_.size() ? std::string_view::npos : at;
  }

  bool hasSize(std::size_t size) const {
    return size / 64 < sizes_.size() &&
           (sizes_[size / 64] >> (size % 64) & 1) != 0;
  }

  // Tries the candidates src_[a, end) for each a of `starts` (ascending)
  // that are as long as some form, the last first.
  void hashCandidates(const std::vector<std::size_t>& starts, std::size_t end) {
    std::uint64_t h = 0;  // the hash of src_[i, end)
    std::size_t i = end;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      const std::size_t a = *it;
      if (!hasSize(end - a)) continue;
      h = prependHash(src_.data() + a, i - a, h);
      i = a;
      tryCandidate(a, end - a, h);
    }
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
    form.at = at;
    --left_;
  }

  std::string_view src_;
  Forms& forms_;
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

void findLines(std::string_view src, FileTexts& texts, std::size_t first) {
  Forms forms;
  std::vector<std::size_t> formOf;
  formOf.reserve(texts.size() - first);
  for (std::size_t i = first; i < texts.size(); ++i) {
    formOf.push_back(forms.add(forms.prepare(texts.s(i))));
  }
  Search(src, forms).run();
  for (Form& f : forms.all()) {
    if (f.alone) f.at = forms.firstAt(f, src);
  }
  placeLines(src, forms.all());
  for (std::size_t i = 0; i < formOf.size(); ++i) {
    texts.setLine(first + i, forms.all()[formOf[i]].line);
  }
}

}  // namespace words
