// A JSON value held whole: what a client sends the server, read with the
// project's reader into a small tree so that a handler can look members up
// by name. A message is capped before it is read (framing.h), so the tree
// is bounded by the cap. Writing messages is the writer's (lang/json).
#ifndef WORDS_LSP_JSON_VALUE_H_
#define WORDS_LSP_JSON_VALUE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace words {

struct JsonNodeMember;

struct JsonNode {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  // kString: the decoded text; kNumber and kBool: the bytes as written.
  std::string text;
  std::vector<JsonNode> elements;       // kArray
  std::vector<JsonNodeMember> members;  // kObject

  // The member called `name` (the last of that name), or null when there
  // is none or this is no object.
  const JsonNode* get(std::string_view name) const;
  // The same, to take a member's text away (a document's, which is large).
  JsonNode* get(std::string_view name) {
    return const_cast<JsonNode*>(std::as_const(*this).get(name));
  }
  // The string, or nothing when this is no string.
  std::optional<std::string_view> str() const;
  // The number as an integer, or nothing when this is no number or one
  // with a fraction, an exponent or more digits than an int64 holds.
  std::optional<std::int64_t> integer() const;
  // True iff this is `true`.
  bool isTrue() const { return kind == Kind::kBool && text == "true"; }
};

// A member of an object: its name and its value.
struct JsonNodeMember {
  std::string name;
  JsonNode value;
};

// Reads `src`, one JSON value, into a tree. Errors: the reader's.
Result<JsonNode> parseJsonNode(std::string_view src);

}  // namespace words

#endif  // WORDS_LSP_JSON_VALUE_H_
