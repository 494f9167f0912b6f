// The tree of JSON values and the walk of it for descriptions, kept for the
// tests as the straightforward form of what the product does in one pass:
// each value is built, a name given twice keeps its later member in the
// later member's place, and only then is the tree walked. The grammar is
// read by a state machine of its own, apart from the product's reader, so
// that the tests compare two readers; they share the tokens (cursor.cc).
// Both the reader and the walk keep their own stacks instead of recursing.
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  std::size_t openedAt = 0;
};

// One pass over the input. Each value is either a scalar, read whole, or an
// open object or array on `stack_`, which gathers its children until it is
// closed and then counts as a finished value of its parent.
class Reader {
 public:
  explicit Reader(std::string_view src) : src_(src), in_(src) {}
  Result<JsonValue> read();

 private:
  Error startValue(JsonValue& out, bool& opened);
  Error open(JsonValue::Kind kind, JsonValue& out, bool& opened);
  Error finishValue(JsonValue& value, bool& needValue);
  JsonValue closeTop();
  Error readName();
  Error endInsideTop() const {
    const Frame& top = stack_.back();
    const bool isArray = top.value.kind == JsonValue::Kind::kArray;
    return in_.endInside(isArray ? "the array" : "the object", top.openedAt);
  }

  std::string_view src_;
  JsonCursor in_;
  std::vector<Frame> stack_;
};

Result<JsonValue> Reader::read() {
  if (src_.empty()) return {{}, Error("empty input: no JSON value")};
  if (src_.starts_with(kByteOrderMark)) {
    return {{}, in_.failAt("unexpected byte order mark", 0)};
  }
  in_.skipSpace();
  if (in_.atEnd()) return {{}, Error("only white space: no JSON value")};
  JsonValue value;
  bool needValue = true;
  while (needValue || !stack_.empty()) {
    Error err = needValue ? startValue(value, needValue)
                          : finishValue(value, needValue);
    if (err) return {{}, err};
  }
  in_.skipSpace();
  if (!in_.atEnd()) return {{}, in_.invalid("after the top-level value")};
  return {std::move(value), {}};
}

// Reads the value at the cursor (white space before it allowed). A scalar or
// an empty object or array comes back in `out`; an object or array with
// content stays open and `opened` asks for its first child.
Error Reader::startValue(JsonValue& out, bool& opened) {
  opened = false;
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();  // the top value has begun already
  const char c = in_.peek();
  if (c == '{') return open(JsonValue::Kind::kObject, out, opened);
  if (c == '[') return open(JsonValue::Kind::kArray, out, opened);
  if (c == '"') {
    out = JsonValue();
    out.kind = JsonValue::Kind::kString;
    return in_.readString(out.string);
  }
  if (c == 't' || c == 'f' || c == 'n') {
    out = JsonValue();
    if (c != 'n') {
      out.kind = JsonValue::Kind::kBool;
      out.boolean = c == 't';
    }
    return in_.readLiteral();
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    out = JsonValue();
    out.kind = JsonValue::Kind::kNumber;
    return in_.readNumber(&out.number);
  }
  return in_.invalid("where a value should begin");
}

Error Reader::open(JsonValue::Kind kind, JsonValue& out, bool& opened) {
  if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
    return in_.failAt(
        "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels",
        in_.pos());
  }
  stack_.emplace_back();
  stack_.back().value.kind = kind;
  stack_.back().openedAt = in_.pos();
  in_.advance();
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  if (in_.peek() == (kind == JsonValue::Kind::kArray ? ']' : '}')) {
    in_.advance();
    out = closeTop();
    return {};
  }
  opened = true;
  return kind == JsonValue::Kind::kObject ? readName() : Error();
}

// Adds the finished `value` to the innermost open object or array and reads
// what follows it: a comma asks for the next child, a closing bracket
// finishes the container, which then comes back in `value`.
Error Reader::finishValue(JsonValue& value, bool& needValue) {
  Frame& top = stack_.back();
  const bool isArray = top.value.kind == JsonValue::Kind::kArray;
  if (isArray) {
    top.value.elements.push_back(std::move(value));
  } else {
    top.value.members.push_back({std::move(top.name), std::move(value)});
  }
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  const char c = in_.peek();
  if (c == ',') {
    in_.advance();
    needValue = true;
    return isArray ? Error() : readName();
  }
  if (c == (isArray ? ']' : '}')) {
    in_.advance();
    value = closeTop();
    needValue = false;
    return {};
  }
  return in_.invalid(isArray ? "after an array element, expecting ',' or ']'"
                             : "after an object member, expecting ',' or '}'");
}

JsonValue Reader::closeTop() {
  Frame frame = std::move(stack_.back());
  stack_.pop_back();
  dropRepeatedNames(frame.value.members);
  return std::move(frame.value);
}

// Reads a member's name and the colon after it into the innermost object.
Error Reader::readName() {
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  if (in_.peek() != '"') return in_.invalid("where a member name should begin");
  stack_.back().name.clear();
  if (Error err = in_.readString(stack_.back().name)) return err;
  in_.skipSpace();
  if (in_.atEnd()) return endInsideTop();
  if (in_.peek() != ':')
    return in_.invalid("after a member name, expecting ':'");
  in_.advance();
  return {};
}

}  // namespace

Result<JsonValue> decodeJson(std::string_view src) {
  return Reader(src).read();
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
