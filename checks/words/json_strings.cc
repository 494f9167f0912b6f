// The description strings of a module.json. The file is decoded whole, the
// decoded values are walked for the strings under "description" members, and
// each string's line is found afterwards by searching the source for the
// string as the JSON writer writes it, since decoded values carry no
// positions. The walk keeps its own stack, so the deepest nesting the reader
// accepts takes no call stack in proportion.
#include "json_strings.h"

#include <string.h>

#include <algorithm>

#include "platform/fs.h"
#include "platform/json.h"

namespace words {

namespace {

constexpr std::string_view kDescription = "description";

// Appends a record for every string under a "description" member of `top`,
// in the order of the file: children are taken from the stack in the order
// they stand. A name given twice in one object left only its later member,
// in the later member's place (see decodeJson), so that member's records
// stand where its strings stand in the file, after those of the members
// between the two.
void collect(const JsonValue& top, std::string_view src, const std::string& rel,
             std::vector<text>& out) {
  const FileName name(rel);  // shared by every record of the file
  struct Pending {
    const JsonValue* value;
    bool described;  // the value stands under a "description" member
  };
  std::vector<Pending> pending{{&top, false}};
  while (!pending.empty()) {
    const auto [value, described] = pending.back();
    pending.pop_back();
    switch (value->kind) {
      case JsonValue::Kind::kObject:
        for (auto it = value->members.rbegin(); it != value->members.rend();
             ++it) {
          pending.push_back({&it->value, it->name == kDescription});
        }
        break;
      case JsonValue::Kind::kArray:
        for (auto it = value->elements.rbegin(); it != value->elements.rend();
             ++it) {
          pending.push_back({&*it, described});
        }
        break;
      case JsonValue::Kind::kString:
        if (described) {
          out.push_back({name, lineOf(src, value->string), value->string});
        }
        break;
      default:  // numbers, booleans and null show nothing
        break;
    }
  }
}

}  // namespace

Result<std::vector<text>> jsonStrings(const std::string& path,
                                      const std::string& rel) {
  auto [src, err] = readFile(path);
  if (err) return {{}, err};
  return jsonStringsIn(src, rel);
}

Result<std::vector<text>> jsonStringsIn(std::string_view src,
                                        const std::string& rel) {
  auto [document, err] = decodeJson(src);
  if (err) return {{}, err};
  std::vector<text> texts;
  collect(document, src, rel, texts);
  return {std::move(texts), {}};
}

// The search is the C library's memmem: the encoded form begins with a
// double quote, the commonest byte of JSON, which a search that looks for
// the first byte first would stop at again and again.
std::int64_t lineOf(std::string_view src, std::string_view s) {
  const std::string encoded = encodeJsonString(s);
  const void* found =
      ::memmem(src.data(), src.size(), encoded.data(), encoded.size());
  if (found == nullptr) return 0;
  const char* at = static_cast<const char*>(found);
  return 1 + std::count(src.data(), at, '\n');
}

}  // namespace words
