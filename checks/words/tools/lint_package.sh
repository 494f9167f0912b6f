#!/usr/bin/env bash
# Builds the Debian package with tools/package.sh and checks it with
# lintian, which it installs when missing. Fails on any error or warning;
# info tags are shown and do not fail. As root, lintian runs as nobody
# (uid 65534), since it unpacks what it checks and should not do that as
# root. Extra arguments go to cmake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" lintian
deb=$("$here/tools/package.sh" "$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/words-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$deb" "$work/"
chmod -R a+rX "$work"
lint=(lintian --fail-on error,warning --info --display-info
      "$work/$(basename "$deb")")
if [ "$(id -u)" -eq 0 ]; then
  lint=(setpriv --reuid=65534 --regid=65534 --clear-groups
        env HOME="$work" "${lint[@]}")
fi
echo "lint: lintian $(basename "$deb")" >&2
status=0
"${lint[@]}" || status=$?
if [ "$status" -ne 0 ]; then
  echo "lint: lintian found errors or warnings in $deb (status $status)" >&2
  exit 1
fi
echo "lint: $deb: no error and no warning" >&2
