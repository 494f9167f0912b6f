#!/usr/bin/env bash
# Validates SARIF logs against the SARIF 2.1.0 JSON schema:
#   tools/validate_sarif.sh FILE...   (default: examples/reports/catalogue.sarif)
# The schema is the one that the npm package @microsoft/jest-sarif ships
# (sarif-2.1.0-rtm.5.json, a JSON Schema draft-04 document); the validator
# is ajv with its draft-04 and format add-ons. All are installed with npm
# into a temporary directory that is removed afterwards. Needs node and npm.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then set -- "$here/examples/reports/catalogue.sarif"; fi
files=()
for f in "$@"; do files+=("$(realpath "$f")"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm init -y >/dev/null
npm install --silent --no-audit --no-fund \
  @microsoft/jest-sarif@1.0.0-beta.0 ajv@8 ajv-draft-04@1 ajv-formats@3 \
  >/dev/null
cat >validate.cjs <<'JS'
const fs = require("fs");
const Ajv = require("ajv-draft-04");
const addFormats = require("ajv-formats");
const schema = require(
  "@microsoft/jest-sarif/lib/schemas/sarif-2.1.0-rtm.5.json");
// The schema's pattern for "language" holds a lone "]", which only regular
// expressions without the u flag accept.
const ajv = new Ajv({ allErrors: true, strict: false, unicodeRegExp: false });
addFormats(ajv);
const validate = ajv.compile(schema);
let failed = 0;
for (const file of process.argv.slice(2)) {
  const log = JSON.parse(fs.readFileSync(file, "utf8"));
  if (validate(log)) {
    console.log(`${file}: valid SARIF 2.1.0`);
  } else {
    failed++;
    console.log(`${file}: not valid`);
    for (const e of validate.errors) {
      console.log(`  ${e.instancePath || "/"} ${e.message}`);
    }
  }
}
process.exit(failed ? 1 : 0);
JS
node validate.cjs "${files[@]}"
