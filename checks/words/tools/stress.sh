#!/usr/bin/env bash
# Stress runs of the whole `words` command over catalogues built to hurt: a
# 200 MB Go file and a 200 MB script, a single 100 MB line, module.json
# nested 10000 and a million deep, of 20 MB of zeros or with 40 000
# descriptions that stand nowhere as the writer writes them, 100 000 files
# in one directory, trees 1000 levels deep and deeper than a path can name,
# symbolic-link loops, binary files, pipes and devices under selected names,
# links that lead out of the catalogue, files larger than memory, too few
# descriptors, long lists and long entries, files that vanish between the
# listing and the reading, files and directories that may not be read (as an
# unprivileged user), standard output that cannot be written, and names,
# retired lines and line directives full of control characters. Each case
# checks the status, the whole output (the finding lines, the summary or the
# one fault line; for the controls, a property of every line) and that the
# run ends within its time and memory. Inputs are made in a temporary
# directory that is removed at the end. Not part of the unit tests: it takes
# a minute or two, 800 MB of memory and 400 MB of disk.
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

# Pipes and devices under selected names: they might never end, opening a
# device may do something, and opening a pipe waits for a writer; none is
# opened. A symbolic link to one outside the catalogue is refused as such.
case_special() {
  local root=$tmp/special
  catalogue "$root"
  mkdir -p "$root/modules/s"
  mkfifo "$root/modules/s/pipe.js"
  expect "a FIFO under a selected name" 2 10 256 "$root" "" \
    "words: modules/s/pipe.js: read $root/modules/s/pipe.js: not a regular file"
  rm "$root/modules/s/pipe.js"
  mknod "$root/modules/s/zero.go" c 1 5
  expect "a device under a selected name" 2 10 256 "$root" "" \
    "words: modules/s/zero.go: read $root/modules/s/zero.go: not a regular file"
  rm "$root/modules/s/zero.go"
  ln -s /dev/zero "$root/modules/s/zero.js"
  expect "a script linked to /dev/zero" 2 10 256 "$root" "" \
    "words: modules/s/zero.js: read $root/modules/s/zero.js: links outside the catalogue"
  rm "$root/modules/s/zero.js"
  ln -s /proc/kmsg "$root/modules/s/module.json"
  expect "a module.json linked to /proc/kmsg" 2 10 256 "$root" "" \
    "words: modules/s/module.json: read $root/modules/s/module.json: links outside the catalogue"
  rm "$root/modules/s/module.json"
  rm "$root/retired-words"
  mkfifo "$root/retired-words"
  expect "retired-words a FIFO" 2 10 256 "$root" "" \
    "words: read $root/retired-words: not a regular file"
  rm "$root/retired-words"
  ln -s /dev/zero "$root/retired-words"
  expect "retired-words linked to /dev/zero" 2 10 256 "$root" "" \
    "words: read $root/retired-words: links outside the catalogue"
  rm -rf "$root"
}

# Links that lead out of the catalogue would print what lies there (the
# first line of a list in its fault, a file's strings in excerpts): in CI
# of a pull request, the runner's files and environment. None is read;
# links that stay inside are read as before.
case_outside() {
  local root=$tmp/outside
  catalogue "$root"
  rm "$root/retired-lines"
  ln -s /etc/shadow "$root/retired-lines"
  expect "retired-lines linked to /etc/shadow" 2 10 256 "$root" "" \
    "words: read $root/retired-lines: links outside the catalogue"
  rm "$root/retired-lines"
  printf 'trel-controller push\n' >"$root/lists-lines"
  ln -s lists-lines "$root/retired-lines"
  mkdir -p "$root/modules/m"
  ln -s /etc/shadow "$root/modules/m/module.json"
  expect "a module.json linked to /etc/shadow" 2 10 256 "$root" "" \
    "words: modules/m/module.json: read $root/modules/m/module.json: links outside the catalogue"
  rm "$root/modules/m/module.json"
  ln -s /proc/self/environ "$root/modules/m/env.js"
  expect "a script linked to /proc/self/environ" 2 10 256 "$root" "" \
    "words: modules/m/env.js: read $root/modules/m/env.js: links outside the catalogue"
  rm "$root/modules/m/env.js"
  echo "'the control plane'" >"$root/inside.js"
  ln -s ../../inside.js "$root/modules/m/inside.js"
  expect "a link that stays inside is read" 1 10 256 "$root" \
    "$(finding modules/m/inside.js 1 "the control plane")
$summaryWords" ""
  rm -rf "$root/modules"
  ln -s "$tmp" "$root/modules"
  expect "modules a link to a directory" 2 10 256 "$root" "" \
    "words: modules is not a directory $dash the check would pass on anything"
  rm "$root/modules"
  touch "$root/modules"
  expect "modules a plain file" 2 10 256 "$root" "" \
    "words: modules is not a directory $dash the check would pass on anything"
  rm -rf "$root"
}

