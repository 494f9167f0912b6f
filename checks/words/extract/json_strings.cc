// The description strings of a module.json, gathered in one pass of the
// JSON reader that builds no values: only where each description stands is
// kept while the file is read, and the strings are decoded into the output
// once the whole file has read without a fault. The lines of all of them are
// found afterwards in one search of the source for the strings as the JSON
// writer writes them (json_lines.h). What an object keeps of its members is
// what a name given twice needs: the members that gave descriptions.
#include "extract/json_strings.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "extract/json_lines.h"
#include "lang/json/reader.h"

namespace words {

namespace {

constexpr std::string_view kDescription = "description";

// An object looks a name up among its members by comparing one after the
// other while it has at most this many members that gave descriptions, and
// by a hash index beyond.
constexpr std::size_t kMaxScan = 8;

// A member of an open object whose value gave descriptions that are still
// kept: they are the kept ones among found_[first, end).
struct Yield {
  std::size_t nameAt;  // its decoded name is names_[nameAt, nameAt + size)
  std::size_t nameSize;
  std::size_t first;
  std::size_t end;
  std::size_t kept;
  bool superseded = false;  // a later member of the same name came
};

// An object or array that is open.
struct Frame {
  bool isArray = false;
  bool described = false;  // an array: its strings are descriptions
  // An object: its members in yields_[yieldsFrom, …), their names in
  // names_[namesFrom, …), and the index of their names once there are many.
  std::size_t yieldsFrom = 0;
  std::size_t namesFrom = 0;
  std::size_t superseded = 0;  // how many of its yields are superseded
  std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
  // An object: the member being read.
  bool inMember = false;
  JsonString member;
  bool memberDescribed = false;
  std::size_t memberFirst = 0;  // found_.size() when it began
  std::size_t keptBefore = 0;   // kept_ when it began
};

// Listens to the reader and notes where the descriptions stand. A member
// whose name comes again later loses its descriptions: they are marked as
// dropped, and dropped_ lists them as ranges of found_.
class Collector : public JsonListener {
 public:
  explicit Collector(std::string_view src) : src_(src) {}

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
  void endObject() override {
    Frame& f = stack_.back();
    finishMember(f);
    yields_.resize(f.yieldsFrom);
    names_.resize(f.namesFrom);
    stack_.pop_back();
  }
  void endArray() override { stack_.pop_back(); }
  void name(const JsonString& s) override;
  void string(const JsonString& s) override {
    if (!describedHere()) return;
    found_.push_back(s);
    ++kept_;
  }

  // Appends the kept descriptions to `out`, decoded, in the order of the
  // file. REQUIRES: the reader read the whole file without a fault.
  void emit(FileTexts& out);

 private:
  bool describedHere() const {
    if (stack_.empty()) return false;  // the top value
    const Frame& f = stack_.back();
    return f.isArray ? f.described : f.memberDescribed;
  }
  std::string_view decoded(const JsonString& s) {
    if (s.plain) return src_.substr(s.begin + 1, s.end - s.begin - 2);
    scratch_.clear();
    appendJsonString(src_, s, scratch_);
    return scratch_;
  }
  std::string_view nameOf(const Yield& y) const {
    return std::string_view(names_).substr(y.nameAt, y.nameSize);
  }
  void finishMember(Frame& f);
  Yield* find(Frame& f, std::string_view name);

  std::string_view src_;
  std::vector<Frame> stack_;
  std::vector<Yield> yields_;      // of all open objects, innermost last
  std::string names_;              // their names, back to back
  std::string scratch_;            // the last name decoded
  std::vector<JsonString> found_;  // every description, in file order
  std::size_t kept_ = 0;           // how many of found_ are not dropped
  std::vector<std::pair<std::size_t, std::size_t>> dropped_;
};

// Ends the member before this name, then begins the new one: an earlier
// member of the same name that gave descriptions loses them now.
void Collector::name(const JsonString& s) {
  Frame& f = stack_.back();
  finishMember(f);
  const std::string_view n = decoded(s);
  if (yields_.size() - f.yieldsFrom > f.superseded) {
    if (Yield* earlier = find(f, n)) {
      earlier->superseded = true;
      ++f.superseded;
      kept_ -= earlier->kept;
      dropped_.emplace_back(earlier->first, earlier->end);
      if (f.index) f.index->erase(std::string(n));
    }
  }
  f.inMember = true;
  f.member = s;
  f.memberDescribed = n == kDescription;
  f.memberFirst = found_.size();
  f.keptBefore = kept_;
}

// Notes the member being read as a yield of `f` when its value gave
// descriptions that are still kept. Only a member's own descriptions can
// have been dropped while it was read, so the change in kept_ counts them.
void Collector::finishMember(Frame& f) {
  if (!f.inMember) return;
  f.inMember = false;
  const std::size_t kept = kept_ - f.keptBefore;
  if (kept == 0) return;
  const std::string_view n = decoded(f.member);
  yields_.push_back(
      {names_.size(), n.size(), f.memberFirst, found_.size(), kept});
  names_.append(n);
  const std::size_t count = yields_.size() - f.yieldsFrom;
  if (!f.index && count > kMaxScan) {
    f.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    for (std::size_t i = f.yieldsFrom; i < yields_.size(); ++i) {
      if (!yields_[i].superseded) f.index->emplace(nameOf(yields_[i]), i);
    }
  } else if (f.index) {
    f.index->emplace(n, yields_.size() - 1);
  }
}

// Returns the member of `f` named `name` that still keeps descriptions, or
// null.
Yield* Collector::find(Frame& f, std::string_view name) {
  if (f.index) {
    const auto it = f.index->find(std::string(name));
    return it == f.index->end() ? nullptr : &yields_[it->second];
  }
  for (std::size_t i = f.yieldsFrom; i < yields_.size(); ++i) {
    if (!yields_[i].superseded && nameOf(yields_[i]) == name) {
      return &yields_[i];
    }
  }
  return nullptr;
}

void Collector::emit(FileTexts& out) {
  std::sort(dropped_.begin(), dropped_.end());
  std::size_t nextDrop = 0;
  std::size_t droppedUntil = 0;  // found_ before it may be dropped
  for (std::size_t i = 0; i < found_.size(); ++i) {
    for (; nextDrop < dropped_.size() && dropped_[nextDrop].first <= i;
         ++nextDrop) {
      droppedUntil = std::max(droppedUntil, dropped_[nextDrop].second);
    }
    if (i < droppedUntil) continue;
    out.begin(0);
    appendJsonString(src_, found_[i], out.tail());
  }
}

}  // namespace

Error jsonStrings(std::string_view src, std::string_view /*rel*/,
                  FileTexts& out) {
  Collector collector(src);
  if (Error err = readJson(src, collector)) return err;
  const std::size_t first = out.size();
  collector.emit(out);
  std::vector<std::string_view> strings;
  strings.reserve(out.size() - first);
  for (std::size_t i = first; i < out.size(); ++i) strings.push_back(out.s(i));
  const std::vector<std::int64_t> lines = linesOf(src, strings);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out.setLine(first + i, lines[i]);
  }
  return {};
}

}  // namespace words
