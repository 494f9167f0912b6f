#!/usr/bin/env bash
# Stress runs of the whole `words` command over catalogues built to hurt: a
# 200 MB Go file and a 200 MB script, a single 100 MB line, module.json
# nested 10000 and a million deep, of 20 MB of zeros or with 40 000
# descriptions that stand nowhere as the writer writes them, 100 000 files
# in one directory, trees 1000 levels deep and deeper than a path can name,
# symbolic-link loops, binary files and devices under selected names, files
# that vanish between the listing and the reading, files and directories
# that may not be read (as an unprivileged user), and standard output that
# cannot be written. Each case checks the status, the whole output (the finding lines,
# the summary or the one fault line) and that the run ends within its time
# and memory. Inputs are made in a temporary directory that is removed at
# the end. Not part of the unit tests: it takes about a minute, 750 MB of
# memory and 400 MB of disk.
#   tools/stress.sh [CASE…]     (all cases by default; see `cases` below)
# BUILD_DIR (default checks/words/build) says where the command is built.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/tools/deps.sh" time
"$here/tools/build.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/words-stress.XXXXXX")
cleanup() {
  chmod -R u+rwx "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# The unprivileged cases run as nobody: every directory on the way to the
# catalogues, the command and the measurements, must be open to it.
chmod 755 "$tmp"
mkdir -m 1777 "$tmp/io"
cp "$build/words" "$tmp/words"
words=$tmp/words

dash=$'\u2014'
summaryWords="words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) $dash say it in the glossary's word"
failed=0

# Makes a catalogue at $1 with sound lists and an empty modules/.
catalogue() {
  rm -rf "$1"
  mkdir -p "$1/modules"
  printf '# retired\ncontrol plane\nflavor\n' >"$1/retired-words"
  printf 'trel-controller push\ntrel-controller module \u2026\n' \
    >"$1/retired-lines"
}

# The clean-run summary for $1 strings of $2 files.
clean() {
  echo "words: 2 retired words and 2 daemons' lines, none in the $1 strings of $2 files"
}

# The finding of "control plane" in file $1 on line $2 with excerpt $3.
finding() {
  echo "$1:$2: \"control plane\" is retired $dash in \"$3\""
}

# expect NAME STATUS SECONDS MEGABYTES ROOT OUT ERR [PREFIX…]
# Runs the command over ROOT (behind PREFIX, such as setpriv) and checks its
# status, that it ended within SECONDS and MEGABYTES of resident memory, and
# its standard output and error: each is the exact text given, or, when the
# text begins with "~", one line that matches the rest as an extended regular
# expression. The text of a stream is given without its final line break.
expect() {
  local name=$1 want=$2 seconds=$3 megabytes=$4 root=$5 out=$6 err=$7
  shift 7
  local status=0
  rm -f "$tmp/io/time"
  "$@" /usr/bin/time -f '%e %M' -o "$tmp/io/time" \
    timeout -k 5 "$seconds" "$words" "$root" \
    >"$tmp/io/out" 2>"$tmp/io/err" || status=$?
  report "$name" "$want" "$status" "$seconds" "$megabytes" "$out" "$err"
}

# report NAME STATUS GOT SECONDS MEGABYTES OUT ERR: checks what a run left
# in $tmp/io.
report() {
  local name=$1 want=$2 status=$3 seconds=$4 megabytes=$5 out=$6 err=$7
  local elapsed kb problems=()
  read -r elapsed kb < <(tail -n 1 "$tmp/io/time")
  [ "$status" = "$want" ] || problems+=("status $status, want $want")
  awk -v e="$elapsed" -v s="$seconds" 'BEGIN { exit !(e <= s) }' ||
    problems+=("took ${elapsed} s, limit $seconds s")
  [ $((kb / 1024)) -le "$megabytes" ] ||
    problems+=("took $((kb / 1024)) MB, limit $megabytes MB")
  stream "$tmp/io/out" "$out" || problems+=("standard output differs")
  stream "$tmp/io/err" "$err" || problems+=("standard error differs")
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'stress: %-40s ok: status %s, %5.1f s, %5d MB\n' "$name" \
      "$status" "$elapsed" $((kb / 1024))
    return
  fi
  failed=1
  printf 'stress: %-40s FAILED: %s\n' "$name" "$(IFS=';'; echo "${problems[*]}")"
  echo "  standard output (first 5 lines):"
  head -n 5 "$tmp/io/out" | cut -c 1-300 | sed 's/^/    /'
  echo "  standard error (first 5 lines):"
  head -n 5 "$tmp/io/err" | cut -c 1-300 | sed 's/^/    /'
}

# stream FILE WANT: whether FILE holds WANT (see expect).
stream() {
  local file=$1 want=$2
  if [ "${want:0:1}" = "~" ]; then
    [ "$(wc -l <"$file")" -eq 1 ] && grep -Eqx -- "${want:1}" "$file"
  elif [ -z "$want" ]; then
    [ ! -s "$file" ]
  else
    cmp -s "$file" <(printf '%s\n' "$want")
  fi
}

# $2 copies of the line $1. (yes ends on a broken pipe; head must not fail.)
lines() {
  yes "$1" | head -n "$2" || {
    local s=("${PIPESTATUS[@]}")
    [ "${s[1]}" = 0 ]
  }
}

# N copies of the 44 bytes "the quick brown fox jumps over the lazy dog ".
filler() {
  lines 'the quick brown fox jumps over the lazy dog' "$1" | tr '\n' ' '
}
# The excerpt of "control plane" between two fillers, as the finding shows it.
fillerExcerpt="g the quick brown fox jumps over the lazy dog the control plane the quick brown fox jumps over the lazy dog the q"

case_go200() {
  local root=$tmp/go200 n=3883614  # lines of 54 bytes: 200 MB
  catalogue "$root"
  mkdir -p "$root/modules/big"
  {
    echo 'package big'
    lines 'var s = "the module says hello to a site" + " and more"' $n
    echo 'var last = "the control plane"'
  } >"$root/modules/big/big.go"
  expect "a 200 MB Go file" 1 60 1536 "$root" \
    "$(finding modules/big/big.go $((n + 2)) "the control plane")
$summaryWords" ""
  rm -rf "$root"
}

case_js200() {
  local root=$tmp/js200 n=3532045  # lines of 59 bytes: 200 MB
  catalogue "$root"
  mkdir -p "$root/modules/big"
  {
    lines "const s = 'the module says hello to a site' + \`and \${x} more\`;" $n
    echo "const last = 'the control plane';"
  } >"$root/modules/big/big.js"
  expect "a 200 MB script" 1 60 1536 "$root" \
    "$(finding modules/big/big.js $((n + 1)) "the control plane")
$summaryWords" ""
  rm -rf "$root"
}

case_line100() {
  local root=$tmp/line100 n=1191563  # two fillers of 50 MB
  catalogue "$root"
  mkdir -p "$root/modules/line"
  {
    printf "const s = '"
    filler $n
    printf 'the control plane '
    filler $n
    printf "';\n"
  } >"$root/modules/line/line.js"
  expect "a single 100 MB line in a script" 1 30 512 "$root" \
    "$(finding modules/line/line.js 1 "$fillerExcerpt")
$summaryWords" ""
  rm "$root/modules/line/line.js"
  {
    printf 'package line\nvar s = "'
    filler $n
    printf 'the control plane '
    filler $n
    printf '"\n'
  } >"$root/modules/line/line.go"
  expect "a single 100 MB line in a Go file" 1 30 512 "$root" \
    "$(finding modules/line/line.go 2 "$fillerExcerpt")
$summaryWords" ""
  rm -rf "$root"
}

# N copies of the byte $2.
bytes() { head -c "$1" /dev/zero | tr '\0' "$2"; }

case_deepJson() {
  local root=$tmp/deepjson
  catalogue "$root"
  mkdir -p "$root/modules/deep"
  {
    printf '{"description": '
    bytes 9999 '['
    printf '"the control plane"'
    bytes 9999 ']'
    printf '}\n'
  } >"$root/modules/deep/module.json"
  expect "module.json nested 10000 deep" 1 10 256 "$root" \
    "$(finding modules/deep/module.json 1 "the control plane")
$summaryWords" ""
  {
    bytes 1000000 '['
    bytes 1000000 ']'
  } >"$root/modules/deep/module.json"
  expect "module.json nested a million deep" 2 10 256 "$root" "" \
    "words: modules/deep/module.json: nesting deeper than 10000 levels at line 1, byte 10001"
  lines '{"a":' 100000 | tr -d '\n' >"$root/modules/deep/module.json"
  expect "objects nested 100000 deep, never closed" 2 10 256 "$root" "" \
    "words: modules/deep/module.json: nesting deeper than 10000 levels at line 1, byte 50001"
  rm -rf "$root"
}

# A module.json of nothing but zeros in one array: the reader keeps nothing
# of values that hold no description, however many there are.
case_zeros() {
  local root=$tmp/zeros
  catalogue "$root"
  mkdir -p "$root/modules/z"
  {
    printf '['
    lines '0' 10000000 | tr '\n' ','
    printf '0]\n'
  } >"$root/modules/z/module.json"
  expect "20 MB of JSON zeros" 0 10 512 "$root" "$(clean 0 1)" ""
  rm -rf "$root"
}

case_descriptions() {
  local root=$tmp/descriptions i
  catalogue "$root"
  mkdir -p "$root/modules/d"
  {
    printf '{"commands": [\n'
    for i in $(seq 39999); do
      printf '  {"name": "c%d", "description": "Caf\\u00e9 %d shows how far the site has caught up so far."},\n' "$i" "$i"
    done
    printf '  {"name": "last", "description": "the end"}\n]}\n'
  } >"$root/modules/d/module.json"
  expect "module.json with 40 000 descriptions" 0 10 256 "$root" \
    "$(clean 40000 1)" ""
  rm -rf "$root"
}

case_manyFiles() {
  local root=$tmp/many
  catalogue "$root"
  mkdir -p "$root/modules/many"
  (
    cd "$root/modules/many"
    for i in $(seq 100000); do
      echo "export const s = 'file $i';" >"f$i.js"
    done
  )
  expect "100 000 files in one directory" 0 30 256 "$root" \
    "$(clean 100000 100000)" ""
  rm -rf "$root"
}

case_deepTree() {
  local root=$tmp/tree p=modules
  catalogue "$root"
  for _ in $(seq 1000); do p=$p/d; done
  mkdir -p "$root/$p"
  echo 'var s = "the control plane"' >"$root/$p/x.go"
  expect "a tree 1000 levels deep" 1 30 256 "$root" \
    "$(finding "$p/x.go" 1 "the control plane")
$summaryWords" ""
  # Deeper than a path of the system can name: the walk says so.
  for _ in $(seq 1100); do p=$p/d; done
  mkdir -p "$root/$p"
  expect "a tree deeper than a path can name" 2 30 256 "$root" "" \
    "~words: open $root/modules(/d)+: file name too long"
  rm -rf "$root"
}

case_links() {
  local root=$tmp/links
  catalogue "$root"
  mkdir -p "$root/modules/loop"
  echo "'a'" >"$root/modules/loop/a.js"
  ln -s .. "$root/modules/loop/up"
  ln -s . "$root/modules/loop/self"
  ln -s ../loop "$root/modules/loop/again.d"
  expect "directory links in a loop are not walked" 0 10 256 "$root" \
    "$(clean 1 1)" ""
  ln -s y.go "$root/modules/loop/x.go"
  ln -s x.go "$root/modules/loop/y.go"
  expect "file links in a loop under selected names" 2 10 256 "$root" "" \
    "words: modules/loop/x.go: open $root/modules/loop/x.go: too many levels of symbolic links"
  rm -rf "$root"
}

case_binary() {
  local root=$tmp/binary
  catalogue "$root"
  mkdir -p "$root/modules/bin"
  head -c 10000000 /dev/urandom >"$root/modules/bin/random.js"
  expect "10 MB of random bytes in a script" 0 30 512 "$root" \
    "~words: 2 retired words and 2 daemons' lines, none in the [0-9]+ strings of 1 files" ""
  mv "$root/modules/bin/random.js" "$root/modules/bin/random.go"
  expect "10 MB of random bytes in a Go file" 2 30 512 "$root" "" \
    "~words: modules/bin/random.go: modules/bin/random.go:[0-9]+:[0-9]+: .+"
  mv "$root/modules/bin/random.go" "$root/modules/bin/module.json"
  expect "10 MB of random bytes in a module.json" 2 30 512 "$root" "" \
    "~words: modules/bin/module.json: .+ at line [0-9]+, byte [0-9]+"
  # One literal of 100 MB of bytes that are not UTF-8: the expressions read
  # a repaired copy, whose offsets must not cost memory per byte.
  {
    printf "'"
    bytes 100000000 '\377'
    printf " the control plane'"
  } >"$root/modules/bin/invalid.js"
  rm "$root/modules/bin/module.json"
  expect "a 100 MB literal of invalid UTF-8 in a script" 1 30 768 "$root" \
    "$(finding modules/bin/invalid.js 1 "$(printf '\\xff%.0s' {1..45}) the control plane")
$summaryWords" ""
  rm "$root/modules/bin/invalid.js"
  head -c 200000000 /dev/zero >"$root/modules/bin/zero.go"
  expect "200 MB of NUL bytes in a Go file" 2 120 384 "$root" "" \
    "words: modules/bin/zero.go: modules/bin/zero.go:1:200000000: illegal character U+0000"
  mv "$root/modules/bin/zero.go" "$root/modules/bin/zero.js"
  expect "200 MB of NUL bytes in a script" 0 30 384 "$root" "$(clean 0 1)" ""
  mv "$root/modules/bin/zero.js" "$root/modules/bin/module.json"
  expect "200 MB of NUL bytes in a module.json" 2 30 384 "$root" "" \
    "words: modules/bin/module.json: invalid byte 0x00 where a value should begin at line 1, byte 1"
  rm -rf "$root"
}

# Devices under selected names, which a symbolic link in a catalogue can
# name: they might never end, and are not read.
case_special() {
  local root=$tmp/special
  catalogue "$root"
  mkdir -p "$root/modules/s"
  ln -s /dev/zero "$root/modules/s/zero.js"
  expect "a script linked to /dev/zero" 2 10 256 "$root" "" \
    "words: modules/s/zero.js: read $root/modules/s/zero.js: is a device"
  rm "$root/modules/s/zero.js"
  ln -s /dev/urandom "$root/modules/s/module.json"
  expect "a module.json linked to /dev/urandom" 2 10 256 "$root" "" \
    "words: modules/s/module.json: read $root/modules/s/module.json: is a device"
  rm "$root/modules/s/module.json"
  ln -sf /dev/zero "$root/retired-words"
  expect "retired-words linked to /dev/zero" 2 10 256 "$root" "" \
    "words: read $root/retired-words: is a device"
  rm -rf "$root"
}

# A file or directory that vanishes between the listing of its directory
# and its reading cannot be staged by timing alone, so a preloaded library
# (tools/vanish.c) removes the path named by WORDS_STRESS_VANISH when the
# command opens it, right before the real open.
vanishLib() {
  cc -shared -fPIC -O2 -o "$tmp/vanish.so" "$here/tools/vanish.c" -ldl
}

case_vanish() {
  local root=$tmp/vanish
  vanishLib
  catalogue "$root"
  mkdir -p "$root/modules/v/gone.d"
  echo '"a"' >"$root/modules/v/a.go"
  echo '"b"' >"$root/modules/v/gone.go"
  expect "a file deleted after the listing" 2 10 256 "$root" "" \
    "words: modules/v/gone.go: open $root/modules/v/gone.go: no such file or directory" \
    env LD_PRELOAD="$tmp/vanish.so" WORDS_STRESS_VANISH="$root/modules/v/gone.go"
  echo '"b"' >"$root/modules/v/gone.go"
  expect "a directory deleted after the listing" 2 10 256 "$root" "" \
    "words: open $root/modules/v/gone.d: no such file or directory" \
    env LD_PRELOAD="$tmp/vanish.so" WORDS_STRESS_VANISH="$root/modules/v/gone.d"
  rm -rf "$root"
}

case_unreadable() {
  local root=$tmp/perm
  local -a nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  catalogue "$root"
  chmod -R a+rX "$root"
  mkdir -p "$root/modules/a"
  echo '"a"' >"$root/modules/a/a.go"
  echo '"secret"' >"$root/modules/a/secret.go"
  chmod -R a+rX "$root/modules"
  chmod 000 "$root/modules/a/secret.go"
  expect "a file that may not be read" 2 10 256 "$root" "" \
    "words: modules/a/secret.go: open $root/modules/a/secret.go: permission denied" \
    "${nobody[@]}"
  rm "$root/modules/a/secret.go"
  mkdir -p "$root/modules/a/closed"
  echo '"closed"' >"$root/modules/a/closed/c.go"
  chmod 000 "$root/modules/a/closed"
  expect "a directory that may not be read" 2 10 256 "$root" "" \
    "words: open $root/modules/a/closed: permission denied" "${nobody[@]}"
  chmod 333 "$root/modules/a/closed"
  expect "a directory that may be searched, not listed" 2 10 256 "$root" "" \
    "words: open $root/modules/a/closed: permission denied" "${nobody[@]}"
  chmod 444 "$root/modules/a/closed"
  expect "a directory that may be listed, not searched" 2 10 256 "$root" "" \
    "words: modules/a/closed/c.go: open $root/modules/a/closed/c.go: permission denied" \
    "${nobody[@]}"
  chmod 755 "$root/modules/a/closed"
  chmod 000 "$root/retired-words"
  expect "a list that may not be read" 2 10 256 "$root" "" \
    "words: open $root/retired-words: permission denied" "${nobody[@]}"
  chmod 644 "$root/retired-words"
  expect "all readable again" 0 10 256 "$root" "$(clean 2 2)" "" "${nobody[@]}"
  rm -rf "$root"
}

# Writes that fail must not end the process before its status: standard
# output on a full disk, closed, or a pipe that nobody reads.
case_output() {
  local root=$tmp/output status
  catalogue "$root"
  echo "'the control plane'" >"$root/modules/a.js"
  status=0
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    >/dev/full 2>"$tmp/io/err" || status=$?
  : >"$tmp/io/out"
  report "standard output on a full disk" 1 "$status" 10 256 "" ""
  status=0
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    >&- 2>"$tmp/io/err" || status=$?
  report "standard output closed" 1 "$status" 10 256 "" ""
  set +e
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    2>"$tmp/io/err" | (exec 0<&-)
  status=${PIPESTATUS[0]}
  set -e
  report "standard output a pipe that nobody reads" 1 "$status" 10 256 "" ""
  rm "$root/retired-lines"
  rm "$root/modules/a.js"
  status=0
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    >"$tmp/io/out" 2>/dev/full || status=$?
  : >"$tmp/io/err"
  report "standard error on a full disk" 2 "$status" 10 256 "" ""
  rm -rf "$root"
}

cases=(go200 js200 line100 deepJson zeros descriptions manyFiles deepTree links
       binary special vanish unreadable output)
[ $# -gt 0 ] && cases=("$@")
for c in "${cases[@]}"; do
  "case_$c"
done
exit "$failed"
