// The description strings of a module.json, gathered in one pass of the
// JSON reader that builds no values: only where each description begins is
// kept while the file is read, and the strings are decoded into the output
// once the whole file has read without a fault. The lines of all of them are
// found afterwards in one search of the source for the strings as the JSON
// writer writes them (json_lines.h). What an object keeps of its members is
// what a name given twice needs: the members that gave descriptions.
#include "extract/json_strings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "extract/json_forms.h"
#include "extract/json_lines.h"
#include "lang/json/reader.h"

namespace words {

namespace {

constexpr std::string_view kDescription = "description";

// An object looks a name up among its members by comparing one after the
// other while it has at most this many members that gave descriptions, and
// in a hash index beyond.
constexpr std::size_t kMaxScan = 8;

// A member of an open object whose value gave descriptions that are still
// kept: they are the kept ones among found_[first, end).
struct Yield {
  // Its decoded name: src_[nameAt, nameAt + nameSize) when the name is a
  // plain token, which decodes to the bytes between its quotes; else
  // names_[nameAt, nameAt + nameSize).
  std::size_t nameAt;
  std::size_t nameSize;
  std::size_t first;
  std::size_t end;
  std::size_t kept;
  std::size_t droppedAt;    // dropped_.size() when the member began
  bool superseded = false;  // a later member of the same name came
  bool nameInSource = false;
};

// An object or array that is open.
struct Frame {
  bool isArray = false;
  bool described = false;  // an array: its strings are descriptions
  // An object: its members that gave descriptions, yields_[yieldsFrom, …),
  // their names in names_[namesFrom, …), how many of them are superseded,
  // and, once there are many, an index of them by name: open addressing
  // over offsets into yields_ from yieldsFrom, kNone for a free place.
  std::size_t yieldsFrom = 0;
  std::size_t namesFrom = 0;
  std::size_t superseded = 0;
  std::vector<std::size_t> index;
  // An object: the member being read.
  bool inMember = false;
  JsonString member;
  bool memberDescribed = false;
  std::size_t memberFirst = 0;    // found_.size() when it began
  std::size_t keptBefore = 0;     // kept_ when it began
  std::size_t droppedBefore = 0;  // dropped_.size() when it began
};

constexpr std::size_t kNone = ~std::size_t{0};

constexpr std::size_t kFirstRoom = 16;

// Where a name's search in an index begins, before the mask. The hash is
// the search's, whose base no file can know, so no file can make its names
// crowd one place of the index.
std::size_t placeOf(std::string_view name) {
  const std::uint64_t h = prependHash(name.data(), name.size(), 0);
  return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15u) >> 32);
}

// Listens to the reader and notes where the descriptions begin. A member
// whose name comes again later loses its descriptions: dropped_ lists them
// as ranges of found_, or they are taken off found_ when they are its last.
class Collector final : public JsonListener {
 public:
  // Room for a few levels and descriptions is made at once, so that a small
  // file grows its vectors less often.
  explicit Collector(std::string_view src) : src_(src) {
    stack_.reserve(kFirstRoom);
    found_.reserve(kFirstRoom);
  }

  void beginObject() override {
    Frame& f = stack_.emplace_back();
    f.yieldsFrom = yields_.size();
    f.namesFrom = names_.size();
  }
  void beginArray() override {
    const bool described = describedHere();
    Frame& f = stack_.emplace_back();
    f.isArray = true;
    f.described = described;
  }
  // The last member needs no yield: no name of the object comes after it.
  void endObject() override {
    Frame& f = stack_.back();
    yields_.resize(f.yieldsFrom);
    names_.resize(f.namesFrom);
    stack_.pop_back();
  }
  void endArray() override { stack_.pop_back(); }
  // Ends the member before this name, then begins the new one: an earlier
  // member of the same name that gave descriptions loses them now.
  [[gnu::always_inline]] void name(const JsonString& s) override {
    Frame& f = stack_.back();
    finishMember(f);
    const std::string_view n = decoded(s);
    if (yields_.size() - f.yieldsFrom > f.superseded) {
      if (Yield* earlier = find(f, n)) drop(f, *earlier);
    }
    f.inMember = true;
    f.member = s;
    f.memberDescribed = n == kDescription;
    f.memberFirst = found_.size();
    f.keptBefore = kept_;
    f.droppedBefore = dropped_.size();
  }
  void string(const JsonString& s) override {
    if (!describedHere()) return;
    found_.push_back(s);
    ++kept_;
  }

