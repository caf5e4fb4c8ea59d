#!/usr/bin/env python3
"""lsp-latency.py: how long quillpath --lsp takes from an edit to its findings
on a large script, and its memory across many edits.

Usage: bench/lsp-latency.py [PROGRAM] [EDITS]
  PROGRAM  default build/release/quillpath
  EDITS    default 10000

The script is the examples repeated to about 190 KB. Each timed edit
inserts and then deletes one character in the middle of the script; the
server runs with no pause after an edit (debounceMs 0), so the time is the
checker's and the protocol's alone. The resident memory is read after the
first thousand edits and after the last.
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

root = pathlib.Path(__file__).resolve().parent.parent
program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/release/quillpath")
edits = int(sys.argv[2]) if len(sys.argv) > 2 else 10000

examples = "".join(p.read_text(encoding="utf-8") for p in sorted((root / "examples").glob("*.txt"))
                   if p.name != "joystick.txt")
script = ""
while len(script.encode()) < 190_000:
    script += examples
uri = "file:///bench/large.qp"

server = subprocess.Popen([program, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)


def send(message):
    body = json.dumps(message).encode()
    server.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    server.stdin.flush()


def receive():
    length = 0
    while True:
        line = server.stdout.readline()
        if line in (b"\r\n", b""):
            break
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    return json.loads(server.stdout.read(length))


def findings(version):
    while True:
        message = receive()
        if message.get("method") == "textDocument/publishDiagnostics" and message["params"].get("version") == version:
            return message["params"]["diagnostics"]


def resident_kb():
    for line in open(f"/proc/{server.pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])


send({"jsonrpc": "2.0", "id": 1, "method": "initialize",
      "params": {"locale": "en", "initializationOptions": {"debounceMs": 0}}})
receive()
send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
      "params": {"textDocument": {"uri": uri, "languageId": "quillpath", "version": 1, "text": script}}})
opened = findings(1)
middle = script.count("\n") // 2
version = 1


def edit(insert):
    global version
    version += 1
    end = 0 if insert else 1
    send({"jsonrpc": "2.0", "method": "textDocument/didChange",
          "params": {"textDocument": {"uri": uri, "version": version},
                     "contentChanges": [{"range": {"start": {"line": middle, "character": 0},
                                                   "end": {"line": middle, "character": end}},
                                         "text": " " if insert else ""}]}})


times = []
for i in range(50):
    start = time.perf_counter()
    edit(i % 2 == 0)
    findings(version)
    times.append((time.perf_counter() - start) * 1000)
print(f"script: {len(script.encode())} bytes, {script.count(chr(10))} lines, {len(opened)} findings")
print(f"edit to findings: median {statistics.median(times):.1f} ms, max {max(times):.1f} ms over {len(times)} edits")

# A burst of edits: each checked as the server finds the time, the last one always.
first = None
for i in range(edits):
    edit(i % 2 == 0)
    if i == 999:
        send({"jsonrpc": "2.0", "id": 2, "method": "textDocument/hover",
              "params": {"textDocument": {"uri": uri}, "position": {"line": 0, "character": 0}}})
        while receive().get("id") != 2:
            pass
        first = resident_kb()
if edits % 2:
    edit(False)
findings(version)
print(f"resident memory: {first} kB after 1000 edits, {resident_kb()} kB after {edits}")
send({"jsonrpc": "2.0", "id": 3, "method": "shutdown"})
send({"jsonrpc": "2.0", "method": "exit"})
server.wait(timeout=10)