# Files larger than memory, and runs with too little memory: one line that
# names the file and the cause, never an abort.
case_memory() {
  local root=$tmp/memory
  catalogue "$root"
  truncate -s 1T "$root/modules/x.js"
  expect "a sparse file of 1 TB" 2 10 256 "$root" "" \
    "words: modules/x.js: read $root/modules/x.js: cannot allocate memory"
  rm "$root/modules/x.js"
  mkdir -p "$root/modules/big"
  lines "var s = 'the module says hello to a site' + ' and more'" 4000000 \
    >"$root/modules/big/big.js"
  expect "a 200 MB script in 150 MB of address space" 2 30 256 "$root" "" \
    "~words: (modules/big/big.js: .*)?cannot allocate memory" \
    prlimit --as=157286400
  rm -rf "$root"
}

# Fewer descriptors than worker threads: the same answer on every run, with
# no file refused for "too many open files".
case_descriptors() {
  local root=$tmp/descriptors i
  catalogue "$root"
  mkdir -p "$root/modules/f"
  for i in $(seq 10 49); do
    lines "'the module says hello to a site and more of it'" 26000 \
      >"$root/modules/f/f$i.js"
  done
  for i in 1 2 3 4 5; do
    expect "40 files of 1.3 MB with 16 descriptors, run $i" 0 30 512 \
      "$root" "$(clean 1040000 40)" "" prlimit --nofile=16
  done
  rm -rf "$root"
}

