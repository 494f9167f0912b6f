#!/usr/bin/env bash
# Tests how tools/validate_sarif.sh fails, without the real npm registry:
# with a registry on the loopback that refuses connections, and with a
# stand-in registry (a small node server) that answers npm's ping but has
# no packages. Each time the script must exit 1 and show what npm said
# under a line that names the failed step. Exits 77 (skipped) without node
# and npm, 1 when a row fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "validate_sarif_test: skipped: $tool is not installed"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/words-sarif-test.XXXXXX")
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# npm's cache and settings of this test alone, so that nothing comes from
# an earlier install.
export npm_config_cache="$tmp/cache" npm_config_userconfig="$tmp/npmrc"
: >"$tmp/npmrc"

# A port on the loopback where nothing listens: one the system hands out,
# closed again.
closed=$(node -e '
  const s = require("net").createServer();
  s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });')

# A registry that answers the ping and knows no package.
node -e '
  const http = require("http");
  const s = http.createServer((req, res) => {
    const ping = req.url.startsWith("/-/ping");
    res.writeHead(ping ? 200 : 404, {"content-type": "application/json"});
    res.end(ping ? "{}" : "{\"error\":\"Not found\"}");
  });
  s.listen(0, "127.0.0.1", () => console.log(s.address().port));' \
  >"$tmp/port" &
server=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
empty=$(cat "$tmp/port")

failed=0
# row NAME REGISTRY FIRST-LINE PATTERN: runs the script against REGISTRY and
# wants status 1, FIRST-LINE as the first line of standard error and a line
# that matches the extended regular expression PATTERN (what npm said).
row() {
  local name=$1 registry=$2 first=$3 pattern=$4 status=0 problems=()
  npm_config_registry=$registry bash "$here/tools/validate_sarif.sh" \
    >"$tmp/out" 2>"$tmp/err" || status=$?
  [ "$status" = 1 ] || problems+=("status $status, want 1")
  [ "$(head -n 1 "$tmp/err")" = "$first" ] ||
    problems+=("first line of standard error is not: $first")
  grep -Eq "$pattern" "$tmp/err" || problems+=("no line matches $pattern")
  [ ! -s "$tmp/out" ] || problems+=("standard output is not empty")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "validate_sarif_test: $name: ok"
    return
  fi
  failed=1
  echo "validate_sarif_test: $name: FAILED: $(IFS=';'; echo "${problems[*]}")"
  sed 's/^/    /' "$tmp/err"
}

row "a registry that refuses connections" "http://127.0.0.1:$closed/" \
  "validate_sarif: the npm registry http://127.0.0.1:$closed/ cannot be reached; npm said:" \
  "^  npm error .*ECONNREFUSED"
row "a registry without the packages" "http://127.0.0.1:$empty/" \
  "validate_sarif: npm install of the schema and the validator failed; npm said:" \
  "^  npm error (code E404|404)"
exit "$failed"
