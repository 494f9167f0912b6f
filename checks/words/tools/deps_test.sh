#!/usr/bin/env bash
# Tests tools/deps.sh with stand-ins for dpkg-query and apt-get first on
# PATH: what it prints and what it runs when packages are missing, for root
# and for another user (uid 65534 through setpriv when the test runs as
# root; the test's own user otherwise). The line printed for another user is
# then run, exactly as printed, and must update the package lists and
# install the missing packages. Rows for root are skipped when the test does
# not run as root. Prints a line per row; exits 1 when a row fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/words-deps-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir -m 755 "$tmp/bin"
mkdir -m 1777 "$tmp/run"

# dpkg-query -W -f='${Status}' PACKAGE: installed iff named in
# FAKE_INSTALLED.
cat >"$tmp/bin/dpkg-query" <<'EOF'
#!/bin/sh
for p; do :; done
case " $FAKE_INSTALLED " in
  *" $p "*) printf 'install ok installed' ;;
  *) echo "dpkg-query: no packages found matching $p" >&2; exit 1 ;;
esac
EOF
# Logs each call's arguments, chatters on both streams as apt-get does, and
# fails the subcommand named by FAKE_APT_FAIL.
cat >"$tmp/bin/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$FAKE_APT_LOG"
echo "Reading package lists..."
echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
case " $* " in *" $FAKE_APT_FAIL "*)
  echo "E: Unable to locate package cmake" >&2; exit 100 ;;
esac
exit 0
EOF
chmod 755 "$tmp/bin/dpkg-query" "$tmp/bin/apt-get"
# A copy, so that uid 65534 can read it wherever the clone is.
install -m 644 "$here/tools/deps.sh" "$tmp/deps.sh"

base=(g++ cmake ninja-build pkg-config libre2-dev libutf8proc-dev libgtest-dev)
if [ "$(id -u)" -eq 0 ]; then
  asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  asUser=()
fi

failed=0
# Compares the text $3 that row $1 got for $2 with the text $4 it wants.
same() {
  [ "$3" = "$4" ] && return 0
  failed=1
  printf 'deps_test: %s: FAILED: %s differs\n  want:\n%s\n  got:\n%s\n' \
    "$1" "$2" "$(sed 's/^/    /' <<<"$4")" "$(sed 's/^/    /' <<<"$3")"
  return 1
}

# row NAME WHO INSTALLED FAIL STATUS ERR APT [PACKAGE…]
# Runs deps.sh as WHO (root or user) with INSTALLED (blank-separated) the
# packages that are there and apt-get failing at FAIL (update, install or
# nothing), and compares its status, its standard error (seconds shown as N,
# its log file's name as LOG) and the apt-get calls it made, one a line.
# Standard output must stay empty.
row() {
  local name=$1 who=$2 installed=$3 fail=$4 status=$5 err=$6 apt=$7
  shift 7
  local -a prefix=()
  if [ "$who" = root ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "deps_test: $name: skipped (needs root)"
      return
    fi
  else
    prefix=("${asUser[@]}")
  fi
  rm -f "$tmp/run/"*
  local got=0 ok=1
  "${prefix[@]}" env PATH="$tmp/bin:$PATH" TMPDIR="$tmp/run" \
    FAKE_INSTALLED="$installed" FAKE_APT_FAIL="$fail" \
    FAKE_APT_LOG="$tmp/run/apt" bash "$tmp/deps.sh" "$@" \
    >"$tmp/run/out" 2>"$tmp/run/err" || got=$?
  same "$name" status "$got" "$status" || ok=0
  same "$name" "standard output" "$(cat "$tmp/run/out")" "" || ok=0
  same "$name" "standard error" "$(sed -E \
    -e 's/[0-9]+ s\b/N s/g' -e 's#[^ ]*/words-deps\.[^ ]*\.log#LOG#' \
    "$tmp/run/err")" "$err" || ok=0
  same "$name" "apt-get calls" "$(cat "$tmp/run/apt" 2>/dev/null)" "$apt" ||
    ok=0
  if [ "$fail" != "" ] && [ -z "$(ls "$tmp/run/"words-deps.*.log 2>/dev/null)" ]; then
    failed=1 ok=0
    echo "deps_test: $name: FAILED: apt-get's log was not kept"
  fi
  [ "$ok" = 1 ] && echo "deps_test: $name: ok"
  return 0
}

# The line that deps.sh printed for another user in the last row, run as
# printed: it must update the lists, then install what was missing.
printedLine() {
  local name=$1 want=$2 line got=0
  line=$(grep '^  apt-get ' "$tmp/run/err" || true)
  rm -f "$tmp/run/apt"
  env PATH="$tmp/bin:$PATH" FAKE_APT_LOG="$tmp/run/apt" FAKE_APT_FAIL= \
    bash -c "$line" >/dev/null 2>&1 || got=$?
  if same "$name" status "$got" 0 &&
     same "$name" "apt-get calls" "$(cat "$tmp/run/apt" 2>/dev/null)" "$want"; then
    echo "deps_test: $name: ok"
  fi
}

row "another user, all there" user "${base[*]}" "" 0 "" ""
row "another user, three missing" user "g++ pkg-config libre2-dev libgtest-dev" \
  "" 2 "deps: missing Debian packages: cmake ninja-build libutf8proc-dev
deps: run this line as root, then run this command again:
  apt-get update && apt-get install -y --no-install-recommends cmake ninja-build libutf8proc-dev" ""
printedLine "the printed line, run as printed" "update
install -y --no-install-recommends cmake ninja-build libutf8proc-dev"
row "another user, an extra package missing" user "${base[*]}" "" 2 \
  "deps: missing Debian packages: lintian
deps: run this line as root, then run this command again:
  apt-get update && apt-get install -y --no-install-recommends lintian" "" \
  lintian
row "root, all there" root "${base[*]}" "" 0 "" ""
row "root, two missing" root "g++ cmake ninja-build pkg-config libre2-dev" "" 0 \
  "deps: installing libutf8proc-dev libgtest-dev
deps: installed 2 package(s) in N s" \
  "-q -o Dpkg::Use-Pty=0 update
-q -o Dpkg::Use-Pty=0 install -y --no-install-recommends libutf8proc-dev libgtest-dev"
row "root, the install fails" root "${base[*]}" install 100 \
  "deps: installing time
deps: apt-get install failed with status 100 after N s; its last lines:
  Reading package lists...
  debconf: delaying package configuration, since apt-utils is not installed
  Reading package lists...
  debconf: delaying package configuration, since apt-utils is not installed
  E: Unable to locate package cmake
deps: the whole output of apt-get is in LOG" \
  "-q -o Dpkg::Use-Pty=0 update
-q -o Dpkg::Use-Pty=0 install -y --no-install-recommends time" time
row "root, the update fails" root "${base[*]}" update 100 \
  "deps: installing time
deps: apt-get update failed with status 100 after N s; its last lines:
  Reading package lists...
  debconf: delaying package configuration, since apt-utils is not installed
  E: Unable to locate package cmake
deps: the whole output of apt-get is in LOG" \
  "-q -o Dpkg::Use-Pty=0 update" time
exit "$failed"