  // Appends the kept descriptions to `out`, decoded, in the order of the
  // file, and to `tokens` what findLines may know of each one's token.
  // REQUIRES: the reader read the whole file without a fault.
  void emit(FileTexts& out, std::vector<TokenSeen>& tokens);

 private:
  bool describedHere() const {
    if (stack_.empty()) return false;  // the top value
    const Frame& f = stack_.back();
    return f.isArray ? f.described : f.memberDescribed;
  }
  std::string_view decoded(const JsonString& s) {
    if (s.plain) return src_.substr(s.begin + 1, s.end - s.begin - 2);
    scratch_.clear();
    appendJsonString(src_, s.begin, scratch_);
    return scratch_;
  }
  std::string_view nameOf(const Yield& y) const {
    return (y.nameInSource ? src_ : std::string_view(names_))
        .substr(y.nameAt, y.nameSize);
  }
  // Ends the member being read, if any: only a member's own descriptions
  // can have been dropped while it was read, so the change in kept_ counts
  // those that it keeps.
  void finishMember(Frame& f) {
    if (!f.inMember) return;
    f.inMember = false;
    if (kept_ != f.keptBefore) keep(f);
  }
  void keep(Frame& f);
  Yield* find(Frame& f, std::string_view name);
  void drop(Frame& f, Yield& y);
  void compact(Frame& f);
  void reindex(Frame& f);
  void addToIndex(Frame& f, std::size_t i);

  std::string_view src_;
  std::vector<Frame> stack_;
  std::vector<Yield> yields_;      // of all open objects, innermost last
  std::string names_;              // their names not in src_, back to back
  std::string scratch_;            // the last name decoded
  std::vector<JsonString> found_;  // each description's token
  std::size_t kept_ = 0;           // how many of found_ are not dropped
  std::vector<std::pair<std::size_t, std::size_t>> dropped_;
};

// Notes the member just read as a yield of `f`: its value gave
// descriptions that are still kept.
void Collector::keep(Frame& f) {
  const std::size_t kept = kept_ - f.keptBefore;
  const JsonString& m = f.member;
  if (m.plain) {
    yields_.push_back({m.begin + 1, m.end - m.begin - 2, f.memberFirst,
                       found_.size(), kept, f.droppedBefore, false, true});
  } else {
    const std::string_view n = decoded(m);
    yields_.push_back({names_.size(), n.size(), f.memberFirst, found_.size(),
                       kept, f.droppedBefore});
    names_.append(n);
  }
  addToIndex(f, yields_.size() - 1);
}

// Takes the descriptions of `y` away. When they are the last of found_ and
// no range was dropped since they began (so none among them), they leave
// found_; else their range is dropped.
void Collector::drop(Frame& f, Yield& y) {
  kept_ -= y.kept;
  if (y.end == found_.size() && y.droppedAt == dropped_.size()) {
    found_.resize(y.first);
  } else {
    dropped_.emplace_back(y.first, y.end);
  }
  y.superseded = true;
  const std::size_t count = yields_.size() - f.yieldsFrom;
  if (2 * ++f.superseded > count && count > kMaxScan) compact(f);
}

