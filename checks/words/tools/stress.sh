#!/usr/bin/env bash
# Stress runs of the whole `words` command over catalogues built to hurt: a
# 200 MB Go file and a 200 MB script, a single 100 MB line, module.json
# nested 10000 and a million deep, of 20 MB of zeros or with 40 000
# descriptions that stand nowhere as the writer writes them, 100 000 files
# in one directory, trees 1000 levels deep and deeper than a path can name,
# symbolic-link loops, binary files, pipes and devices under selected names,
# links that lead out of the catalogue, files larger than memory, too few
# descriptors, address-space limits from 64 MB to 2 GB in every format,
# long lists and long entries, files that vanish between the
# listing and the reading, files and directories that may not be read (as an
# unprivileged user), standard output that cannot be written, and names,
# retired lines and line directives full of control characters, and a
# million findings in each format. Each case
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
# What expect puts the command behind, and what it adds to the row's name.
behind=()
behindName=""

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
# The command names a finding's file as ROOT joined with it; OUT names it
# relative to ROOT, as the check does.
expect() {
  local name=$1$behindName want=$2 seconds=$3 megabytes=$4 root=$5 out=$6
  local err=$7
  shift 7
  local status=0
  rm -f "$tmp/io/time"
  "${behind[@]}" "$@" /usr/bin/time -f '%e %M' -o "$tmp/io/time" \
    timeout -k 5 "$seconds" "$words" "$root" \
    >"$tmp/io/out" 2>"$tmp/io/err" || status=$?
  fromRoot "$root" "$tmp/io/out"
  fromRoot "$root" "$tmp/io/err"
  report "$name" "$want" "$status" "$seconds" "$megabytes" "$out" "$err"
}

# fromRoot ROOT FILE: FILE with "ROOT/" taken off the start of each line
# and after the "words: " that opens a fault line, so that its findings and
# faults name their files relative to ROOT.
fromRoot() {
  R="${1%/}/" perl -pi -e 's/^(words: )?\Q$ENV{R}\E/$1/' "$2"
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
  expect "a 200 MB Go file" 1 60 640 "$root" \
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
  expect "a 200 MB script" 1 60 640 "$root" \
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
  # Deeper than a path of the system can name: everything below the root
  # is opened from the root's descriptor, so the walk goes on all the same.
  local q=$p below=d
  for _ in $(seq 1099); do below=$below/d; done
  q=$p/$below
  (cd "$root/$p" && mkdir -p "$below" && cd "$below" &&
    echo 'var s = "the control plane"' >y.go)
  expect "a tree deeper than a path can name" 1 30 256 "$root" \
    "$(finding "$q/y.go" 1 "the control plane")
$(finding "$p/x.go" 1 "the control plane")
${summaryWords/ 1 use/ 2 use}" ""
  rm -rf "$root"
}

