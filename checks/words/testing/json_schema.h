// A validator for the part of JSON Schema (draft 2020-12) that the words
// report's schema uses, so that the tests can hold every report against
// the schema that users are given. Keywords: type (a name or a list of
// names; "integer" is a number without a fraction), const and enum (of
// strings and numbers), properties, required, additionalProperties (false
// only), items (one schema), minimum, oneOf, and $ref to "#/$defs/NAME".
// Any other keyword is reported as unknown, so that the schema cannot rely
// on a rule that is silently not checked.
#ifndef WORDS_TESTING_JSON_SCHEMA_H_
#define WORDS_TESTING_JSON_SCHEMA_H_

#include <string>
#include <vector>

#include "testing/json_tree.h"

namespace words {

// Returns what is wrong with `doc` against `schema`, each as "PATH: WHAT"
// where PATH is a JSON Pointer into `doc` ("" for the whole document,
// "/reports/0/status"); empty when `doc` is valid. A keyword of the schema
// outside the subset above is one entry too ("PATH: unknown keyword K").
std::vector<std::string> schemaViolations(const JsonValue& schema,
                                          const JsonValue& doc);

}  // namespace words

#endif  // WORDS_TESTING_JSON_SCHEMA_H_
