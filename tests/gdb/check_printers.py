#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Checks the gdb printers against RecordPrinters.h, with gdb in batch mode.

The program (PrinterTarget.cpp) writes each record's RecordPrinters.h text
to an oracle file and stops; gdb then prints the same records through the
printers, and each record's text must agree with the oracle line by line,
that is field by field, nested blocks included. Modes:

  live      the program started by gdb, printers loaded with `source`
  core      the same records read from a core file that gcore wrote
  garbage   records and containers of garbage print, without a Python error
  autoload  the runtime and the printers installed into a scratch prefix,
            found by gdb's auto-load alone (safe path and scripts directory)
  remote    the program under qemu-user's gdb stub, gdb-multiarch attached
            with the target's sysroot (a cross build)
  lldb      the program started by `lldb --batch`, the same module's lldb
            summaries imported with `command script import`

Exits 77 (skipped) when gdb, gdb-multiarch, qemu-user or lldb (with its
Python) is missing.
"""

import argparse
import glob
import os
import re
import shutil
import socket
import subprocess
import sys
import time

SKIP = 77
TIMEOUT = 120
_ORACLE_SPLIT = re.compile(r"^=== (.+)\n", re.M)
_PRINTED = re.compile(r"^=== (.+)\n(?:\$\d+ = )?", re.M)
_PYTHON_ERRORS = ("Python Exception", "Traceback", "Error occurred in Python")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def sections(text, pattern):
    parts = pattern.split(text)
    return {parts[i]: parts[i + 1].rstrip("\n") for i in range(1, len(parts) - 1, 2)}


def read_oracle(path):
    with open(path, encoding="utf-8") as f:
        return sections(f.read(), _ORACLE_SPLIT)


def compare(name, printed, expected):
    """Line by line; a difference names the record, the line and the block."""
    got = printed.splitlines()
    want = expected.splitlines()
    path = []
    for i, line in enumerate(want):
        if i >= len(got):
            fail("%s: gdb stops before line %d (%r)" % (name, i + 1, line))
        if got[i] != line:
            fail("%s: in %s, gdb shows\n  %r\nwhere RecordPrinters.h writes\n  %r\n--- gdb:\n%s"
                 % (name, ".".join(path) or name, got[i], line, printed))
        stripped = line.strip()
        if stripped.endswith(" {"):
            path.append(stripped[:-2])
        elif stripped == "}" and path:
            path.pop()
    if len(got) != len(want):
        fail("%s: gdb shows more lines than RecordPrinters.h: %r" % (name, got[len(want):]))


def run_gdb(gdb, commands, work, args, env=None):
    script = os.path.join(work, "commands.gdb")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(commands) + "\n")
    cmd = [gdb, "-nx", "-batch", "-iex", "set pagination off", "-iex", "set width 0",
           "-iex", "set height 0", "-iex", "set confirm off"] + args + ["-x", script]
    try:
        result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=TIMEOUT, env=env, check=False,
                                universal_newlines=True)
    except subprocess.TimeoutExpired as e:
        fail("gdb did not finish in %ds: %s\n%s" % (TIMEOUT, " ".join(cmd), e.output))
    output = result.stdout
    with open(os.path.join(work, "gdb.out"), "w", encoding="utf-8") as f:
        f.write(output)
    for error in _PYTHON_ERRORS:
        if error in output:
            fail("gdb reports a Python error (%s):\n%s" % (error, output))
    return output


def prints(names, oracle_path=None):
    """Commands that print each of `names`, after the records the oracle
    file names when one is given (read by gdb once the program stopped)."""
    return ["python",
            "import re",
            "names = %r" % list(names),
            "if %r:" % oracle_path,
            "    with open(%r) as f:" % oracle_path,
            "        names = [n for n in re.findall(r'^=== (\\S+)$', f.read(), re.M)",
            "                 if n != 'registry'] + names",
            "for name in names:",
            "    gdb.write('=== %s\\n' % name)",
            "    try:",
            "        gdb.execute('print ' + name)",
            "    except gdb.error as e:",
            "        gdb.write('gdb error: %s\\n' % e)",
            "end"]


# The registry and the containers, beside the records the oracle names.
_EXTRA = ["$tavrel_effect_map()", "*tavrel::Singleton<tavrel::EffectMap>::sInstance",
          "$tavrel_effect_map().mEntries", "gIDevicePort.rates", "gIDevicePort.gains",
          "gIDevicePort.name", "/r gIDevicePort.rates"]


def check_records(output, oracle):
    printed = sections(output, _PRINTED)
    records = [name for name in oracle if name not in ("registry", "gIName", "gEdgeName")]
    for name in records:
        if name not in printed:
            fail("gdb printed nothing for %s:\n%s" % (name, output))
        compare(name, printed[name], oracle[name])
    check_containers(printed, oracle)
    print("ok: %d records agree with RecordPrinters.h field by field" % len(records))


def oracle_field(oracle, record, field):
    for line in oracle[record].splitlines():
        if line.startswith("  %s: " % field):
            return line.split(": ", 1)[1]
    fail("the oracle's %s has no field %s" % (record, field))


def check_containers(printed, oracle):
    registry = [line.split() for line in oracle["registry"].splitlines()]
    for name in _EXTRA[:2]:
        text = printed[name]
        if not text.startswith("EffectMap with %d entries" % len(registry)):
            fail("%s: %r" % (name, text))
        pairs = re.findall(r"\[(\d+)\] = (0x[0-9a-f]+)", text)
        if [(int(k), int(v, 16)) for k, v in pairs] != [(int(k), int(v, 16))
                                                      for k, v in registry]:
            fail("%s shows %s, the registry holds %s" % (name, pairs, registry))
    entries = printed[_EXTRA[2]]
    keys = [int(k) for k in re.findall(r"key = (\d+)", entries)]
    if not entries.startswith("SortedVector<") or keys != [int(k) for k, _ in registry]:
        fail("the registry's SortedVector shows %r" % entries)
    # An interface vector as its elements: those of the record's own line.
    rates = oracle_field(oracle, "gIDevicePort", "rates")
    want = "ruvo_vec<unsigned int> of length %d = {%s}" % (
        len(rates.strip("[]").split(", ")), rates.strip("[]"))
    if printed["gIDevicePort.rates"] != want:
        fail("gIDevicePort.rates: %r, not %r" % (printed["gIDevicePort.rates"], want))
    size = int(oracle_field(oracle, "gIDevicePort", "gains.size"))
    gains = printed["gIDevicePort.gains"]
    if (not gains.startswith("ruvo_vec<tavrel::hardware::audio::common::V2_0::AudioGain> "
                             "of length %d" % size) or gains.count("AudioGain {") != size):
        fail("gIDevicePort.gains: %r" % gains)
    if printed["gIDevicePort.name"] != oracle_field(oracle, "gIDevicePort", "name"):
        fail("gIDevicePort.name: %r" % printed["gIDevicePort.name"])
    for name in ("gIName", "gEdgeName"):
        if printed[name] != oracle[name]:
            fail("%s: %r, not %r" % (name, printed[name], oracle[name]))
    raw = printed["/r gIDevicePort.rates"]
    if "mSlot" not in raw or "mCount = %d" % len(rates.split(",")) not in raw:
        fail("print/r shows no raw slot: %r" % raw)


_GARBAGE = [
    ("*(audio_port*)gGarbage", ["(count 2779096485 exceeds 32)", "(no terminating zero)",
                                "gain_count: 2779096485 (exceeds 16)"]),
    ("*(audio_port_config*)gGarbage", ["audio_port_config {", "ext: none"]),
    ("*(tavrel::hardware::audio::common::V2_0::AudioPort*)gGarbageIPort", ["<unreadable>"]),
    ("*(tavrel::hardware::ruvo_vec<unsigned int>*)gGarbageVec", ["<unreadable>"]),
    ("*(tavrel::hardware::ruvo_string*)gGarbageString", ["<unreadable>"]),
    ("*(tavrel::EffectMap*)gGarbageMap", ["<unreadable>"]),
    ("*(audio_port*)0", []),
    ("*(tavrel::hardware::audio::common::V2_0::AudioPort*)16", []),
]


def check_garbage(output):
    printed = sections(output, _PRINTED)
    for name, wanted in _GARBAGE:
        text = printed.get(name)
        if text is None:
            fail("gdb printed nothing for %s:\n%s" % (name, output))
        for piece in wanted:
            if piece not in text:
                fail("%s shows no %r:\n%s" % (name, piece, text))
    print("ok: %d garbage values print without a Python error" % len(_GARBAGE))


def need(program):
    path = shutil.which(program)
    if path is None:
        print("SKIP: %s is not installed" % program)
        sys.exit(SKIP)
    return path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """Whether a socket listens on `port` (read from /proc, so that no probe
    takes the stub's one connection)."""
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table, encoding="ascii") as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        for row in rows:
            fields = row.split()
            if int(fields[1].rsplit(":", 1)[1], 16) == port and fields[3] == "0A":
                return True
    return False


