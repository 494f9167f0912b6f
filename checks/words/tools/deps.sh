#!/usr/bin/env bash
# Installs the Debian packages that building and testing the check needs,
# when any is missing. As root it runs apt-get; as another user it prints
# the exact command to run and fails.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libre2-dev libutf8proc-dev
          libgtest-dev "$@")
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 2
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
