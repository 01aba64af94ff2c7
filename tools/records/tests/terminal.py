#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# The program on a pseudo-terminal: encode writes no binary to it (status 2,
# one line on standard error, nothing on the terminal) unless -o names a
# file, which then holds what a pipe would have; decode's text goes to it.
# Usage: terminal.py PROGRAM [EMULATOR...]
import os
import pty
import select
import subprocess
import sys
import tempfile

program = sys.argv[2:] + [sys.argv[1]]
record = b'{"mode": 1, "low": -5}\n'


def on_terminal(args, stdin):
    """Runs the program with standard output on a new pseudo-terminal:
    its status, standard error, and what reached the terminal."""
    master, slave = pty.openpty()
    child = subprocess.run(program + args, input=stdin, stdout=slave, stderr=subprocess.PIPE)
    os.close(slave)
    shown = b""
    while select.select([master], [], [], 0.2)[0]:
        try:
            data = os.read(master, 65536)
        except OSError:  # the other side is closed and drained
            break
        if not data:
            break
        shown += data
    os.close(master)
    return child.returncode, child.stderr, shown


failures = []


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, not {want!r}")


piped = subprocess.run(program + ["encode", "-t", "gain"], input=record, capture_output=True)
expect("encode to a pipe", piped.returncode, 0)
for args in (["encode", "-t", "gain"], ["encode", "-t", "gain", "-o", "-"]):
    status, err, shown = on_terminal(args, record)
    expect(f"{args}: status", status, 2)
    expect(f"{args}: standard error", err,
           b"tavrel-audio-records: encode: will not write binary records to a terminal; "
           b"use -o FILE or redirect the output\n")
    expect(f"{args}: on the terminal", shown, b"")

with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "gain.bin")
    status, err, shown = on_terminal(["encode", "-t", "gain", "-o", path], record)
    expect("encode -o FILE: status", (status, err), (0, b""))
    expect("encode -o FILE: on the terminal", shown, b"")
    with open(path, "rb") as f:
        expect("encode -o FILE: the file", f.read(), piped.stdout)

status, err, shown = on_terminal(["decode", "-t", "gain"], piped.stdout)
expect("decode: status", (status, err), (0, b""))
if b"mode" not in shown:
    failures.append(f"decode: the terminal shows no record: {shown!r}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
