#!/usr/bin/env bash
# Builds the Debian package of `words` and the catalogue's test program:
# installs what is missing (the build's packages, and dpkg-dev and file, with
# which cpack finds the package's dependencies), builds with the hardening
# flags (-DWORDS_HARDEN=ON) into BUILD_DIR (default checks/words/build-package)
# and runs cpack. Prints the package's path on standard output; what it does
# goes to standard error. Extra arguments go to cmake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-package}
"$here/tools/deps.sh" dpkg-dev file
BUILD_DIR="$build" "$here/tools/build.sh" -DWORDS_HARDEN=ON "$@"

echo "package: making the Debian package (cpack)" >&2
log="$build/cpack.log"
if ! (cd "$build" && cpack) >"$log" 2>&1; then
  cat "$log" >&2
  echo "package: cpack failed; its log is $log" >&2
  exit 1
fi
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$log")
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  cat "$log" >&2
  echo "package: cpack named no package; its log is $log" >&2
  exit 1
fi
echo "$deb"
