// The encoded forms that the search for description lines looks for: the
// distinct forms of a list of strings as the JSON writer writes them, and
// an index of them by size and hash. A form is never written out whole, so
// a string that the writer makes six times as long costs no memory for it. How
// the source is searched for the forms is json_lines.cc's; the extractor's
// index of member names uses the hash too.
#ifndef WORDS_EXTRACT_JSON_FORMS_H_
#define WORDS_EXTRACT_JSON_FORMS_H_

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

namespace words {

// Returns the hash of the `n` bytes at `p` followed by the bytes whose hash
// is `h` (0 for no bytes). Hashes are polynomials over the bytes modulo the
// prime 2^61 - 1, the first byte taking the lowest power, in a base drawn at
// random once per process, so that no input can be made to collide on
// purpose: two different strings of n bytes share a hash with a chance of
// about n in 2^61.
std::uint64_t prependHash(const char* p, std::size_t n, std::uint64_t h);

// Returns a hash of the bytes of `s` for telling strings apart, about three
// times as fast as prependHash but not to be combined: a polynomial over
// its size and its 7-byte words modulo 2^61 - 1, in a base drawn at random
// once per process, so that two different strings of n bytes share it with
// a chance of about n / 7 in 2^61.
std::uint64_t textHash(std::string_view s);

// Appends the text of the JSON string token whose opening quote is at
// `begin` of `src` to `out`, decoded as appendJsonString decodes it, and
// returns true iff the JSON writer writes that text back exactly as the
// token stands, escapes and all: one pass over the token both decodes it
// and compares it with what the writer makes of it.
// Example: the token "a\u0026b" appends a&b and gives true; the token
//          "a\/b" appends a/b and gives false: the writer writes the slash
//          as it is.
// REQUIRES: the JSON reader read a string that begins at `begin` of `src`.
bool appendWrittenToken(std::string_view src, std::size_t begin,
                        std::string& out);

// One distinct encoded form and where the search found it first.
struct Form {
  // The form is '"' + text + '"' when `quoted`; else it is the encoded form
  // of `text`, which is then valid UTF-8 and holds something the writer
  // escapes. Either way the form's bytes are nowhere written out whole.
  bool quoted = false;
  std::string_view text;
  std::size_t size = 0;    // of the form, quotes included
  std::uint64_t hash = 0;  // of the form, once it is indexed
  // Its size and hash are another form's too: it is not indexed, and is
  // searched by other means.
  bool alone = false;
  // A place where its bytes stand as they were read, or npos.
  std::size_t token = std::string_view::npos;
  std::size_t at = std::string_view::npos;  // where it stands first
  std::int64_t line = 0;
};

// The distinct forms of a list of strings, each string given its form's
// index, and an index of the forms by size and hash. Strings with the same
// form share one, told apart by a hash of their texts; a form is hashed
// and indexed only when the search asks for it (index), since most forms
// are found where their own tokens stand and are never looked up.
class Forms {
 public:
  static constexpr std::size_t kNone = ~std::size_t{0};

  // Makes room for `n` distinct forms, so that adding them grows nothing.
  void reserve(std::size_t n);
  // Returns the form of `s`, not yet among the forms and not hashed.
  // REQUIRES: `s` outlives this.
  Form prepare(std::string_view s);
  // Prepares the form of `s` as prepare does, when `src` holds it at `at`
  // written as it is (an ASCII string that the writer does not change, as
  // a plain token is), so that it is read only there; else returns false.
  // REQUIRES: `s` outlives this.
  bool prepareAt(std::string_view s, std::string_view src, std::size_t at,
                 Form& form);
  // Prepares the form of `s` as prepareAt does, when `s` was read from a
  // plain token at `at`, unless it holds a byte that the writer escapes.
  // REQUIRES: the source holds '"' + s + '"' at `at`, and `s` no control
  // character, backslash, quote or byte beyond ASCII.
  bool preparePlainAt(std::string_view s, std::size_t at, Form& form);
  // Prepares the form of `s` as prepareAt does, when `s` was read from the
  // token of `size` bytes at `at`, which the writer writes back as it
  // stands (appendWrittenToken said so).
  void prepareWrittenToken(std::string_view s, std::size_t at, std::size_t size,
                           Form& form);
  // Prepares the form of `s` as prepareAt does, when `src` holds it at `at`
  // as the writer writes it, escapes and all (the token of a string that
  // the writer writes back as it was read); else returns false. The form
  // is read only there, a piece at a time. REQUIRES: `s` outlives this.
  bool prepareWrittenAt(std::string_view s, std::string_view src,
                        std::size_t at, Form& form);
  // Returns the index of the form equal to `form`, a prepared one, adding
  // it when it is new.
  std::size_t add(const Form& form);
  // Hashes form `f` (a form that has a token from `src`, the source it was
  // prepared from; any other from its text) and indexes it.
  // Returns false, and marks it alone, when another indexed form has its
  // size and hash. REQUIRES: f is not indexed yet.
  bool index(std::size_t f, std::string_view src);

  // Returns the indexed form of `size` and `hash`, or kNone.
  std::size_t find(std::size_t size, std::uint64_t hash) const {
    if (table_.empty()) return kNone;
    for (std::size_t i = slotOf(size, hash);; i = (i + 1) & mask()) {
      const Entry& e = table_[i];
      if (e.form == kNone || (e.size == size && e.hash == hash)) return e.form;
    }
  }
  // Returns true iff form `f` stands at src[at, at + f.size).
  bool standsAt(const Form& f, std::string_view src, std::size_t at);
  // Returns the offset of the first place in `src` where form `f` stands,
  // or std::string_view::npos: tried at every double quote, the form's
  // bytes made a piece at a time.
  std::size_t firstAt(const Form& f, std::string_view src);

  std::vector<Form>& all() { return forms_; }

 private:
  // An indexed form with its key, so that a probe reads one place.
  struct Entry {
    std::uint64_t hash = 0;
    std::size_t size = 0;
    std::size_t form = kNone;
  };
  // A form among the distinct ones, by the hash of its text.
  struct Distinct {
    std::uint64_t textHash = 0;
    std::size_t form = kNone;
  };

  std::size_t mask() const { return table_.size() - 1; }
  std::size_t slotOf(std::size_t size, std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash ^ size) * 0x9E3779B97F4A7C15u) >>
                                    32) &
           mask();
  }
  // Returns the hash of `form`, made from its text.
  std::uint64_t hashOf(const Form& form);
  // prepareWrittenAt once a quick look has not ruled the token out.
  [[gnu::noinline]] bool readWrittenAt(std::string_view s, std::string_view src,
                                       std::size_t at, Form& form);
  // Moves table_ into `places` places, a power of two that holds every
  // form indexed at most half full; distinct_ alike.
  void rehash(std::size_t places);
  void redistinct(std::size_t places);

  std::vector<Form> forms_;
  // Open addressing in a power of two places, at most half of them used.
  // Both tables are made when the first form comes, so that a file with
  // none allocates neither.
  std::vector<Entry> table_;
  std::size_t indexed_ = 0;  // forms in table_
  std::vector<Distinct> distinct_;
  // Strings that are not valid UTF-8, each with U+FFFD for each byte that
  // is not part of a character: the writer writes them alike.
  std::forward_list<std::string> repaired_;  // allocates nothing while empty
  std::string piece_;                        // the form of a piece of a text
};

}  // namespace words

#endif  // WORDS_EXTRACT_JSON_FORMS_H_