def lldb_environment(lldb):
    """The environment lldb runs Python in. Debian's lldb 14 names a folder
    without its own Python module (`lldb -P`); the module beside its
    libraries is then put on PYTHONPATH, with the system's packages it
    imports (six). None when there is none."""
    env = dict(os.environ)
    listed = subprocess.run([lldb, "-P"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            universal_newlines=True, timeout=TIMEOUT, check=False).stdout
    folders = [line.strip() for line in listed.splitlines()[:1]]
    folders += sorted(glob.glob("/usr/lib/llvm-*/lib/python3*/*-packages"))
    for folder in folders:
        if os.path.isfile(os.path.join(folder, "lldb", "__init__.py")):
            env["PYTHONPATH"] = os.pathsep.join(
                [folder, "/usr/lib/python3/dist-packages"] +
                ([env["PYTHONPATH"]] if env.get("PYTHONPATH") else []))
            return env
    return None


def check_lldb(lldb, a, work, oracle_path):
    env = lldb_environment(lldb)
    if env is None:
        print("SKIP: lldb has no Python module")
        sys.exit(SKIP)
    module = os.path.join(os.path.dirname(a.hook), "tavrel_audio_printers")
    # Runs the program once to write the oracle, whose names it then prints.
    subprocess.run([a.program, oracle_path], check=True, timeout=TIMEOUT,
                   stdout=subprocess.DEVNULL)
    oracle = read_oracle(oracle_path)
    names = [n for n in oracle if n != "registry"] + ["gIDevicePort.rates"]
    commands = ["command script import " + module, "breakpoint set -n tavrelPrintersStop",
                "process launch -- " + oracle_path]
    for name in names:
        commands += ["script print('=== %s')" % name, "target variable " + name]
    script = os.path.join(work, "commands.lldb")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(commands) + "\n")
    try:
        result = subprocess.run([lldb, "--no-lldbinit", "--batch", "-s", script, a.program],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                                timeout=TIMEOUT, check=False, universal_newlines=True)
    except subprocess.TimeoutExpired as e:
        fail("lldb did not finish in %ds:\n%s" % (TIMEOUT, e.output))
    # Without the commands lldb echoes, and the complaints lldb 14 has of
    # GCC's debug information.
    output = "\n".join(line for line in result.stdout.splitlines()
                       if not line.startswith("(lldb) ")
                       and not re.match(r"error: .*DW_TAG_member", line)) + "\n"
    with open(os.path.join(work, "lldb.out"), "w", encoding="utf-8") as f:
        f.write(output)
    for error in _PYTHON_ERRORS + ("error:",):
        if error in output:
            fail("lldb reports an error (%s):\n%s" % (error, output))
    printed = {name: re.sub(r"^\([^\n]*?\) " + re.escape(name) + " = ", "", text)
               for name, text in sections(output, _PRINTED).items()}
    for name in names[:-1]:
        compare(name, printed.get(name, ""), oracle[name])
    rates = oracle_field(oracle, "gIDevicePort", "rates").strip("[]")
    want = "ruvo_vec<unsigned int> of length %d = {%s}" % (len(rates.split(", ")), rates)
    if printed.get("gIDevicePort.rates") != want:
        fail("lldb: gIDevicePort.rates: %r, not %r" % (printed.get("gIDevicePort.rates"), want))
    print("ok: lldb: %d records agree with RecordPrinters.h field by field" % (len(names) - 1))


