// The tree of a JSON value, built from the reader's reports: each container
// is open on a stack until it closes, and a member's value goes under the
// name reported before it.
#include "lsp/json_value.h"

#include <charconv>

#include "lang/json/reader.h"

namespace words {

namespace {

// Offsets that the reader reports index `src_`, so it must be the same text that was given to
// readJson. For {"a":[1]}, name() keeps "a", beginArray() adds that member to the root and pushes
// its value, and the 1 then lands in that value's elements.
class TreeBuilder : public JsonListener {
 public:
  explicit TreeBuilder(std::string_view src) : src_(src) {}

  void beginObject() override { open(JsonNode::Kind::kObject); }
  void endObject() override { stack_.pop_back(); }
  void beginArray() override { open(JsonNode::Kind::kArray); }
  void endArray() override { stack_.pop_back(); }
  void name(const JsonString& s) override {
    name_.clear();
    appendJsonString(src_, s.begin, name_);
  }
  void string(const JsonString& s) override {
    JsonNode& v = add(JsonNode::Kind::kString);
    appendJsonString(src_, s.begin, v.text);
  }
  // The first byte settles the kind: n is null, t or f a bool, anything else a number. The range
  // must not be empty, since front() reads it.
  void scalar(std::size_t begin, std::size_t end) override {
    const std::string_view bytes = src_.substr(begin, end - begin);
    const char c = bytes.front();
    JsonNode::Kind kind = JsonNode::Kind::kNumber;
    if (c == 'n') kind = JsonNode::Kind::kNull;
    if (c == 't' || c == 'f') kind = JsonNode::Kind::kBool;
    add(kind).text = bytes;
  }

  JsonNode root;

 private:
  // With no container open the value is the root itself. The returned reference holds only until
  // the same parent gets another child, which may move its elements.
  JsonNode& add(JsonNode::Kind kind) {
    JsonNode* v = &root;
    if (!stack_.empty()) {
      JsonNode& parent = *stack_.back();
      if (parent.kind == JsonNode::Kind::kArray) {
        v = &parent.elements.emplace_back();
      } else {
        v = &parent.members.emplace_back(JsonNodeMember{std::move(name_), {}})
                 .value;
        name_.clear();
      }
    }
    v->kind = kind;
    return *v;
  }
  void open(JsonNode::Kind kind) { stack_.push_back(&add(kind)); }

  std::string_view src_;
  // The open containers; a pointer stays valid since only the innermost
  // container grows.
  std::vector<JsonNode*> stack_;
  std::string name_;
};

}  // namespace

const JsonNode* JsonNode::get(std::string_view name) const {
  if (kind != Kind::kObject) return nullptr;
  // Duplicate names are all kept in `members`, so searching from the back makes {"a":1,"a":2} give
  // 2.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

std::optional<std::string_view> JsonNode::str() const {
  if (kind != Kind::kString) return std::nullopt;
  return std::string_view(text);
}

std::optional<std::int64_t> JsonNode::integer() const {
  if (kind != Kind::kNumber) return std::nullopt;
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  // from_chars stops at the first byte it cannot use: "1.5" leaves ptr at the point, short of
  // `end`, and is refused, while overflow sets ec.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

Result<JsonNode> parseJsonNode(std::string_view src) {
  TreeBuilder builder(src);
  // On a fault the partly built tree is dropped and an empty node goes back with the error.
  if (Error err = readJson(src, builder)) return {{}, err};
  return {std::move(builder.root), {}};
}

}  // namespace words