# A tree 2028 levels deep with a stack of 256 KB for every thread: the walk
# keeps the directories on its way down in a list, not on the stack, and so
# does the dropping of a tree that a fault stopped early.
case_smallStack() {
  local root=$tmp/stack p=modules/b
  catalogue "$root"
  for _ in $(seq 2028); do p=$p/d; done
  (cd "$root" && mkdir -p "$p" && echo 'var s = "the control plane"' >"$p/x.go")
  expect "a tree 2028 levels deep in 256 KB of stack" 1 30 256 "$root" \
    "$(finding "$p/x.go" 1 "the control plane")
$summaryWords" "" prlimit --stack=262144
  ln -s nowhere "$root/modules/a.js"
  expect "a fault before a tree 2028 levels deep" 2 30 256 "$root" "" \
    "words: modules/a.js: open $root/modules/a.js: no such file or directory" \
    prlimit --stack=262144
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

# On one core the walk, the work and the taking of results run on one
# thread: no worker is started to hand work to and wait for, so the run
# waits for nothing (a voluntary switch of the processor is a wait; the
# count is of the run, not of its time).
case_oneCore() {
  local root=$tmp/onecore d f
  catalogue "$root"
  for d in $(seq 40); do
    mkdir -p "$root/modules/d$d"
    for f in $(seq 25); do
      lines "'the module says hello to a site'" 200 >"$root/modules/d$d/f$f.js"
    done
  done
  rm -f "$tmp/io/time"
  local status=0
  taskset -c 0 /usr/bin/time -f '%e %M %w' -o "$tmp/io/time" "$words" "$root" \
    >"$tmp/io/out" 2>"$tmp/io/err" || status=$?
  local waits
  waits=$(awk '{ print $3 }' "$tmp/io/time")
  sed -i 's/ [0-9]*$//' "$tmp/io/time"
  report "1000 files on one core" 0 "$status" 10 256 "$(clean 200000 1000)" ""
  [ "$waits" -le 5 ] || {
    failed=1
    echo "stress: one core: the run waited $waits times, want at most 5"
  }
  rm -rf "$root"
  # Alone, the taker walks in turn: what it has passed is not held, so a
  # tree of many directories costs what one of them does.
  catalogue "$root"
  for d in $(seq 500); do
    mkdir -p "$root/modules/d$d"
    for f in $(seq 200); do echo "export const s = 'f';" >"$root/modules/d$d/f$f.js"; done
  done
  behind=(taskset -c 0)
  expect "100 000 files in 500 directories on one core" 0 30 32 "$root" \
    "$(clean 100000 100000)" ""
  behind=()
  rm -rf "$root"
}

# Runs under address-space limits from 64 MB to 2 GB, in every format, over
# a list entry of 65535 bytes, 100 000 findings and a 64 MB file: each run
# gives the answer of a run without a limit (status 1 and the same bytes)
# or status 2 and one line on standard error that says memory ran out;
# never an abort, never a clean summary where there are findings.
sweepRoots() {
  local root=$tmp/sweep
  rm -rf "$root"
  catalogue "$root/entry"
  local k
  k=$(bytes 65535 k)
  printf '%s\n' "$k" >"$root/entry/retired-words"
  mkdir -p "$root/entry/modules/m"
  printf "var s = '%s';\n" "$k" >"$root/entry/modules/m/a.js"
  catalogue "$root/findings"
  mkdir -p "$root/findings/modules/m"
  lines "var s = 'the control plane';" 100000 >"$root/findings/modules/m/a.js"
  catalogue "$root/file"
  mkdir -p "$root/file/modules/big"
  {
    lines "const s = 'the module says hello to a site' + 'and more';" 1170000
    echo "const last = 'the control plane';"
  } >"$root/file/modules/big/big.js"
}

# sweepRun NAME FORMAT MB [PREFIX…]: one run of the command over the
# catalogue NAME of the sweep within MB of address space (behind PREFIX,
# such as taskset); returns 1 after saying what went wrong.
sweepRun() {
  local name=$1 format=$2 mb=$3 status=0 want=
  shift 3
  "$@" prlimit --as=$((mb << 20)) timeout -k 5 30 "$words" \
    --format="$format" "$tmp/sweep/$name" >"$tmp/io/out" 2>"$tmp/io/err" ||
    status=$?
  if [ "$status" = 1 ]; then
    cmp -s "$tmp/io/out" "$tmp/io/want-$format" && [ ! -s "$tmp/io/err" ] ||
      want="the same bytes as without a limit"
  elif [ "$status" = 2 ]; then
    # JSON and SARIF keep the fault in their document too.
    case $format in
      json | sarif)
        [ ! -s "$tmp/io/out" ] || grep -q '"status": 2' "$tmp/io/out" ||
          want="a document of status 2" ;;
      *) [ ! -s "$tmp/io/out" ] || want="nothing on standard output" ;;
    esac
    stream "$tmp/io/err" '~words: .*cannot allocate memory' ||
      want="one line that memory ran out"
  else
    want="status 1 or 2"
  fi
  [ -z "$want" ] && return 0
  printf 'stress: %-40s FAILED: status %s, want %s\n' \
    "$name, $format, $mb MB $*" "$status" "$want"
  head -n 3 "$tmp/io/err" | cut -c 1-300 | sed 's/^/    /'
  return 1
}

