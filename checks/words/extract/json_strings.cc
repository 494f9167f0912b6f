// The description strings of a module.json. The file is decoded whole, the
// decoded values are walked for the strings under "description" members, and
// the lines of all of them are found afterwards in one search of the source
// for the strings as the JSON writer writes them (json_lines.h), since
// decoded values carry no positions. The walk keeps its own stack, so the
// deepest nesting the reader accepts takes no call stack in proportion.
#include "extract/json_strings.h"

#include <string>
#include <vector>

#include "extract/json_lines.h"
#include "lang/json/reader.h"

namespace words {

namespace {

constexpr std::string_view kDescription = "description";

// Appends a record for every string under a "description" member of `top`,
// in the order of the file: children are taken from the stack in the order
// they stand. A name given twice in one object left only its later member,
// in the later member's place (see decodeJson), so that member's records
// stand where its strings stand in the file, after those of the members
// between the two.
void collect(const JsonValue& top, FileTexts& out) {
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
          out.begin(0);
          out.tail() += value->string;
        }
        break;
      default:  // numbers, booleans and null show nothing
        break;
    }
  }
}

}  // namespace

Error jsonStrings(std::string_view src, std::string_view /*rel*/,
                  FileTexts& out) {
  auto [document, err] = decodeJson(src);
  if (err) return err;
  const std::size_t first = out.size();
  collect(document, out);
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
