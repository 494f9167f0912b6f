// The tree of JSON values and the walk of it for descriptions, kept for the
// tests as the straightforward form of what the product does in one pass:
// each value is built, a name given twice keeps its later member in the
// later member's place, and only then is the tree walked. The tree is built
// from what the product's reader reports, so there is one grammar and the
// tree fails exactly as the reader does; the scalars, which the reader
// checks but does not report, are taken from the bytes between its reports.
// Both the building and the walk keep their own stacks instead of
// recursing.
#include "testing/json_tree.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "extract/json_lines.h"
#include "lang/json/cursor.h"

namespace words {

JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;

// Takes out the children that have children of their own before they are
// destroyed, so each value dies with no grandchildren and the depth of the
// call stack stays one whatever the depth of the value.
JsonValue::~JsonValue() {
  std::vector<JsonValue> pending;
  const auto takeContainers = [&pending](JsonValue& v) {
    for (JsonValue& e : v.elements) {
      if (!e.elements.empty() || !e.members.empty()) {
        pending.push_back(std::move(e));
      }
    }
    for (JsonMember& m : v.members) {
      if (!m.value.elements.empty() || !m.value.members.empty()) {
        pending.push_back(std::move(m.value));
      }
    }
  };
  takeContainers(*this);
  while (!pending.empty()) {
    JsonValue v = std::move(pending.back());
    pending.pop_back();
    takeContainers(v);
  }
}

namespace {

// Keeps only the last member of each name, in its own place: the member that
// survives is the one that the file gives last, and it stays where it
// stands, so the members remain in the order of the file.
void dropRepeatedNames(std::vector<JsonMember>& members) {
  const std::size_t n = members.size();
  if (n < 2) return;
  if (n <= 16) {  // most objects are small: look without allocating
    bool repeated = false;
    for (std::size_t i = 0; i < n && !repeated; ++i) {
      for (std::size_t j = i + 1; j < n && !repeated; ++j) {
        repeated = members[i].name == members[j].name;
      }
    }
    if (!repeated) return;
  }
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) {
                     return members[a].name < members[b].name;
                   });
  std::vector<char> dropped(n, 0);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (members[order[i]].name == members[order[i + 1]].name) {
      dropped[order[i]] = 1;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (dropped[i]) continue;
    if (kept != i) members[kept] = std::move(members[i]);
    ++kept;
  }
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept),
                members.end());
}

// An object or array that is open, with what it has gathered so far.
struct Frame {
  JsonValue value;
  std::string name;  // the name of the member whose value comes next
};

// Builds the tree from readJson's reports. Everything before a report has
// been read by the reader without a fault, so the bytes between two
// reports are white space, commas and colons, and whole scalars.
class TreeBuilder : public JsonListener {
 public:
  explicit TreeBuilder(std::string_view src) : src_(src) {}

  void beginObject() override { open(JsonValue::Kind::kObject); }
  void endObject() override { close(); }
  void beginArray() override { open(JsonValue::Kind::kArray); }
  void endArray() override { close(); }
  void name(const JsonString& s) override {
    takeScalars();
    stack_.back().name.clear();
    appendJsonString(src_, s.begin, stack_.back().name);
    pos_ = s.end;
  }
  void string(const JsonString& s) override {
    takeScalars();
    JsonValue v;
    v.kind = JsonValue::Kind::kString;
    appendJsonString(src_, s.begin, v.string);
    pos_ = s.end;
    add(std::move(v));
  }

  // The value, once readJson has read the whole input without a fault.
  JsonValue finish() {
    takeScalars();
    return std::move(top_);
  }

 private:
  void open(JsonValue::Kind kind) {
    takeScalars();
    ++pos_;  // the bracket
    stack_.emplace_back();
    stack_.back().value.kind = kind;
  }

  void close() {
    takeScalars();
    ++pos_;  // the bracket
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    dropRepeatedNames(frame.value.members);
    add(std::move(frame.value));
  }

  // Adds a finished value to the innermost open object or array, or makes
  // it the top value.
  void add(JsonValue v) {
    if (stack_.empty()) {
      top_ = std::move(v);
    } else if (stack_.back().value.kind == JsonValue::Kind::kArray) {
      stack_.back().value.elements.push_back(std::move(v));
    } else {
      Frame& top = stack_.back();
      top.value.members.push_back({std::move(top.name), std::move(v)});
    }
  }

  // Adds the scalars from pos_ up to the next bracket, string or the end,
  // and leaves pos_ there.
  void takeScalars() {
    JsonCursor in(src_);
    in.skip(pos_);
    for (;;) {
      in.skipSpace();
      if (in.atEnd()) break;
      const char c = in.peek();
      if (c == ',' || c == ':') {
        in.advance();
        continue;
      }
      JsonValue v;
      if (c == 't' || c == 'f' || c == 'n') {
        if (c != 'n') {
          v.kind = JsonValue::Kind::kBool;
          v.boolean = c == 't';
        }
        (void)in.readLiteral();  // read without a fault before
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        v.kind = JsonValue::Kind::kNumber;
        (void)in.readNumber(&v.number);
      } else {
        break;
      }
      add(std::move(v));
    }
    pos_ = in.pos();
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  std::vector<Frame> stack_;
  JsonValue top_;
};

}  // namespace

Result<JsonValue> decodeJson(std::string_view src) {
  TreeBuilder builder(src);
  if (Error err = readJson(src, builder)) return {{}, err};
  return {builder.finish(), {}};
}

Error verifyJson(std::string_view src) {
  class Deaf : public JsonListener {
   public:
    void beginObject() override {}
    void endObject() override {}
    void beginArray() override {}
    void endArray() override {}
    void name(const JsonString&) override {}
    void string(const JsonString&) override {}
  } deaf;
  return readJson(src, deaf);
}

const JsonValue* member(const JsonValue& v, std::string_view name) {
  for (const JsonMember& m : v.members) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
}

Result<std::vector<text>> treeJsonStrings(std::string_view src,
                                          std::string_view rel) {
  auto [top, err] = decodeJson(src);
  if (err) return {{}, err};
  struct Pending {
    const JsonValue* value;
    bool described;  // the value stands under a "description" member
  };
  // Children go on the stack last first, so they come off in file order.
  std::vector<Pending> pending{{&top, false}};
  std::vector<text> out;
  const FileName file{std::string(rel)};
  while (!pending.empty()) {
    const auto [value, described] = pending.back();
    pending.pop_back();
    for (auto it = value->members.rbegin(); it != value->members.rend(); ++it) {
      pending.push_back({&it->value, it->name == "description"});
    }
    for (auto it = value->elements.rbegin(); it != value->elements.rend();
         ++it) {
      pending.push_back({&*it, described});
    }
    if (value->kind == JsonValue::Kind::kString && described) {
      out.push_back({file, lineOf(src, value->string), value->string});
    }
  }
  return {std::move(out), {}};
}

}  // namespace words