def install(a, work):
    """Installs the runtime and the printers into a scratch prefix; returns
    its library folder, the hook gdb must load from it, and the arguments
    that let gdb do so (the safe path and the scripts folder)."""
    prefix = os.path.join(work, "prefix")
    for component in ("runtime", "gdb"):
        subprocess.run([need("cmake"), "--install", a.build_dir, "--prefix", prefix,
                        "--component", component], check=True, stdout=subprocess.DEVNULL,
                       timeout=TIMEOUT)
    libdir = os.path.join(prefix, a.libdir)
    scripts = os.path.join(prefix, "share", "gdb", "auto-load")
    hook = scripts + os.path.join(os.path.realpath(libdir), os.path.basename(a.hook))
    return libdir, hook, ["-iex", "set auto-load safe-path " + prefix,
                          "-iex", "add-auto-load-scripts-directory " + scripts]


def check_autoloaded(output, hook):
    if not re.search(r"^Yes\s+" + re.escape(hook) + r"\s*$", output, re.M):
        fail("gdb did not auto-load %s:\n%s" % (hook, output))
    print("ok: the printers auto-loaded from %s" % hook)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True,
                        choices=("live", "core", "garbage", "autoload", "remote", "lldb"))
    parser.add_argument("--program", required=True)
    parser.add_argument("--hook", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--gdb", default="gdb")
    parser.add_argument("--qemu")
    parser.add_argument("--sysroot")
    parser.add_argument("--solib-dir", action="append", default=[])
    parser.add_argument("--build-dir")
    parser.add_argument("--libdir")
    a = parser.parse_args()

    work = os.path.join(a.work, a.mode)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    oracle_path = os.path.join(work, "oracle.txt")
    if a.mode == "lldb":
        check_lldb(need("lldb"), a, work, oracle_path)
        return
    gdb = need(a.gdb)
    stop = ["break tavrelPrintersStop"]
    load = ["source " + a.hook]

    if a.mode == "live":
        # A value with no address (a convenience variable's copy) too.
        output = run_gdb(gdb, load + stop + ["run " + oracle_path, "set $copy = gDevicePort"] +
                         prints(_EXTRA + ["$copy"], oracle_path), work, [a.program])
        oracle = read_oracle(oracle_path)
        check_records(output, oracle)
        compare("$copy", sections(output, _PRINTED).get("$copy", ""), oracle["gDevicePort"])
    elif a.mode == "garbage":
        output = run_gdb(gdb, load + stop + ["run " + oracle_path] +
                         prints(n for n, _ in _GARBAGE), work, [a.program])
        check_garbage(output)
    elif a.mode == "core":
        need("gcore")
        core = os.path.join(work, "core")
        run_gdb(gdb, stop + ["run " + oracle_path, "gcore " + core], work, [a.program])
        if not os.path.exists(core):
            fail("gcore wrote no core file")
        output = run_gdb(gdb, load + prints(_EXTRA, oracle_path), work, [a.program, core])
        check_records(output, read_oracle(oracle_path))
    elif a.mode == "autoload":
        libdir, hook, args = install(a, work)
        commands = ["set environment LD_LIBRARY_PATH " + libdir] + stop + [
            "run " + oracle_path, "info auto-load python-scripts"] + prints(_EXTRA, oracle_path)
        output = run_gdb(gdb, commands, work, args + [a.program])
        check_autoloaded(output, hook)
        check_records(output, read_oracle(oracle_path))
    else:  # remote
        qemu = need(a.qemu)
        # Installed, the printers load by themselves; from the build tree,
        # by `source`.
        solib_dirs = a.solib_dir + [os.path.join(a.sysroot, "lib")]
        environment, args, hook = [], [], None
        if a.build_dir:
            libdir, hook, args = install(a, work)
            environment = ["-E", "LD_LIBRARY_PATH=" + libdir]
            solib_dirs = [libdir] + solib_dirs
            load = ["info auto-load python-scripts"]
        port = free_port()
        target = subprocess.Popen([qemu, "-g", str(port), "-L", a.sysroot] + environment +
                                  [a.program, oracle_path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 30
            while not listening(port):
                if target.poll() is not None or time.monotonic() > deadline:
                    fail("%s never listened on port %d" % (qemu, port))
                time.sleep(0.05)
            commands = ["set sysroot " + a.sysroot,
                        "set solib-search-path " + ":".join(solib_dirs),
                        "file " + a.program, "target remote 127.0.0.1:%d" % port] + \
                stop + ["continue"] + load + prints(_EXTRA, oracle_path)
            output = run_gdb(gdb, commands, work, args)
        finally:
            target.kill()
            target.wait(timeout=TIMEOUT)
        if hook is not None:
            check_autoloaded(output, hook)
        check_records(output, read_oracle(oracle_path))


if __name__ == "__main__":
    main()
