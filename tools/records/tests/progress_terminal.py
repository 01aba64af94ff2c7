#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# The progress line with standard error on a pseudo-terminal: shown for an
# input that takes more than a second (bytes read and the rate, redrawn,
# then cleared), not for a quick one, and never where standard error is not
# a terminal unless --progress asks for it; --no-progress turns it off.
# Usage: progress_terminal.py PROGRAM [EMULATOR...]
import os
import pty
import re
import select
import subprocess
import sys
import threading
import time

program = sys.argv[2:] + [sys.argv[1]]
record = bytes(range(16))
failures = []


def run(args, seconds, err_on_terminal):
    """Runs the program on uuid records fed through a pipe for `seconds`:
    its status, what reached standard error, and its standard output."""
    if err_on_terminal:
        master, slave = pty.openpty()
        err = slave
    else:
        master, slave = None, None
        err = subprocess.PIPE
    child = subprocess.Popen(program + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=err)
    if slave is not None:
        os.close(slave)

    def feed():
        end = time.monotonic() + seconds
        block = record * 4096
        while True:
            child.stdin.write(block)
            child.stdin.flush()
            if time.monotonic() >= end:
                break
            time.sleep(0.05)
        child.stdin.close()

    out = []
    reader = threading.Thread(target=lambda: out.append(child.stdout.read()))
    reader.start()
    feeder = threading.Thread(target=feed)
    feeder.start()
    shown = b""
    if master is not None:
        while True:
            ready = select.select([master], [], [], 0.2)[0]
            if not ready:
                if child.poll() is not None:
                    break
                continue
            try:
                data = os.read(master, 65536)
            except OSError:  # the other side is closed and drained
                break
            if not data:
                break
            shown += data
        os.close(master)
    else:
        shown = child.stderr.read()
    feeder.join()
    reader.join()
    return child.wait(), shown, out[0]


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, not {want!r}")


line = re.compile(rb"\rstandard input: [0-9.]+ (B|KiB|MiB|GiB), [0-9.]+ (B|KiB|MiB|GiB)/s\x1b\[K")
for args in (["check", "-t", "uuid"], ["decode", "-t", "uuid", "-f", "jsonl"]):
    status, shown, out = run(args, 1.8, True)
    expect(f"{args}: status", status, 0)
    lines = line.findall(shown)
    if len(lines) < 2:
        failures.append(f"{args}: fewer than two progress lines in {shown[:300]!r}")
    expect(f"{args}: the terminal at the end", shown[-4:], b"\r\x1b[K")
    expect(f"{args}: nothing but progress", line.sub(b"", shown), b"\r\x1b[K")
    records = out.count(b"\n")
    if args[0] == "decode" and records < 4096:
        failures.append(f"{args}: {records} records out")

status, shown, _ = run(["check", "-t", "uuid"], 0.1, True)
expect("a quick input: status and terminal", (status, shown), (0, b""))
status, shown, _ = run(["check", "-t", "uuid", "--no-progress"], 1.5, True)
expect("--no-progress: status and terminal", (status, shown), (0, b""))
status, shown, _ = run(["check", "-t", "uuid"], 1.5, False)
expect("standard error on a pipe: status and error", (status, shown), (0, b""))
status, shown, _ = run(["check", "-t", "uuid", "--progress"], 1.5, False)
expect("--progress on a pipe: status", status, 0)
if not line.search(shown) or not shown.endswith(b"\r\x1b[K"):
    failures.append(f"--progress on a pipe: no progress line in {shown[:300]!r}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
