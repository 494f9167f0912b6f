// The validator: one walk of the document beside the schema. oneOf tries
// each branch on its own list of violations and takes the value only when
// exactly one branch has none.
#include "testing/json_schema.h"

#include <cmath>
#include <string_view>

namespace words {

namespace {

// Holds a JSON value against a schema by going through the schema's keywords and recursing into
// sub-schemas, with a path that grows as the walk descends. A violation is appended to the shared
// list and does not stop the walk, so one pass reports several. The root stays the whole schema at
// every depth, because references are looked up from its top. The object keywords are left to
// checkObject, which runs once after the others.
struct Validator {
  const JsonValue& root;
  std::vector<std::string>& out;

  void fail(const std::string& path, const std::string& what) {
    out.push_back(path + ": " + what);
  }

  // Cuts the 8-character prefix and looks up the rest as one name: "#/$defs/count" finds the
  // member "count". Null stands both for a reference of another form and for a name that is not
  // defined, and check reports the two alike.
  const JsonValue* resolve(std::string_view ref) {
    constexpr std::string_view kDefs = "#/$defs/";
    if (!ref.starts_with(kDefs)) return nullptr;
    const JsonValue* defs = member(root, "$defs");
    return defs ? member(*defs, ref.substr(kDefs.size())) : nullptr;
  }

  static bool hasType(const JsonValue& v, std::string_view type) {
    using Kind = JsonValue::Kind;
    if (type == "integer") {
      // A number is an integer by its value, not its spelling: 2.0 passes, while 2.5 fails because
      // its floor is 2.
      return v.kind == Kind::kNumber && std::floor(v.number) == v.number;
    }
    return (type == "null" && v.kind == Kind::kNull) ||
           (type == "boolean" && v.kind == Kind::kBool) ||
           (type == "number" && v.kind == Kind::kNumber) ||
           (type == "string" && v.kind == Kind::kString) ||
           (type == "array" && v.kind == Kind::kArray) ||
           (type == "object" && v.kind == Kind::kObject);
  }

  static bool same(const JsonValue& a, const JsonValue& b) {
    // Without this test the number 0 would equal a string, whose unused number field is also 0.
    if (a.kind != b.kind) return false;
    return a.kind == JsonValue::Kind::kString ? a.string == b.string
                                              : a.number == b.number;
  }

  void checkType(const JsonValue& type, const JsonValue& v,
                 const std::string& path) {
    if (type.kind == JsonValue::Kind::kString) {
      if (!hasType(v, type.string)) fail(path, "is not of type " + type.string);
      return;
    }
    // One matching name is enough, and a value that matches none gives a single violation for the
    // whole list.
    for (const JsonValue& t : type.elements) {
      if (hasType(v, t.string)) return;
    }
    fail(path, "is of none of its types");
  }

  void checkObject(const JsonValue& schema, const JsonValue& v,
                   const std::string& path) {
    // The object keywords say nothing about other kinds of value; a wrong kind is for "type" to
    // report.
    if (v.kind != JsonValue::Kind::kObject) return;
    const JsonValue* properties = member(schema, "properties");
    if (const JsonValue* required = member(schema, "required")) {
      for (const JsonValue& name : required->elements) {
        if (!member(v, name.string)) fail(path, "lacks " + name.string);
      }
    }
    const JsonValue* additional = member(schema, "additionalProperties");
    for (const JsonMember& m : v.members) {
      // A member is held against its own schema if "properties" names it. Only the members left
      // over are subject to additionalProperties, which is why these keywords are handled together
      // and not one at a time in check.
      const JsonValue* sub = properties ? member(*properties, m.name) : nullptr;
      if (sub) {
        check(*sub, m.value, path + "/" + m.name);
      } else if (additional && additional->kind == JsonValue::Kind::kBool &&
                 !additional->boolean) {
        fail(path, "has the member " + m.name + ", which is not allowed");
      }
    }
  }

  void checkOneOf(const JsonValue& branches, const JsonValue& v,
                  const std::string& path) {
    int matched = 0;
    for (const JsonValue& branch : branches.elements) {
      std::vector<std::string> mine;
      // The branch's violations go to a list of its own and are then dropped, since a branch that
      // fails is normal here. If two branches accept the value, the one violation reported says
      // that it matches 2.
      Validator{root, mine}.check(branch, v, path);
      if (mine.empty()) ++matched;
    }
    if (matched != 1) {
      fail(path, "matches " + std::to_string(matched) +
                     " of the oneOf schemas, not one");
    }
  }

  void check(const JsonValue& schema, const JsonValue& v,
             const std::string& path) {
    for (const JsonMember& k : schema.members) {
      const std::string_view key = k.name;
      if (key == "type") {
        checkType(k.value, v, path);
      } else if (key == "const") {
        if (!same(k.value, v)) fail(path, "is not the constant");
      } else if (key == "enum") {
        bool any = false;
        for (const JsonValue& e : k.value.elements) any = any || same(e, v);
        if (!any) fail(path, "is none of the enum's values");
      } else if (key == "minimum") {
        // The bound itself is allowed, and a value that is not a number passes.
        if (v.kind == JsonValue::Kind::kNumber && v.number < k.value.number) {
          fail(path, "is below the minimum");
        }
      } else if (key == "items") {
        // Values other than arrays have no elements, so the loop does nothing for them.
        for (std::size_t i = 0; i < v.elements.size(); ++i) {
          check(k.value, v.elements[i], path + "/" + std::to_string(i));
        }
      } else if (key == "oneOf") {
        checkOneOf(k.value, v, path);
      } else if (key == "$ref") {
        const JsonValue* target = resolve(k.value.string);
        if (!target) {
          fail(path, "refers to " + k.value.string + ", which is not there");
        } else {
          // The target applies to the same value at the same path, in addition to the keywords
          // that stand beside the reference.
          check(*target, v, path);
        }
      } else if (key == "properties" || key == "required" ||
                 key == "additionalProperties") {
        continue;  // checkObject's
      } else if (key == "$schema" || key == "$id" || key == "$defs" ||
                 key == "title" || key == "description") {
        continue;  // annotations
      } else {
        fail(path, "unknown keyword " + std::string(key));
      }
    }
    checkObject(schema, v, path);
  }
};

}  // namespace

std::vector<std::string> schemaViolations(const JsonValue& schema,
                                          const JsonValue& doc) {
  std::vector<std::string> out;
  // The schema is passed twice, as the root for references and as the schema to start from. The
  // empty path makes a top-level member read as "/reports".
  Validator{schema, out}.check(schema, doc, "");
  return out;
}

}  // namespace words
