#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# The bash completion as a user meets it: an interactive bash on a
# pseudo-terminal sources it, and each line is typed with a Tab in it and
# run, the command being a function that prints the words it was given.
# Bash parts words at '=' (COMP_WORDBREAKS), so --type=po<Tab> takes the
# completion's own joining of the words; the same lines are typed again
# with '=' left out of COMP_WORDBREAKS. Usage: completion_terminal.py COMPLETION
import os
import pty
import select
import shutil
import sys
import tempfile
import time

SKIP = 77
completion = sys.argv[1]
bash = shutil.which("bash")
if bash is None:
    print("skipped: needs bash")
    sys.exit(SKIP)

# What is typed (\t a Tab), and the words the command then gets.
CASES = [
    ("dec\t", ["decode"]),
    ("decode --type=po\t", ["decode", "--type=port"]),
    ("decode --type=port-c\t", ["decode", "--type=port-config"]),
    ("decode --format=h\t", ["decode", "--format=hex"]),
    ("layout --format=k\t", ["layout", "--format=ksy"]),
    ("check --format=h\t", ["check", "--format=h"]),  # check has no hex view
    ("decode --color=al\t", ["decode", "--color=always"]),
    ("decode -t gain-\t", ["decode", "-t", "gain-config"]),
    ("decode --type po\t", ["decode", "--type", "port"]),
    ("diff --ty\t", ["diff", "--type"]),
    ("layout -f j\t", ["layout", "-f", "json"]),
]

failures = []
pid, master = pty.fork()
if pid == 0:
    home = tempfile.mkdtemp()
    os.execve(bash, [bash, "--norc", "--noprofile", "-i"],
              {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "TERM": "dumb",
               "INPUTRC": "/dev/null", "HISTFILE": "/dev/null", "PS1": "$ "})

output = b""


def read_until(marker, timeout=10):
    global output
    end = time.monotonic() + timeout
    while marker not in output:
        left = end - time.monotonic()
        if left <= 0 or not select.select([master], [], [], left)[0]:
            return None
        try:
            data = os.read(master, 65536)
        except OSError:
            return None
        if not data:
            return None
        output += data
    before, _, output = output.partition(marker)
    return before


def run(line):
    os.write(master, line.encode() + b"\n")


run(f"source '{completion}'")
run("tavrel-audio-records() { printf 'words:'; printf ' [%s]' \"$@\"; printf ' :end\\n'; }")
run("echo ready")
read_until(b"ready\r\n")
read_until(b"ready\r\n")  # the echo's output, after the echo of its line
for breaks in ("", "COMP_WORDBREAKS=${COMP_WORDBREAKS//=}"):
    if breaks:
        run(breaks)
    for typed, words in CASES:
        os.write(master, b"tavrel-audio-records " + typed.encode() + b"\n")
        if read_until(b"words:") is None:
            failures.append(f"{typed!r}: the command did not run")
            break
        got = read_until(b" :end")
        want = "".join(f" [{w}]" for w in words)
        if got is None or got.decode() != want:
            failures.append(f"{typed!r}{' (' + breaks + ')' if breaks else ''}: "
                            f"got{got.decode() if got else ' nothing'}, want{want}")
os.write(master, b"exit\n")
os.close(master)
os.waitpid(pid, 0)

for failure in failures:
    print("failed:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
