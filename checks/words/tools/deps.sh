#!/usr/bin/env bash
# Installs the Debian packages that building and testing the check needs,
# and any named as arguments, when one is missing. As root it updates the
# package lists and installs them with apt-get, saying what it installs and
# how long that took; apt's own output is shown only when it fails. As
# another user it prints the one line to run as root and exits 2.
#   tools/deps.sh [PACKAGE…]
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libre2-dev libutf8proc-dev
          libgtest-dev "$@")

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "deps: dpkg-query or apt-get is not there: the scripts need Debian" \
    "(12 or later) to install these packages: ${packages[*]}" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null |
      grep -q ' ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing Debian packages: ${missing[*]}" >&2
  echo "deps: run this line as root, then run this command again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends" \
    "${missing[*]}" >&2
  exit 2
fi

log=$(mktemp "${TMPDIR:-/tmp}/words-deps.XXXXXX.log")
start=$SECONDS
# Runs apt-get with its output in the log; when it fails, shows the end of
# the log and where the rest is, and exits with apt-get's status.
aptGet() {
  local status=0
  DEBIAN_FRONTEND=noninteractive apt-get -q -o Dpkg::Use-Pty=0 "$@" \
    >>"$log" 2>&1 </dev/null || status=$?
  [ "$status" -eq 0 ] && return 0
  echo "deps: apt-get $1 failed with status $status after" \
    "$((SECONDS - start)) s; its last lines:" >&2
  tail -n 40 "$log" | sed 's/^/  /' >&2
  echo "deps: the whole output of apt-get is in $log" >&2
  exit "$status"
}
echo "deps: installing ${missing[*]}" >&2
aptGet update
aptGet install -y --no-install-recommends "${missing[@]}"
rm -f "$log"
echo "deps: installed ${#missing[@]} package(s) in $((SECONDS - start)) s" >&2