case_sweep() {
  local name format mb bad status start=$SECONDS
  sweepRoots
  for name in entry findings file; do
    bad=0
    for format in text json sarif github; do
      status=0
      "$words" --format="$format" "$tmp/sweep/$name" \
        >"$tmp/io/want-$format" || status=$?
      [ "$status" = 1 ] || { bad=1; echo "stress: $name: status $status"; }
      for mb in 64 80 96 128 160 192 256 384 512 768 1024 1536 2048; do
        sweepRun "$name" "$format" "$mb" || bad=1
      done
    done
    # On one core there is one worker: what it takes matters more.
    for mb in 64 72 80 96 128; do
      sweepRun "$name" text "$mb" taskset -c 0 || bad=1
    done
    if [ "$bad" = 0 ]; then
      printf 'stress: %-40s ok\n' "limits from 64 MB to 2 GB: $name"
    else
      failed=1
    fi
  done
  printf 'stress: %-40s %d s\n' "limits from 64 MB to 2 GB" \
    $((SECONDS - start))
  rm -rf "$tmp/sweep"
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

# List entries that hold a character no text shows (a zero-width space, a
# byte order mark after the start, a bidirectional control) could match
# nothing a person typed: each is a fault that names the list and its line.
case_invisibleEntries() {
  local root=$tmp/invisible
  catalogue "$root"
  mkdir -p "$root/modules/i"
  echo "'the control plane'" >"$root/modules/i/a.js"
  printf '# retired\nflavor\ncontrol\u200bplane\n' >"$root/retired-words"
  expect "a zero-width space in a retired word" 2 10 256 "$root" "" \
    "words: retired-words:3: the entry holds U+200B, which no text shows"
  printf 'flavor\n' >"$root/retired-words"
  printf 'trel-controller push\n\ntrel-controller \u202emodule\n' \
    >"$root/retired-lines"
  expect "a bidirectional control in a retired line" 2 10 256 "$root" "" \
    "words: retired-lines:3: the entry holds U+202E, which no text shows"
  rm -rf "$root"
}

# The matcher's cost must stay linear in a string whatever the list: one
# string that holds an entry at every other byte, entries whose fields stand
# everywhere without the entry, many entries sharing a literal, and list
# entries that are long. Each runs on five cores.
five=(taskset -c 0-4)

# A script of one literal: $2 copies of "a " (the last blank dropped).
repeatedA() {
  {
    printf "'"
    lines a "$2" | tr '\n' ' ' | sed 's/ $//'
    printf "';\n"
  } >"$1"
}

# The excerpt of a match of $1 bytes at the start of "a a a …".
excerptOfA() {
  local n=$(( ($1 + 50 + 1) / 2 ))
  lines a "$n" | tr '\n' ' ' | sed 's/ $//'
}

case_matchRepeated() {
  local root=$tmp/repeated
  catalogue "$root"
  mkdir -p "$root/modules/r"
  printf 'a\n' >"$root/retired-words"
  repeatedA "$root/modules/r/a.js" 5000000
  expect "entry a in a 10 MB string of a" 1 2 256 "$root" \
    "modules/r/a.js:1: \"a\" is retired $dash in \"$(excerptOfA 1)\"
$summaryWords" "" "${five[@]}"
  repeatedA "$root/modules/r/a.js" 20000000
  expect "entry a in a 40 MB string of a" 1 4 256 "$root" \
    "modules/r/a.js:1: \"a\" is retired $dash in \"$(excerptOfA 1)\"
$summaryWords" "" "${five[@]}"
  repeatedA "$root/modules/r/a.js" 5000000
  printf 'a a a a a a a a a a\n' >"$root/retired-words"
  expect "entry of ten a in a 10 MB string of a" 1 2 256 "$root" \
    "modules/r/a.js:1: \"a a a a a a a a a a\" is retired $dash in \"$(excerptOfA 19)\"
$summaryWords" "" "${five[@]}"
  python3 -c '
for k in range(1, 2001):
    print("a " * k + "b")' >"$root/retired-words"
  expect "2000 entries a a … b in 10 MB of a" 0 2 256 "$root" \
    "words: 2000 retired words and 2 daemons' lines, none in the 1 strings of 1 files" \
    "" "${five[@]}"
  rm -rf "$root"
}

case_matchShared() {
  local root=$tmp/shared i
  catalogue "$root"
  mkdir -p "$root/modules/s"
  python3 -c '
for i in range(100000):
    print("w%06d sharedneedle" % i)' >"$root/retired-words"
  for i in 1 4; do
    python3 -c "print(\"'\" + 'sharedneedle ' * ($i * 80660) + \"'\")" \
      >"$root/modules/s/a.js"
    expect "100 000 entries sharing a literal, $i MB" 0 2 256 "$root" \
      "words: 100000 retired words and 2 daemons' lines, none in the 1 strings of 1 files" \
      "" "${five[@]}"
  done
  rm "$root/modules/s/a.js"
  for i in $(seq 61); do
    echo "'a sharedneedle here'" >"$root/modules/s/f$i.js"
  done
  expect "61 tiny files and 100 000 entries" 0 2 256 "$root" \
    "words: 100000 retired words and 2 daemons' lines, none in the 61 strings of 61 files" \
    "" "${five[@]}"
  rm "$root"/modules/s/*
  python3 - "$root" <<'PY'
import sys
root = sys.argv[1]
words = ["prefixword%06d" % i for i in range(100000)]
with open(root + "/retired-words", "w") as f:
    f.write("\n".join(words) + "\n")
for n in range(6):
    with open("%s/modules/s/f%d.js" % (root, n), "w") as f:
        f.write("'" + " ".join(w + "x" for w in words) + "'\n")
PY
  expect "100 000 entries, each in six files" 0 2 256 "$root" \
    "words: 100000 retired words and 2 daemons' lines, none in the 6 strings of 6 files" \
    "" "${five[@]}"
  rm -rf "$root"
}

case_matchPrompts() {
  local root=$tmp/prompts
  catalogue "$root"
  mkdir -p "$root/modules/p"
  python3 - "$root" <<'PY'
import sys
root = sys.argv[1]
with open(root + "/retired-lines", "w") as f:
    for i in range(2000):
        f.write("$trel%d push \u2026\n" % i)
with open(root + "/modules/p/a.js", "w") as f:
    for j in range(80):
        f.write("'" + "\\n".join("`$trel%d push`" % i for i in range(2000)) + "'\n")
PY
  expect "2000 daemon's lines behind a prompt, 2 MB" 0 2 256 "$root" \
    "words: 2 retired words and 2000 daemons' lines, none in the 80 strings of 1 files" \
    "" "${five[@]}"
  rm -rf "$root"
}

case_matchLongEntries() {
  local root=$tmp/long
  catalogue "$root"
  mkdir -p "$root/modules/l"
  python3 - "$root" <<'PY'
import random, sys
root = sys.argv[1]
rng = random.Random(64)
letters = "abcdefghijklmnopqrstuvwxyz"
with open(root + "/retired-words", "w") as f:
    for _ in range(64):
        f.write("".join(rng.choice(letters) for _ in range(65535)) + "\n")
with open(root + "/modules/l/a.js", "w") as f:
    f.write("'the module says hello'\n")
PY
  expect "a 4 MB list of 64 entries of 64 KB" 0 2 256 "$root" \
    "words: 64 retired words and 2 daemons' lines, none in the 1 strings of 1 files" \
    "" "${five[@]}"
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

# What is opened is what the walk listed: a link swapped in between the
# listing and the opening (staged by tools/vanish.c, right before the real
# call) never leads out of the catalogue. The secret outside is never read,
# so it never shows in an excerpt or a fault.
case_swap() {
  local root=$tmp/swap secret=$tmp/swap-secret
  local -a swap=(env LD_PRELOAD="$tmp/vanish.so")
  vanishLib
  mkdir -p "$secret"
  echo "'the control plane of the secret'" >"$secret/secret.js"
  printf 'secret control plane\n' >"$secret/lines"
  catalogue "$root"
  mkdir -p "$root/modules/m/sub"
  echo "'a'" >"$root/modules/m/a.js"
  expect "a file swapped for a link out" 2 10 256 "$root" "" \
    "words: modules/m/a.js: open $root/modules/m/a.js: too many levels of symbolic links" \
    "${swap[@]}" WORDS_STRESS_SWAP="$root/modules/m/a.js" \
    WORDS_STRESS_SWAP_TO="$secret/secret.js"
  rm "$root/modules/m/a.js"
  echo "'a'" >"$root/modules/m/in.js"
  ln -s in.js "$root/modules/m/a.js"
  expect "a link swapped for a link out" 2 10 256 "$root" "" \
    "words: modules/m/a.js: read $root/modules/m/a.js: links outside the catalogue" \
    "${swap[@]}" WORDS_STRESS_SWAP="$root/modules/m/a.js" \
    WORDS_STRESS_SWAP_TO="../../../swap-secret/secret.js"
  rm "$root/modules/m/a.js"
  echo "'b'" >"$root/modules/m/sub/b.js"
  expect "a directory swapped for a link out" 2 10 256 "$root" "" \
    "words: open $root/modules/m/sub: too many levels of symbolic links" \
    "${swap[@]}" WORDS_STRESS_SWAP="$root/modules/m/sub" \
    WORDS_STRESS_SWAP_TO="$secret"
  rm -rf "$root/modules/m/sub" "$root/modules/m/sub.aside"
  expect "retired-lines swapped for a link out" 2 10 256 "$root" "" \
    "words: read $root/retired-lines: links outside the catalogue" \
    "${swap[@]}" WORDS_STRESS_SWAP="$root/retired-lines" \
    WORDS_STRESS_SWAP_TO="$secret/lines"
  rm "$root/retired-lines"
  printf 'trel-controller push\n' >"$root/retired-lines"
  expect "retired-words swapped for a link out" 2 10 256 "$root" "" \
    "words: read $root/retired-words: links outside the catalogue" \
    "${swap[@]}" WORDS_STRESS_SWAP="$root/retired-words" \
    WORDS_STRESS_SWAP_TO=/etc/shadow
  rm -rf "$root" "$secret"
}

# The cases of links again as on a kernel without openat2, or behind a
# filter of system calls that refuses it (tools/without_openat2.c): the
# walk by names beneath the root confines the command just as the kernel
# does, with the same lines.
case_withoutOpenat2() {
  cc -O2 -o "$tmp/without_openat2" "$here/tools/without_openat2.c"
  local answer
  for answer in ENOSYS EPERM; do
    behind=("$tmp/without_openat2" "$answer")
    behindName=", openat2 $answer"
    case_links
    case_swap
    case_rootsAndMagicLinks
    behind=()
    behindName=""
  done
}

# Links of /proc lead wherever a descriptor points, a deleted file among
# them: never read. A root that no one path can name is checked all the
# same, and so is the working directory as ".".
case_rootsAndMagicLinks() {
  local root=$tmp/magic
  catalogue "$root"
  mkdir -p "$root/modules/m"
  echo "'the control plane, deleted'" >"$tmp/deleted.js"
  ln -s /proc/self/fd/7 "$root/modules/m/fd.js"
  expect "a link to /proc/self/fd/7 on a deleted file" 2 10 256 "$root" "" \
    "words: modules/m/fd.js: read $root/modules/m/fd.js: links outside the catalogue" \
    bash -c 'exec 7<"$1"; rm "$1"; shift; exec "$@"' _ "$tmp/deleted.js"
  rm "$root/modules/m/fd.js"
  ln -s ../../../magic/modules/m/../../../../proc/self/cwd/x.js \
    "$root/modules/m/up.js"
  expect "a link up and into /proc" 2 10 256 "$root" "" \
    "words: modules/m/up.js: read $root/modules/m/up.js: links outside the catalogue"
  rm "$root/modules/m/up.js"
  echo "'the control plane'" >"$root/modules/m/a.js"
  expect "the working directory as \".\"" 1 10 256 . \
    "$(finding modules/m/a.js 1 "the control plane")
$summaryWords" "" env -C "$root"
  local long=$tmp/long p="" name
  mkdir -p "$long"
  # No one path names it, so it is made a directory at a time.
  (cd "$long" && for i in $(seq 60); do
    name=directory-of-a-long-name-$i-padding-pad-pad-pad-pad-pad-pad-pad-pad
    mkdir "$name" && cd "$name" || exit 1
  done && mkdir -p modules/m && printf 'control plane\n' >retired-words &&
    printf 'trel-controller push\n' >retired-lines &&
    echo "'the control plane'" >modules/m/a.js)
  for i in $(seq 60); do
    p=$p/directory-of-a-long-name-$i-padding-pad-pad-pad-pad-pad-pad-pad-pad
  done
  [ $((${#long} + ${#p})) -gt 4096 ] || echo "stress: the long root is short" >&2
  expect "a root path over 4096 bytes" 1 10 256 "$long$p" \
    "$(finding modules/m/a.js 1 "the control plane")
$summaryWords" ""
  rm -rf "$root" "$long"
}

# testProgram NAME STATUS OUT ERR DIR…: runs the test program in the
# directory that the names DIR… lead to from $tmp, one at a time (so that
# no one path need name it), and checks its status and whole standard
# output (with its timings and source lines left out) and error.
testProgram() {
  local name=$1 want=$2 out=$3 err=$4 status=0
  shift 4
  cp "$build/words_test" "$tmp/words_test"
  rm -f "$tmp/io/time"
  (cd "$tmp" && for d in "$@"; do cd "$d" || exit 99; done &&
    /usr/bin/time -f '%e %M' -o "$tmp/io/time" timeout -k 5 30 \
      "$tmp/words_test" >"$tmp/io/out" 2>"$tmp/io/err") || status=$?
  sed -Ei 's/ \([0-9]+ ms\)$//; s/^    main_test.cc:[0-9]+: /    /' \
    "$tmp/io/out"
  report "$name" "$want" "$status" 30 256 "$out" "$err"
}

# The test program checks the catalogue in whose checks/words it stands,
# and no other: a checks/words that is a link into a clean fake catalogue
# fails the case, and a working directory deeper than one path can name is
# no reason to abort.
case_testProgram() {
  local c=$tmp/linked d
  catalogue "$c"
  mkdir -p "$c/fake/x/y" "$c/checks" "$c/modules/m"
  cp "$c"/retired-* "$c/fake"
  mkdir -p "$c/fake/modules"
  echo "var s='flavor';" >"$c/modules/m/a.js"
  ln -s ../fake/x/y "$c/checks/words"
  testProgram "checks/words a link into a fake catalogue" 1 \
    "$(clean 0 0)
--- FAIL: TestTheCatalogueHoldsNoRetiredWordAndNoDaemonsLine
    the working directory is not checks/words of the catalogue two levels up (../../checks/words is another directory, or none): the check read another catalogue than this one
FAIL" "" linked/checks/words
  rm -rf "$c"
  c=$tmp/deepcwd
  mkdir -p "$c"
  (cd "$c" && for i in $(seq 45); do
    d=directory-of-a-long-name-$i-padding-pad-pad-pad-pad-pad-pad-pad-pad-pad
    mkdir "$d" && cd "$d" || exit 1
  done && catalogue deepest && mkdir -p deepest/checks/words)
  local -a names=(deepcwd)
  for i in $(seq 45); do
    names+=("directory-of-a-long-name-$i-padding-pad-pad-pad-pad-pad-pad-pad-pad-pad")
  done
  testProgram "a working directory over 4096 bytes" 0 "$(clean 0 0)
PASS" "" "${names[@]}" deepest/checks/words
  rm -rf "$c"
  # The test program reads what the walk listed, as the command does: a
  # module file swapped for a link out at the moment it is opened is never
  # read, and its secret never shows.
  vanishLib
  c=$tmp/swapped
  catalogue "$c"
  mkdir -p "$c/modules/m" "$c/checks/words"
  echo "'a'" >"$c/modules/m/a.js"
  echo "'the control plane of the secret'" >"$tmp/secret.js"
  LD_PRELOAD="$tmp/vanish.so" WORDS_STRESS_SWAP="$c/modules/m/a.js" \
    WORDS_STRESS_SWAP_TO="$tmp/secret.js" \
    testProgram "the test program, a file swapped for a link out" 1 \
    "--- FAIL: TestTheCatalogueHoldsNoRetiredWordAndNoDaemonsLine
    the check of the real catalogue exits 2 (see what it printed above)
FAIL" "words: modules/m/a.js: open ../../modules/m/a.js: too many levels of symbolic links" \
    swapped/checks/words
  rm -rf "$c" "$tmp/secret.js"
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
# ends each line, no DEL, no C1 or bidirectional control, line or paragraph
# separator or invisible U+200B to U+200D, U+2060 and U+FEFF, and no byte
# that is not UTF-8.
controlled() {
  local name=$1 want=$2 outLines=$3 errLines=$4 prefix=$5 root=$6
  shift 6
  local status=0 elapsed kb f problems=()
  local raw='[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xd8\x9c|\xe2\x80[\x8b-\x8f\xa8-\xae]|\xe2\x81[\xa0\xa6-\xa9]|\xef\xbb\xbf'
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" timeout -k 5 10 \
    "$words" "$@" "$root" >"$tmp/io/out" 2>"$tmp/io/err" || status=$?
  fromRoot "$root" "$tmp/io/out"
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
    if ! iconv -f UTF-8 -t UTF-8 "$tmp/io/$f" >/dev/null 2>&1; then
      problems+=("a byte that is not UTF-8 on standard $f")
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
    $'\xe2\x80\xa8' $'\xe2\x80\xa9' $'\xe2\x80\x8b' $'\xe2\x80\x8d' \
    $'\xe2\x81\xa0' $'\xef\xbb\xbf' $'\xff' $'\xc2' $'\xed\xa0\x80' \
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
  # (A format character such as U+202E makes the entry a fault of its own.)
  printf 'trel\x1b[2J\xc2\x9b-controller push\x7f\n' >"$root/retired-lines"
  printf "'run \`trel\\x1b[2J\xc2\x9b-controller push\\x7f\` now'\n" |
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

# A catalogue at $1 whose 100 scripts of 10 000 strings each hold a
# million uses of "flavor": 25 MB of sources.
manyFindings() {
  local i
  catalogue "$1"
  for i in $(seq 1 100); do
    lines "'a flavor of the things'" 10000 >"$1/modules/f$i.js"
  done
}

# A million findings in each format: status 1, every finding there (each
# form counted by what it writes once per finding) and the summary last,
# within 300 MB. Each form is written as it is formed, so no form takes
# more than the text form; the findings keep their fields only (views of
# each file's name and excerpts, kept once), and their lines are made as
# they are printed: about 200 MB in all.
case_manyFindings() {
  local root=$tmp/many format status count want=1000000
  local -A per=([text]='^modules/f' [github]='^::error file='
                [json]='"kind": "retired-word"' [sarif]='"ruleId": "retired-word"')
  manyFindings "$root"
  for format in text json sarif github; do
    status=0
    /usr/bin/time -f '%e %M' -o "$tmp/io/time" timeout -k 5 60 \
      "$words" --format="$format" "$root" >"$tmp/io/out" 2>"$tmp/io/err" ||
      status=$?
    fromRoot "$root" "$tmp/io/out"
    count=$(grep -c -- "${per[$format]}" "$tmp/io/out" || true)
    if [ "$count" != "$want" ]; then
      : >"$tmp/io/err"
      echo "$count findings, want $want" >"$tmp/io/err"
    fi
    if [ "$format" = text ] || [ "$format" = github ]; then
      tail -n 1 "$tmp/io/out" >"$tmp/io/last"
      cmp -s "$tmp/io/last" <(echo "${summaryWords/1 use/$want use}") ||
        echo "the summary is not the last line" >>"$tmp/io/err"
    fi
    : >"$tmp/io/out"
    report "a million findings, $format" 1 "$status" 60 300 "" ""
  done
  rm -rf "$root"
}

# A thousand entries found at the end of one 8 MB literal, of a Go source
# and of a module.json, each written with escapes: every finding's line and
# place are found by walking the literal once, not once per finding.
case_literalOfMany() {
  local root=$tmp/literal status count
  catalogue "$root"
  mkdir -p "$root/modules/m"
  python3 - "$root" <<'PY'
import sys
root = sys.argv[1]
words = ["wordnumber%04d" % i for i in range(1000)]
open(root + "/retired-words", "w").write("\n".join(words) + "\n")
filler = "lorem ipsum \\u00e9 dolor \\x41 sit amet\\n " * 200000
tail = " ".join(words)
open(root + "/modules/m/a.go", "w").write(
    'package m\n\nvar s = "' + filler + tail + '"\n')
open(root + "/modules/m/module.json", "w").write(
    '{"description": "' + filler.replace("\\x41", "\\u0041") + tail + '"}\n')
PY
  status=0
  /usr/bin/time -f '%e %M' -o "$tmp/io/time" timeout -k 5 10 \
    "$words" --format=sarif "$root" >"$tmp/io/out" 2>"$tmp/io/err" ||
    status=$?
  count=$(grep -c '"ruleId": "retired-word"' "$tmp/io/out" || true)
  [ "$count" = 2000 ] || echo "$count findings, want 2000" >>"$tmp/io/err"
  count=$(grep -c '"startLine": 3,' "$tmp/io/out" || true)
  [ "$count" = 1000 ] ||
    echo "$count findings placed on line 3 of a.go, want 1000" >>"$tmp/io/err"
  : >"$tmp/io/out"
  report "1000 entries in one 8 MB literal" 1 "$status" 10 256 "" ""
  rm -rf "$root"
}

# The million findings under limits of address space from 64 MB to 2 GB,
# in each format: the whole report with status 1, or status 2 and one
# line that says memory ran out; never an abort, never another status.
# The report itself stops with its one line when memory runs out while it
# is formed ("words: the report: cannot allocate memory").
case_findingsUnderLimits() {
  local root=$tmp/limits format mb status line problems
  manyFindings "$root"
  for format in text json sarif github; do
    "$words" --format="$format" "$root" >"$tmp/io/whole.$format" || true
  done
  for mb in 64 128 256 512 1024 2048; do
    for format in text json sarif github; do
      status=0
      /usr/bin/time -f '%e %M' -o "$tmp/io/time" timeout -k 5 60 \
        prlimit --as=$((mb * 1024 * 1024)) \
        "$words" --format="$format" "$root" >"$tmp/io/out" 2>"$tmp/io/err" ||
        status=$?
      problems=()
      case $status in
        1) cmp -s "$tmp/io/out" "$tmp/io/whole.$format" ||
             problems+=("status 1 with another report") ;;
        2) line=$(cat "$tmp/io/err")
           [ "$(wc -l <"$tmp/io/err")" -eq 1 ] &&
             [[ $line == words:*"cannot allocate memory" ]] ||
             problems+=("status 2 without the one line: ${line:0:200}") ;;
        *) problems+=("status $status") ;;
      esac
      if [ ${#problems[@]} -eq 0 ]; then
        printf 'stress: %-40s ok: status %s\n' \
          "$format in $mb MB of address space" "$status"
      else
        failed=1
        printf 'stress: %-40s FAILED: %s\n' \
          "$format in $mb MB of address space" "${problems[*]}"
        head -n 3 "$tmp/io/err" | cut -c 1-300 | sed 's/^/    /'
      fi
    done
  done
  rm -rf "$root"
}

cases=(go200 js200 line100 deepJson zeros descriptions manyFiles deepTree
       smallStack links binary special outside memory oneCore sweep
       descriptors lists invisibleEntries matchRepeated matchShared
       matchPrompts matchLongEntries vanish swap rootsAndMagicLinks
       testProgram unreadable output controls manyFindings
       findingsUnderLimits literalOfMany withoutOpenat2)
[ $# -gt 0 ] && cases=("$@")
for c in "${cases[@]}"; do
  "case_$c"
done
exit "$failed"
