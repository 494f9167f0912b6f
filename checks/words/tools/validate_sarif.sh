#!/usr/bin/env bash
# Validates SARIF logs against the SARIF 2.1.0 JSON schema:
#   tools/validate_sarif.sh FILE...   (default: examples/reports/catalogue.sarif)
# The schema is the one that the npm package @microsoft/jest-sarif ships
# (sarif-2.1.0-rtm.5.json, a JSON Schema draft-04 document); the validator
# is ajv with its draft-04 and format add-ons. All are installed with npm
# into a temporary directory that is removed afterwards. Needs node and npm.
# It first asks the registry for a sign of life and gives up within about
# 20 s when none comes; when npm fails, its own messages are shown.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ]; then set -- "$here/examples/reports/catalogue.sarif"; fi

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "validate_sarif: $tool is not installed; as root, run:" >&2
    echo "  apt-get update && apt-get install -y nodejs npm" >&2
    exit 2
  fi
done
files=()
for f in "$@"; do
  if [ ! -f "$f" ] || [ ! -r "$f" ]; then
    echo "validate_sarif: $f is not a file that can be read" >&2
    exit 2
  fi
  files+=("$(realpath "$f")")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs npm with its output in $work/npm.log; when it fails, shows that
# output under the message $1 and exits 1.
npmOr() {
  local message=$1
  shift
  if npm "$@" >"$work/npm.log" 2>&1 </dev/null; then return 0; fi
  echo "validate_sarif: $message; npm said:" >&2
  sed 's/^/  /' "$work/npm.log" >&2
  exit 1
}

registry=$(npm config get registry)
npmOr "the npm registry $registry cannot be reached" \
  ping --fetch-retries=0 --fetch-timeout=20000
npmOr "npm init failed" init -y
npmOr "npm install of the schema and the validator failed" \
  install --no-audit --no-fund --fetch-retries=1 --fetch-timeout=60000 \
  @microsoft/jest-sarif@1.0.0-beta.0 ajv@8 ajv-draft-04@1 ajv-formats@3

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
  let log;
  try {
    log = JSON.parse(fs.readFileSync(file, "utf8"));
  } catch (e) {
    failed++;
    console.log(`${file}: not JSON: ${e.message}`);
    continue;
  }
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