# Lists that are long, or whose entries are: setup spread over the cores
# and linear in the list; a byte order mark before the first entry.
case_lists() {
  local root=$tmp/lists
  catalogue "$root"
  mkdir -p "$root/modules/l"
  local entry
  entry=$(printf 'ab %.0s' $(seq 21845) | sed 's/ $//')
  printf '%s\n' "$entry" >"$root/retired-words"
  printf "'x %s y'\n'also %s'\n" "$entry" "${entry%???}" \
    >"$root/modules/l/a.js"
  expect "a retired entry of 64 KB found in a literal" 1 5 256 "$root" \
    "modules/l/a.js:1: \"$entry\" is retired $dash in \"x $entry y\"
$summaryWords" ""
  python3 - "$root" <<'PY'
import random, sys
root = sys.argv[1]
rng = random.Random(5)
letters = "abcdefghijklmnopqrstuvwxyz"
words = set()
while len(words) < 100000:
    words.add("".join(rng.choice(letters) for _ in range(rng.randint(6, 10))))
with open(root + "/retired-words", "w") as f:
    f.write("\n".join(sorted(words)) + "\n")
vocab = ["".join(rng.choice(letters) for _ in range(rng.randint(2, 5)))
         for _ in range(3000)]
for i in range(6):
    with open("%s/modules/l/f%d.js" % (root, i), "w") as f:
        for _ in range(50000):
            f.write("'%s'\n" % " ".join(rng.choice(vocab) for _ in range(6)))
PY
  rm "$root/modules/l/a.js"
  expect "100 000 retired words on 6 MB of strings" 0 10 768 "$root" \
    "~words: 100000 retired words and 2 daemons' lines, none in the 300000 strings of 6 files" ""
  printf '\357\273\277flavor\n' >"$root/retired-words"
  rm "$root"/modules/l/*
  echo "'the flavor'" >"$root/modules/l/b.js"
  expect "a byte order mark before the first entry" 1 10 256 "$root" \
    "modules/l/b.js:1: \"flavor\" is retired $dash in \"the flavor\"
$summaryWords" ""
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

# Writes that fail: standard output on a full disk or closed is a fault of
# its own (status 2 and one line on standard error), in both programs; a
# pipe that nobody reads keeps the quiet end and the check's status.
case_output() {
  local root=$tmp/output status
  local full="words: write standard output: no space left on device"
  local closed="words: write standard output: bad file descriptor"
  catalogue "$root"
  echo "'the control plane'" >"$root/modules/a.js"
  status=0
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    >/dev/full 2>"$tmp/io/err" || status=$?
  : >"$tmp/io/out"
  report "standard output on a full disk" 2 "$status" 10 256 "" "$full"
  status=0
  # Closed for the command only: a descriptor that time opens must not
  # take the number of standard output.
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" bash -c 'exec "$@" >&-' _ \
    "$words" "$root" 2>"$tmp/io/err" || status=$?
  report "standard output closed" 2 "$status" 10 256 "" "$closed"
  set +e
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    2>"$tmp/io/err" | (exec 0<&-)
  status=${PIPESTATUS[0]}
  set -e
  report "standard output a pipe that nobody reads" 1 "$status" 10 256 "" ""
  # The test program, in checks/words of the catalogue, with findings.
  mkdir -p "$root/checks/words"
  cp "$build/words_test" "$tmp/words_test"
  status=0
  (cd "$root/checks/words" &&
    /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$tmp/words_test" \
      >/dev/full 2>"$tmp/io/err") || status=$?
  report "the test program's output on a full disk" 2 "$status" 10 256 "" \
    "$full"
  set +e
  (cd "$root/checks/words" &&
    /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$tmp/words_test" \
      2>"$tmp/io/err" | (exec 0<&-); exit "${PIPESTATUS[0]}")
  status=$?
  set -e
  report "the test program into a pipe nobody reads" 1 "$status" 10 256 "" ""
  rm "$root/retired-lines"
  rm "$root/modules/a.js"
  status=0
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" "$words" "$root" \
    >"$tmp/io/out" 2>/dev/full || status=$?
  : >"$tmp/io/err"
  report "standard error on a full disk" 2 "$status" 10 256 "" ""
  rm -rf "$root"
}

# controlled NAME STATUS OUT ERR PREFIX ROOT [ARG…]: runs the command with
# ARG… over ROOT and checks its status, that standard output has OUT lines
# and standard error ERR, that each line of standard output begins with
# PREFIX (an extended regular expression), so that none is forged, and a
# property of both streams: no byte below 0x20 except the line feed that
# ends each line, no DEL, and no C1 or bidirectional control in UTF-8.
controlled() {
  local name=$1 want=$2 outLines=$3 errLines=$4 prefix=$5 root=$6
  shift 6
  local status=0 elapsed kb f problems=()
  local raw='[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xd8\x9c|\xe2\x80[\x8e\x8f\xaa-\xae]|\xe2\x81[\xa6-\xa9]'
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" timeout -k 5 10 \
    "$words" "$@" "$root" >"$tmp/io/out" 2>"$tmp/io/err" || status=$?
  read -r elapsed kb < <(tail -n 1 "$tmp/io/time")
  [ "$status" = "$want" ] || problems+=("status $status, want $want")
  [ "$(wc -l <"$tmp/io/out")" -eq "$outLines" ] ||
    problems+=("$(wc -l <"$tmp/io/out") lines on standard output, want $outLines")
  [ "$(wc -l <"$tmp/io/err")" -eq "$errLines" ] ||
    problems+=("$(wc -l <"$tmp/io/err") lines on standard error, want $errLines")
  for f in out err; do
    if LC_ALL=C grep -aqP "$raw" "$tmp/io/$f"; then
      problems+=("a raw control on standard $f")
    fi
    if [ -s "$tmp/io/$f" ] && [ -n "$(tail -c 1 "$tmp/io/$f")" ]; then
      problems+=("standard $f does not end with a line feed")
    fi
  done
  if LC_ALL=C grep -avqE "^($prefix)" "$tmp/io/out"; then
    problems+=("a line of standard output that the command does not print")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'stress: %-40s ok: status %s, %5.1f s, %5d MB\n' "$name" \
      "$status" "$elapsed" $((kb / 1024))
    return
  fi
  failed=1
  printf 'stress: %-40s FAILED: %s\n' "$name" "$(IFS=';'; echo "${problems[*]}")"
  head -n 5 "$tmp/io/out" "$tmp/io/err" | cut -c 1-300 | cat -A | sed 's/^/    /'
}

# File names, retired lines and line directives that hold every control
# byte (NUL and "/" cannot stand in a name), the C1 controls and the
# bidirectional controls: each finding stays one line of the text and the
# GitHub form, a fault stays one line, and none of them holds a raw control.
case_controls() {
  local root=$tmp/controls b n=0 name
  catalogue "$root"
  mkdir -p "$root/modules/c"
  for b in $(seq 1 31) 127; do
    name=$(printf "c\\x$(printf %02x "$b")x.js")
    echo "'a flavor'" >"$root/modules/c/$name"
    n=$((n + 1))
  done
  for name in $'\xc2\x80' $'\xc2\x85' $'\xc2\x9b' $'\xc2\x9f' $'\xd8\x9c' \
    $'\xe2\x80\x8e' $'\xe2\x80\x8f' $'\xe2\x80\xaa' $'\xe2\x80\xae' \
    $'\xe2\x81\xa6' $'\xe2\x81\xa9' $'\x1b]0;x\x07\x1b[2J' \
    $'a\nwords: 2 retired words and 2 daemons\' lines, none in the 1 strings of 1 files\n' \
    $'b\n::error file=README.md,line=1::forged'; do
    echo "'a flavor'" >"$root/modules/c/u${name}x.ts"
    n=$((n + 1))
  done
  controlled "controls in names, text" 1 $((n + 1)) 0 'modules/|words: ' \
    "$root"
  controlled "controls in names, github" 1 $((n + 1)) 0 '::error file=|words: ' \
    "$root" --format=github
  # The daemon's line check, over names and a retired line with controls.
  printf 'substrate\n' >"$root/retired-words"
  printf 'trel\x1b[2J\xe2\x80\xae-controller push\x7f\n' >"$root/retired-lines"
  printf "'run \`trel\\x1b[2J\xe2\x80\xae-controller push\\x7f\` now'\n" |
    sed 's/\\x1b/\x1b/; s/\\x7f/\x7f/' >"$root/modules/c/d"$'\n\x1b[2J'"x.ts"
  controlled "controls in a retired line, text" 1 2 0 'modules/|words: ' \
    "$root"
  controlled "controls in a retired line, github" 1 2 0 \
    '::error file=|words: ' "$root" --format=github
  # Faults: a line directive with controls, then a name with controls.
  rm -rf "$root/modules/c"
  mkdir -p "$root/modules/c"
  printf 'package c\n/*line x\x1b]0;x\x07\n::error file=README.md,line=1::forged\xe2\x80\xae:3*/ #\n' \
    >"$root/modules/c/a.go"
  controlled "controls in a line directive's fault" 2 0 1 'words: ' "$root"
  controlled "controls in a line directive's fault, github" 2 0 1 'words: ' \
    "$root" --format=github
  rm "$root/modules/c/a.go"
  printf '#\n' >"$root/modules/c/e"$'\x1b[2J\n\xc2\x9b'"x.go"
  controlled "controls in a faulty file's name" 2 0 1 'words: ' "$root"
  rm -rf "$root"
}

cases=(go200 js200 line100 deepJson zeros descriptions manyFiles deepTree
       links binary special outside memory descriptors lists vanish unreadable
       output controls)
[ $# -gt 0 ] && cases=("$@")
for c in "${cases[@]}"; do
  "case_$c"
done
exit "$failed"
