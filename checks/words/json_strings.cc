// The description strings of a module.json. The file is decoded whole, the
// decoded values are walked for the strings under "description" members, and
// the lines of all of them are found afterwards in one search of the source
// for the strings as the JSON writer writes them (json_lines.cc), since
// decoded values carry no positions. The walk keeps its own stack, so the
// deepest nesting the reader accepts takes no call stack in proportion.
#include "json_strings.h"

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
void collect(const JsonValue& top, const std::string& rel,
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
        if (described) out.push_back({name, 0, value->string});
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
  collect(document, rel, texts);
  std::vector<std::string_view> strings;
  strings.reserve(texts.size());
  for (const text& t : texts) strings.push_back(t.s);
  const std::vector<std::int64_t> lines = linesOf(src, strings);
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i].line = lines[i];
  return {std::move(texts), {}};
}

}  // namespace words