// Returns the member of `f` named `name` that still keeps descriptions, or
// null.
Yield* Collector::find(Frame& f, std::string_view name) {
  if (f.index.empty()) {
    for (std::size_t i = f.yieldsFrom; i < yields_.size(); ++i) {
      if (!yields_[i].superseded && nameOf(yields_[i]) == name) {
        return &yields_[i];
      }
    }
    return nullptr;
  }
  const std::size_t mask = f.index.size() - 1;
  for (std::size_t at = placeOf(name) & mask; f.index[at] != kNone;
       at = (at + 1) & mask) {
    Yield& y = yields_[f.yieldsFrom + f.index[at]];
    if (!y.superseded && nameOf(y) == name) return &y;
  }
  return nullptr;
}

// Keeps only the yields of `f` that are not superseded, with their names.
void Collector::compact(Frame& f) {
  std::size_t kept = f.yieldsFrom;
  std::size_t nameAt = f.namesFrom;
  for (std::size_t i = f.yieldsFrom; i < yields_.size(); ++i) {
    if (yields_[i].superseded) continue;
    Yield& y = yields_[kept++] = yields_[i];
    if (y.nameInSource) continue;
    std::copy_n(names_.begin() + static_cast<std::ptrdiff_t>(y.nameAt),
                y.nameSize,
                names_.begin() + static_cast<std::ptrdiff_t>(nameAt));
    y.nameAt = nameAt;
    nameAt += y.nameSize;
  }
  yields_.resize(kept);
  names_.resize(nameAt);
  f.superseded = 0;
  reindex(f);
}

// Makes the index of `f` anew when it has more than kMaxScan yields: twice
// as many places as yields, rounded up to a power of two.
void Collector::reindex(Frame& f) {
  f.index.clear();
  const std::size_t count = yields_.size() - f.yieldsFrom;
  if (count <= kMaxScan) return;
  std::size_t places = 2 * kMaxScan;
  while (places < 2 * count) places *= 2;
  f.index.assign(places, kNone);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = placeOf(nameOf(yields_[f.yieldsFrom + i])) & (places - 1);
    while (f.index[at] != kNone) at = (at + 1) & (places - 1);
    f.index[at] = i;
  }
}

// Adds yield `i` to the index of `f`, making the index when the object has
// outgrown scanning or the index is half full.
void Collector::addToIndex(Frame& f, std::size_t i) {
  const std::size_t count = yields_.size() - f.yieldsFrom;
  if (count <= kMaxScan) return;
  if (2 * count > f.index.size()) {
    reindex(f);
    return;
  }
  const std::size_t mask = f.index.size() - 1;
  std::size_t at = placeOf(nameOf(yields_[i])) & mask;
  while (f.index[at] != kNone) at = (at + 1) & mask;
  f.index[at] = i - f.yieldsFrom;
}

void Collector::emit(FileTexts& out, std::vector<TokenSeen>& tokens) {
  tokens.reserve(found_.size());
  std::sort(dropped_.begin(), dropped_.end());
  std::size_t nextDrop = 0;
  std::size_t droppedUntil = 0;  // found_ before it may be dropped
  for (std::size_t i = 0; i < found_.size(); ++i) {
    for (; nextDrop < dropped_.size() && dropped_[nextDrop].first <= i;
         ++nextDrop) {
      droppedUntil = std::max(droppedUntil, dropped_[nextDrop].second);
    }
    if (i < droppedUntil) continue;
    const JsonString& s = found_[i];
    out.begin(0, StringSource::kJsonString, s.begin);
    if (s.plain) {
      out.tail().append(src_.substr(s.begin + 1, s.end - s.begin - 2));
      tokens.push_back({s.end - s.begin, kPlainToken});
    } else {
      tokens.push_back(
          {s.end - s.begin, appendWrittenToken(src_, s.begin, out.tail())
                                ? kWrittenToken
                                : kRewrittenToken});
    }
  }
}

}  // namespace

Error jsonStrings(std::string_view src, std::string_view /*rel*/,
                  FileTexts& out) {
  const std::size_t first = out.size();
  std::vector<TokenSeen> tokens;
  {
    Collector collector(src);
    if (Error err = readJsonWith(src, collector)) return err;
    collector.emit(out, tokens);
  }
  findLines(src, out, first, tokens);
  return {};
}

}  // namespace words
