#!/usr/bin/env bash
# Builds a catalogue of real code for the benchmark of the words check at
# DIR: the Go sources of a pinned set of Debian's golang-*-dev packages and
# a pinned set of large npm packages, one module each (a few of their large
# scripts also minified into one-line bundles), with a module.json
# made of the package's own description, and word lists drawn from the
# catalogue's own strings (real_catalogue.py and real_words.py do the
# copying and the lists). Nothing of it belongs in the repository: the
# catalogue is made anew from the registries on each machine. A stamp makes
# a second run with the same recipe a no-op; timing is left to
# run_bench.sh --catalogue DIR.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: real_catalogue.sh DIR
Builds (or, when DIR is up to date, leaves alone) a catalogue of real code:
  DIR/modules/<package>/...   the packages' files in their own layout
  DIR/retired-words           500 entries that occur in the strings
  DIR/retired-words.500       the same list, to put back after another
  DIR/retired-words.10        10 entries that occur in the strings
  DIR/retired-words.none      500 entries that occur nowhere
  DIR/retired-lines           100 daemons' lines that occur nowhere
  DIR/bench-manifest.json     sources, versions, bytes and files
Debian packages are installed with apt-get as root when missing; npm
packages go to DIR/.real/npm. Which files the check reads, the words
command says (WORDS, default checks/words/build/words: build it first).
Progress goes to standard error.
EOF
}

# The Debian packages whose Go sources (below /usr/share/gocode/src) become
# modules, at the versions of Debian 12. When a pinned version is no longer
# served, the candidate version is taken with a warning; the manifest
# records the versions that were copied.
debs=(
  golang-github-aws-aws-sdk-go-dev=1.44.133-1
  golang-google-genproto-dev=0.0~git20200413.b5235f6-3
  golang-golang-x-text-dev=0.7.0-1
  golang-github-gogo-protobuf-dev=1.3.2-3
  golang-github-snapcore-snapd-dev=2.57.6-1+deb12u1
  golang-gvisor-gvisor-dev=0.0~20221219.0-2
  golang-mongodb-mongo-driver-dev=1.8.4+ds1-3
  golang-github-syncthing-syncthing-dev=1.19.2~ds1-1
  golang-google-cloud-dev=0.56.0-3
  golang-github-rclone-rclone-dev=1.60.1+dfsg-2
  golang-github-influxdb-influxdb-dev=1.6.7~rc0-1
  golang-github-vmware-govmomi-dev=0.24.2-3
  golang-github-docker-docker-dev=20.10.24+dfsg1-1+deb12u1
  golang-golang-x-tools-dev=1:0.5.0+ds-1
  golang-golang-x-sys-dev=0.3.0-1
  golang-github-gophercloud-gophercloud-dev=0.12.0-1
  golang-gocloud-dev=0.23.0-1
  golang-etcd-server-dev=3.4.23-4
  golang-github-nats-io-nats-server-dev=2.9.10-1
  golang-github-prometheus-alertmanager-dev=0.25.0-1
  golang-github-alecthomas-chroma-v2-dev=2.5.0-1
  golang-google-protobuf-dev=1.28.1-3
  golang-github-victoriametrics-victoriametrics-dev=1.79.5+ds1-2
  golang-golang-x-net-dev=1:0.7.0+dfsg-1
  golang-github-containerd-containerd-dev=1.6.20~ds1-1+deb12u3
  golang-github-gopacket-gopacket-dev=1.0.0-1
  golang-github-evanw-esbuild-dev=0.17.0-1
  golang-github-crowdsecurity-crowdsec-dev=1.4.6-6~deb12u1
  golang-github-osrg-gobgp-dev=3.10.0-1
  golang-github-chromedp-cdproto-dev=0.0~git20230109.6b041c6-1
  golang-golang-x-crypto-dev=1:0.4.0-1
  golang-github-go-git-go-git-dev=5.4.2-3
  golang-google-grpc-dev=1.33.3-2
  golang-github-containers-common-dev=0.50.1+ds1-4
  golang-github-containers-image-dev=5.23.1-4
  golang-github-cilium-ebpf-dev=0.9.1-1
  golang-github-xanzy-go-gitlab-dev=0.73.1-2
  golang-github-hashicorp-hcl-v2-dev=2.14.1-2
  golang-github-google-go-github-dev=48.1.0-2
  golang-github-minio-minio-go-v7-dev=7.0.46-1
  golang-github-containers-buildah-dev=1.28.2+ds1-3+deb12u1
  golang-github-opencontainers-runc-dev=1.1.5+ds1-1+deb12u1
  golang-github-prometheus-client-golang-dev=1.14.0-3
  golang-github-dgraph-io-badger-dev=2.2007.2-3
  golang-github-gin-gonic-gin-dev=1.8.1-1
  golang-github-spf13-cobra-dev=1.6.1-1
  golang-github-hashicorp-raft-dev=1.1.2-1
)

