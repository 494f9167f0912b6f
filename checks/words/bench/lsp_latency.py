#!/usr/bin/env python3
"""Times the language server: from the moment a didChange of a 1 MB Go file
is written to the moment its publishDiagnostics is read, with the server
pinned to the given processors (one by default). Two kinds of change: the
whole text sent again (full sync) and one character typed (incremental
sync), each run RUNS times after a warm-up; prints the median, the 90th
percentile and the worst. Beside it, as the yardstick, ripgrep searching the
same file for the same words on the same processors, a whole process each
time (when rg is installed).

  bench/lsp_latency.py WORDS [--cpus "1;1,2;0-14"] [--bytes N] [--runs N]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def frame(obj):
    body = json.dumps(obj).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


class Server:
    def __init__(self, cmd):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE)

    def send(self, obj):
        self.write(frame(obj))

    def write(self, data):
        self.p.stdin.write(data)
        self.p.stdin.flush()

    def receive(self):
        length = 0
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("the server ended")
            if line in (b"\r\n", b"\n"):
                break
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        return json.loads(self.p.stdout.read(length))

    def await_diagnostics(self, version):
        while True:
            m = self.receive()
            if (m.get("method") == "textDocument/publishDiagnostics" and
                    m["params"].get("version") == version):
                return m["params"]["diagnostics"]


def go_source(size):
    """A Go file of about `size` bytes: strings a module shows, one in
    fifty with a retired word, between comments and code."""
    lines = ["package big", ""]
    i = 0
    total = 0
    while total < size:
        if i % 50 == 0:
            line = 'var s%d = "pick the flavor of the cluster %d"' % (i, i)
        elif i % 7 == 0:
            line = "// flavor in a comment is not shown: %d" % i
        else:
            line = 'var s%d = fmt.Sprintf("node %%d of the pool is ready", %d)' % (i, i)
        lines.append(line)
        total += len(line) + 1
        i += 1
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("words")
    ap.add_argument("--cpus", default="1",
                    help="processor sets for taskset, separated by ';'")
    ap.add_argument("--bytes", type=int, default=1 << 20)
    ap.add_argument("--runs", type=int, default=30)
    args = ap.parse_args()

    root = tempfile.mkdtemp(prefix="words-lsp-bench.")
    os.makedirs(os.path.join(root, "modules", "big"))
    with open(os.path.join(root, "retired-words"), "w") as f:
        f.write("flavor\ncontrol plane\n")
    with open(os.path.join(root, "retired-lines"), "w") as f:
        f.write("trel node\n")
    path = os.path.join(root, "modules", "big", "big.go")
    uri = "file://" + path
    text = go_source(args.bytes)

    with open(path, "w") as f:
        f.write(text)
    for cpus in args.cpus.split(";"):
        measure(args, cpus, uri, text)
        ripgrep(args, cpus, path)
    subprocess.run(["rm", "-rf", root])


def ripgrep(args, cpus, path):
    if subprocess.run(["sh", "-c", "command -v rg"], capture_output=True).returncode:
        print("  ripgrep: not installed")
        return
    cmd = ["taskset", "-c", cpus, "rg", "--no-config", "-j1", "-c", "-i",
           "-w", "-e", "flavor", "-e", r"control\s+plane", path]
    times = []
    for run in range(args.runs + 3):
        began = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL)
        if run >= 3:
            times.append((time.perf_counter() - began) * 1000)
    times.sort()
    print("  ripgrep -j1 over the file, a whole process: median %.1f ms, worst %.1f ms"
          % (statistics.median(times), times[-1]))


def measure(args, cpus, uri, text):
    server = Server(["taskset", "-c", cpus, args.words, "lsp"])
    server.send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                 "params": {"capabilities": {}}})
    server.receive()
    server.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
    server.send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
                 "params": {"textDocument": {"uri": uri, "languageId": "go",
                                             "version": 1, "text": text}}})
    found = len(server.await_diagnostics(1))

    version = 1
    results = {}
    for kind in ("full", "incremental"):
        times = []
        for run in range(args.runs + 3):
            version += 1
            if kind == "full":
                # The same text with one letter changed at its middle.
                mid = len(text) // 2
                text = text[:mid] + ("x" if text[mid] != "x" else "y") + text[mid + 1:]
                changes = [{"text": text}]
            else:
                # A blank typed at the start of line 3 and taken away again.
                if version % 2 == 0:
                    changes = [{"range": {"start": {"line": 2, "character": 0},
                                          "end": {"line": 2, "character": 0}},
                                "text": " "}]
                else:
                    changes = [{"range": {"start": {"line": 2, "character": 0},
                                          "end": {"line": 2, "character": 1}},
                                "text": ""}]
            # The message is made before the clock starts: what is timed is
            # the server, from the first byte written.
            data = frame({"jsonrpc": "2.0", "method": "textDocument/didChange",
                          "params": {"textDocument": {"uri": uri, "version": version},
                                     "contentChanges": changes}})
            began = time.perf_counter()
            server.write(data)
            server.await_diagnostics(version)
            elapsed = (time.perf_counter() - began) * 1000
            if run >= 3:
                times.append(elapsed)
        times.sort()
        results[kind] = times

    server.send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    server.receive()
    server.send({"jsonrpc": "2.0", "method": "exit"})
    server.p.wait()

    print("lsp latency: %d bytes, %d diagnostics, server on processors %s, %d runs each"
          % (len(text.encode()), found, cpus, args.runs))
    for kind, times in results.items():
        p90 = times[int(len(times) * 0.9) - 1]
        print("  %-11s didChange -> publishDiagnostics: median %.1f ms, p90 %.1f ms, worst %.1f ms"
              % (kind, statistics.median(times), p90, times[-1]))


if __name__ == "__main__":
    sys.exit(main())
