#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# decode -f hex on a pseudo-terminal and into a pipe: colours on the
# terminal by default, none with NO_COLOR or --color=never, none into a pipe
# or a file unless --color=always; the coloured view less its colours is the
# plain one. Usage: hex_terminal.py PROGRAM SAMPLE [EMULATOR...]
import os
import pty
import re
import select
import subprocess
import sys
import tempfile

program = sys.argv[3:] + [sys.argv[1]]
view = ["decode", "-t", "port", "-f", "hex", sys.argv[2]]
colors = re.compile(rb"\x1b\[[0-9;]*m")


def on_terminal(args, env):
    """What reached a new pseudo-terminal from the program's standard
    output, its line ends as the program wrote them."""
    master, slave = pty.openpty()
    child = subprocess.Popen(program + args, stdout=slave, stderr=subprocess.PIPE,
                             env=dict(os.environ, **env))
    os.close(slave)
    shown = b""
    while True:
        ready = select.select([master], [], [], 5)[0]
        if not ready:
            break
        try:
            data = os.read(master, 65536)
        except OSError:  # the other side is closed and drained
            break
        if not data:
            break
        shown += data
    os.close(master)
    child.wait()
    return child.returncode, shown.replace(b"\r\n", b"\n")


failures = []


def expect(what, ok):
    if not ok:
        failures.append(what)


env = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}
plain = subprocess.run(program + view, capture_output=True, env=env)
expect("into a pipe: status 0", plain.returncode == 0)
expect("into a pipe: no colour", b"\x1b" not in plain.stdout)
piped = subprocess.run(program + view + ["--color=always"], capture_output=True, env=env)
expect("into a pipe with --color=always: colours", b"\x1b[41;97m" in piped.stdout)

os.environ.pop("NO_COLOR", None)
status, shown = on_terminal(view, {})
expect("on a terminal: status 0", status == 0)
expect("on a terminal: colours by kind", b"\x1b[32m" in shown and b"\x1b[35m" in shown)
expect("on a terminal: the findings' bytes on red", b"\x1b[41;97mee" in shown)
expect("on a terminal: less its colours, the plain view", colors.sub(b"", shown) == plain.stdout)
for args, env_, what in ((view, {"NO_COLOR": "1"}, "NO_COLOR"),
                         (view + ["--color=never"], {}, "--color=never")):
    status, shown = on_terminal(args, env_)
    expect(f"on a terminal with {what}: the plain view", (status, shown) == (0, plain.stdout))
status, shown = on_terminal(view + ["--color=always"], {"NO_COLOR": "1"})
expect("--color=always over NO_COLOR: colours", b"\x1b[41;97m" in shown)
status, shown = on_terminal(view + ["--color"], {})
expect("--color alone is auto: colours on a terminal", b"\x1b[32m" in shown)

with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "view.txt")
    status, shown = on_terminal(view + ["-o", path], {})
    with open(path, "rb") as f:
        expect("-o FILE from a terminal: the plain view", (status, f.read()) == (0, plain.stdout))

for failure in failures:
    print("failed:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