# Debian packages that the catalogue needs, no module: the word list that
# keeps the retired words to words of the language, and esbuild, which
# minifies a few large scripts into one-line bundles.
tools=(wamerican=2020.12.07-2 esbuild=0.17.0-1+b2)
dictionary=/usr/share/dict/american-english

# The npm packages that become modules, pinned; what they depend on is
# installed beside them but is no module of the catalogue.
npms=(
  typescript@5.9.3
  monaco-editor@0.52.2
  aws-sdk@2.1693.0
  googleapis@148.0.0
  three@0.170.0
  pdfjs-dist@4.8.69
  echarts@5.5.1
  lodash@4.17.21
  rxjs@7.8.1
)

[ $# -eq 1 ] || { usage >&2; exit 2; }
case $1 in -h|--help) usage; exit 0 ;; esac
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
words_bin=${WORDS:-$here/../build/words}
if [ ! -x "$words_bin" ]; then
  echo "real_catalogue: no words command at $words_bin; build it with" \
       "checks/words/tools/build.sh or set WORDS" >&2
  exit 2
fi
say() { echo "real_catalogue: $*" >&2; }

# The recipe: the pins and the code that turns them into a catalogue. The
# same recipe makes the same catalogue, so a matching stamp ends the run.
recipe=$(cat "$here/real_catalogue.sh" "$here/real_catalogue.py" \
           "$here/real_words.py" | sha1sum | cut -c1-16)
stamp=$dir/.real/done
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] &&
   [ -d "$dir/modules" ] && [ -f "$dir/bench-manifest.json" ]; then
  say "$dir is up to date (recipe $recipe)"
  exit 0
fi
mkdir -p "$dir/.real"

# install_debs: installs each pinned package that is missing or at another
# version; as another user than root it prints the command and fails.
install_debs() {
  local want=() pin name version have
  for pin in "${debs[@]}" "${tools[@]}"; do
    name=${pin%%=*} version=${pin#*=}
    have=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
    [ "$have" = "install ok installed $version" ] || want+=("$pin")
  done
  if [ ${#want[@]} -eq 0 ]; then
    say "all $(( ${#debs[@]} + ${#tools[@]} )) Debian packages present"
    return
  fi
  if [ "$(id -u)" -ne 0 ]; then
    say "missing Debian packages; install them with:"
    echo "  sudo apt-get install -y --no-install-recommends ${want[*]}" >&2
    exit 2
  fi
  say "installing ${#want[@]} Debian packages with apt-get"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if ! apt-get install -y -qq --no-install-recommends "${want[@]}" >&2; then
    # A pinned version no longer served: take the candidate, say so.
    say "warning: pinned versions not all served; installing candidates"
    apt-get install -y -qq --no-install-recommends "${want[@]%%=*}" >&2
  fi
}

# install_npms: installs the pinned npm packages into DIR/.real/npm without
# running their scripts, unless the same pins are there already.
install_npms() {
  local scratch=$dir/.real/npm key
  key=$(printf '%s\n' "${npms[@]}" | sha1sum | cut -c1-16)
  if [ -f "$scratch/.pins" ] && [ "$(cat "$scratch/.pins")" = "$key" ]; then
    say "npm packages present in $scratch"
    return
  fi
  command -v npm >/dev/null || "$here/../tools/deps.sh" npm
  say "installing ${#npms[@]} npm packages into $scratch"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  echo '{"name": "real-catalogue-sources", "private": true}' \
    >"$scratch/package.json"
  (cd "$scratch" && npm install --no-save --ignore-scripts --no-audit \
     --no-fund --loglevel=error "${npms[@]}" >&2)
  echo "$key" >"$scratch/.pins"
}

install_debs
install_npms
args=()
for pin in "${debs[@]}"; do args+=(--deb "${pin%%=*}"); done
for pin in "${npms[@]}"; do args+=(--npm "$pin"); done
python3 "$here/real_catalogue.py" "${args[@]}" --npm-dir "$dir/.real/npm" \
  --words "$words_bin" --dictionary "$dictionary" "$dir"
echo "$recipe" >"$stamp"
say "done; $dir is stamped with recipe $recipe"
