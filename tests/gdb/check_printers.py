#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Checks the gdb printers against RecordPrinters.h, with gdb in batch mode.

The program (PrinterTarget.cpp) writes each record's RecordPrinters.h text
to an oracle file and stops; gdb then prints the same records through the
printers, and each record's text must agree with the oracle line by line,
that is field by field, nested blocks included. Modes:

  live      the program started by gdb, printers loaded with `source`;
            containers longer than a print shows, and strings around the
            wide-size rule
  core      the same records read from a core file that gcore wrote
  garbage   records and containers of garbage print, without a Python
            error, an unreadable list or text only in its own place
  mi        gdb's MI as a front end drives it: each record a variable
            object whose children, two levels down and further, are the
            fields RecordPrinters.h writes; containers as arrays, the
            registry as a map
  autoload  the runtime and the printers installed into a scratch prefix,
            found by gdb's auto-load alone (safe path and scripts directory)
  nodebug   the same, the installed library stripped of every symbol but
            its dynamic ones (as a runtime package without its -dbgsym):
            the records, the registry and the containers live, through MI,
            and from a core file
  remote    the program under qemu-user's gdb stub, gdb-multiarch attached
            with the target's sysroot (a cross build); with --strip, the
            installed library stripped as for nodebug
  lldb      the program started by `lldb --batch`, the same module's lldb
            summaries and children imported with `command script import`

Exits 77 (skipped) when gdb, gdb-multiarch, qemu-user, strip or lldb (with
its Python) is missing.
"""

import argparse
import glob
import json
import os
import re
import select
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
            "    if name.startswith('set '):",
            "        gdb.execute(name)",
            "        continue",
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
# Without the library's debug information gdb knows sInstance only as the
# library's symbol, of no type: the registry through the symbol, cast.
_NODEBUG_INSTANCE = "**(tavrel::EffectMap**)&'tavrel::Singleton<tavrel::EffectMap>::sInstance'"
_EXTRA_NODEBUG = [_NODEBUG_INSTANCE if n == _EXTRA[1] else n for n in _EXTRA]

# Containers longer than a print shows, under the limits gdb is given, and
# the strings around the wide-size rule (their text 300 bytes of 'w').
_SIZES = ["gMillionVec", "*(tavrel::EffectMap*)gLargeMap", "set print elements unlimited",
          "gLongVec", "set print elements 8", "*(tavrel::hardware::ruvo_string*)gWideString",
          "*(tavrel::hardware::ruvo_string*)gPaddedString", "set print elements 200"]
_DEFAULT_ELEMENTS = 200


def record_names(oracle):
    return [name for name in oracle if name not in ("registry", "gIName", "gEdgeName")]


def check_records(output, oracle, extra=None):
    printed = sections(output, _PRINTED)
    records = record_names(oracle)
    for name in records:
        if name not in printed:
            fail("gdb printed nothing for %s:\n%s" % (name, output))
        compare(name, printed[name], oracle[name])
    check_containers(printed, oracle, extra or _EXTRA)
    print("ok: %d records agree with RecordPrinters.h field by field" % len(records))


def elements(text):
    """The entries of a one-line container's `{a, b, ...}`, and whether it
    ends with gdb's `...` for more."""
    if "{" not in text or "}" not in text:
        return [], False
    body = text[text.index("{") + 1:text.rindex("}")]
    more = body.endswith("...")
    body = body[:-3] if more else body
    return ([p.strip() for p in body.split(",")] if body else []), more


def check_sizes(output):
    printed = sections(output, _PRINTED)
    million = printed.get("gMillionVec", "")
    shown, more = elements(million)
    if (not million.startswith("ruvo_vec<unsigned int> of length 1000000 = {") or not more
            or shown != [str(i) for i in range(_DEFAULT_ELEMENTS)]):
        fail("a million-element vector does not show its first %d elements and `...`: %r"
             % (_DEFAULT_ELEMENTS, million[:300]))
    # A map's key and value are an element each, in gdb's count.
    large = printed.get(_SIZES[1], "")
    shown, more = elements(large)
    keys = [int(p.split("]")[0].lstrip("[")) for p in shown]
    entries = _DEFAULT_ELEMENTS // 2
    if (not large.startswith("EffectMap with 100000 entries = {") or not more
            or len(keys) != entries or keys != list(range(keys[0], keys[0] + entries))):
        fail("a 100,000-entry registry does not show its first %d entries and `...`: %r"
             % (entries, large[:300]))
    long_vec = printed.get("gLongVec", "")
    shown, more = elements(long_vec)
    if more or shown != [str(i) for i in range(70000)]:
        fail("under `print elements unlimited` a 70,000-element vector shows %d elements%s"
             % (len(shown), " and `...`" if more else ""))
    # 2^32 + 5 bytes: the first 8 and `...`; 5 bytes whatever its padding.
    for name, want in ((_SIZES[5], '"wwwwwwww"...'), (_SIZES[6], '"wwwww"')):
        if printed.get(name) != want:
            fail("%s: %r, not %r (the wide-size rule)" % (name, printed.get(name), want))
    print("ok: containers show the elements gdb asks for, `...` after; string sizes past "
          "32 bits under the wide mark only")


def oracle_field(oracle, record, field):
    for line in oracle[record].splitlines():
        if line.startswith("  %s: " % field):
            return line.split(": ", 1)[1]
    fail("the oracle's %s has no field %s" % (record, field))


def registry_pairs(oracle):
    return [(int(k), int(v, 16)) for k, v in
            (line.split() for line in oracle["registry"].splitlines())]


def check_containers(printed, oracle, extra):
    registry = registry_pairs(oracle)
    for name, start in ((extra[0], "EffectMap with %d entries" % len(registry)),
                        (extra[1], "EffectMap with %d entries" % len(registry)),
                        (extra[2], "SortedVector<EffectEntry> of length %d" % len(registry))):
        text = printed.get(name, "")
        if not text.startswith(start):
            fail("%s: %r" % (name, text))
        pairs = re.findall(r"\[(\d+)\] = (0x[0-9a-f]+)", text)
        if [(int(k), int(v, 16)) for k, v in pairs] != registry:
            fail("%s shows %s, the registry holds %s" % (name, pairs, registry))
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


# An unreadable list or text shows `<unreadable>` in its own place, the
# fields around it as they are.
_GARBAGE = [
    ("*(audio_port*)gGarbage", ["(count 2779096485 exceeds 32)", "(no terminating zero)",
                                "gain_count: 2779096485 (exceeds 16)"]),
    ("*(audio_port_config*)gGarbage", ["audio_port_config {", "ext: none"]),
    ("*(tavrel::hardware::audio::common::V2_0::AudioPort*)gGarbageIPort",
     ["AudioPort {\n  id: -1515870811\n  role: 2779096485\n  name: <unreadable>\n"
      "  rates: <unreadable>\n  masks: <unreadable>\n  formats: <unreadable>\n"
      "  gains.size: 2779096485\n  gains: <unreadable>\n  config {\n    id: -1515870811\n",
      "\n  type: 2779096485\n  ext: none\n}"]),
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


# --- gdb's MI, as a front end drives it.

def mi_parse(text):
    """An MI result's `key=value,...` as a dict; lists as Python lists,
    c-strings unescaped."""
    pos = 0

    def string():
        nonlocal pos
        out = []
        pos += 1
        while text[pos] != '"':
            if text[pos] == "\\":
                pos += 1
                out.append({"n": "\n", "t": "\t"}.get(text[pos], text[pos]))
            else:
                out.append(text[pos])
            pos += 1
        pos += 1
        return "".join(out)

    def value():
        nonlocal pos
        if text[pos] == '"':
            return string()
        closing = "}" if text[pos] == "{" else "]"
        pos += 1
        items = []
        keyed = {}
        while text[pos] != closing:
            match = re.match(r"([\w-]+)=", text[pos:])
            if match:
                pos += match.end()
                item = value()
                keyed[match.group(1)] = item
                items.append(item)
            else:
                items.append(value())
            if text[pos] == ",":
                pos += 1
        pos += 1
        return keyed if closing == "}" else items

    results = {}
    while pos < len(text):
        match = re.match(r"([\w-]+)=", text[pos:])
        pos += match.end()
        results[match.group(1)] = value()
        if pos < len(text) and text[pos] == ",":
            pos += 1
    return results


class Mi:
    """gdb --interpreter=mi3 on pipes: one command at a time, its result
    record read back, with a deadline."""

    def __init__(self, gdb, args, work, env=None):
        self.log = open(os.path.join(work, "mi.out"), "w", encoding="utf-8")
        self.proc = subprocess.Popen([gdb, "-nx", "--interpreter=mi3"] + args,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, env=env)
        self.pending = b""
        self.read_until(lambda line: line.startswith("(gdb)"))

    def line(self, deadline):
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                fail("gdb's MI did not answer in %ds (see mi.out)" % TIMEOUT)
            data = os.read(self.proc.stdout.fileno(), 65536)
            if not data:
                fail("gdb's MI ended (see mi.out)")
            self.pending += data
        line, self.pending = self.pending.split(b"\n", 1)
        text = line.decode("utf-8", "replace").rstrip("\r")
        self.log.write(text + "\n")
        for error in _PYTHON_ERRORS:
            if error in text:
                fail("gdb reports a Python error (%s): %s" % (error, text))
        return text

    def read_until(self, done):
        deadline = time.monotonic() + TIMEOUT
        while True:
            text = self.line(deadline)
            if done(text):
                return text

    def command(self, command, wait_stop=False):
        """The command's result as a dict; fails on ^error."""
        self.log.write(command + "\n")
        self.proc.stdin.write(command.encode() + b"\n")
        self.proc.stdin.flush()
        result = self.read_until(lambda line: line.startswith("^"))
        if result.startswith("^error"):
            fail("MI: %s: %s" % (command, result))
        if wait_stop:
            self.read_until(lambda line: line.startswith("*stopped"))
        return mi_parse(result.split(",", 1)[1]) if "," in result else {}

    def children(self, var):
        return [c for c in self.command("-var-list-children --all-values %s" % var)
                .get("children", [])]

    def close(self):
        try:
            self.proc.stdin.write(b"-gdb-exit\n")
            self.proc.stdin.flush()
            self.proc.wait(timeout=TIMEOUT)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
        self.log.close()


def oracle_tree(text):
    """RecordPrinters.h's text of a record as (name, value or list of the
    same) in order, blocks as lists."""
    root = []
    stack = [root]
    for line in text.splitlines()[1:]:
        stripped = line.strip()
        if stripped == "}":
            stack.pop()
        elif stripped.endswith(" {"):
            block = []
            stack[-1].append((stripped[:-2], block))
            stack.append(block)
        else:
            name, shown = stripped.split(": ", 1)
            stack[-1].append((name, shown))
    return root


def front_end_fields(tree):
    """What a front end shows of a record's text, in order: `name[i]` blocks
    as one list, a vector's `.size` line and `... N more` left out (the list
    says them), an extension without an arm left out."""
    fields = []
    for name, shown in tree:
        match = re.match(r"^(.+)\[(\d+)\]$", name)
        if match:
            if not fields or fields[-1][0] != match.group(1):
                fields.append((match.group(1), []))
            fields[-1][1].append(shown)
        elif name.endswith(".size") or shown == "none" or (
                isinstance(shown, str) and shown.startswith("... ")):
            continue
        else:
            fields.append((name, shown))
    return fields


def listed_numbers(shown):
    """A list of numbers as the text writes it, as integers, or None."""
    match = re.match(r"^\[([^\]]*)\](?: \+ (\d+) zeros)?$", shown)
    if match:
        values = [int(v.split(" ")[0], 0) for v in match.group(1).split(", ") if v]
        return values + [0] * int(match.group(2) or 0)
    match = re.match(r"^(\d+) zeros$", shown)
    if match:
        return [0] * int(match.group(1))
    if re.match(r"^[0-9a-f]{2}(:[0-9a-f]{2})+$", shown):
        return [int(v, 16) for v in shown.split(":")]
    return None


def mi_number(value):
    match = re.match(r"^(-?\d+)(?: '.*')?$", value)
    return int(match.group(1)) if match else None


def check_mi_record(mi, var, path, tree):
    """The children of variable object `var` against the record's text."""
    children = mi.children(var)
    fields = front_end_fields(tree)
    names = [c["exp"] for c in children]
    if names != [name for name, _ in fields]:
        fail("MI: %s has the children %s, RecordPrinters.h writes the fields %s"
             % (path, names, [name for name, _ in fields]))
    for child, (name, shown) in zip(children, fields):
        where = "%s.%s" % (path, name)
        if isinstance(shown, list) and shown and isinstance(shown[0], list):
            # Records in a list: as many as the text shows, each a record.
            items = mi.children(child["name"])
            if len(items) != len(shown):
                fail("MI: %s has %d children, the text shows %d records"
                     % (where, len(items), len(shown)))
            for i, (item, block) in enumerate(zip(items, shown)):
                check_mi_record(mi, item["name"], "%s[%d]" % (where, i), block)
        elif isinstance(shown, list):
            check_mi_record(mi, child["name"], where, shown)
        elif listed_numbers(shown) is not None:
            want = listed_numbers(shown)
            got = [mi_number(item["value"]) for item in mi.children(child["name"])]
            if got != want:
                fail("MI: %s has the children %s, the text lists %s" % (where, got, want))
        elif shown.startswith('"') and "\\" not in shown and not shown.endswith(")"):
            if not child["value"].endswith(shown):
                fail("MI: %s shows %r, not the text %s" % (where, child["value"], shown))
        elif mi_number(child["value"]) is not None and re.match(r"^(-?\d+|0x[0-9a-f]+)$",
                                                                   shown):
            if mi_number(child["value"]) != int(shown, 0):
                fail("MI: %s is %s, the text %s" % (where, child["value"], shown))


def check_mi(mi, oracle):
    """Each record a variable object, its children the record's fields;
    the interface port's vectors arrays; the registry a map."""
    records = record_names(oracle)
    for i, name in enumerate(records):
        var = "r%d" % i
        created = mi.command("-var-create %s * %s" % (var, name))
        if created.get("dynamic") != "1":
            fail("MI: %s has no printer: %s" % (name, created))
        check_mi_record(mi, var, name, oracle_tree(oracle[name]))
    vectors = {c["exp"]: c for c in mi.children("r%d" % records.index("gIDevicePort"))}
    for name in ("rates", "masks", "formats", "gains"):
        if vectors[name].get("displayhint") != "array":
            fail("MI: gIDevicePort.%s is not an array: %s" % (name, vectors[name]))
    created = mi.command("-var-create registry * $tavrel_effect_map()")
    if created.get("displayhint") != "map":
        fail("MI: the registry is not a map: %s" % created)
    values = [c["value"] for c in mi.children("registry")]
    pairs = [(int(values[i]), int(values[i + 1].split()[0], 16))
             for i in range(0, len(values) - 1, 2)]
    if pairs != registry_pairs(oracle) or len(values) % 2:
        fail("MI: the registry's children are %s, it holds %s" % (values,
                                                                 registry_pairs(oracle)))
    print("ok: MI: %d records' children are their fields; vectors arrays, the registry a "
          "map of %d entries" % (len(records), len(pairs)))


def run_mi(gdb, a, work, oracle_path, args, env=None, settings=()):
    mi = Mi(gdb, args + [a.program], work, env)
    try:
        mi.command("-enable-pretty-printing")
        for setting in settings:
            mi.command(setting)
        mi.command("-break-insert tavrelPrintersStop")
        mi.command("-exec-arguments " + oracle_path)
        mi.command("-exec-run", wait_stop=True)
        check_mi(mi, read_oracle(oracle_path))
    finally:
        mi.close()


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


# Loaded into lldb by the lldb check: `tree PATH` writes the children of the
# variable at PATH as an IDE reads them (the SB API, synthetic children
# first), three levels down, as JSON on one line.
_LLDB_TREE = """
import json
import lldb


def _node(value, depth):
    node = {"name": value.GetName(), "value": value.GetValue(),
            "count": value.GetNumChildren()}
    if depth > 0:
        node["children"] = [_node(value.GetChildAtIndex(i), depth - 1)
                            for i in range(min(node["count"], 64))]
    return node


def tree(debugger, path, result, internal_dict):
    frame = debugger.GetSelectedTarget().GetProcess().GetSelectedThread().GetSelectedFrame()
    print("TREE " + json.dumps(_node(frame.GetValueForVariablePath(path.strip()), 3)))


def __lldb_init_module(debugger, internal_dict):
    debugger.HandleCommand("command script add -f %s.tree tree" % __name__)
"""


def check_lldb_tree(name, node, tree):
    """An lldb variable's children against the record's text: the fields by
    name, lists with as many children as the text shows, nested records
    likewise."""
    fields = front_end_fields(tree)
    names = [c["name"] for c in node["children"]]
    if names != [n for n, _ in fields]:
        fail("lldb: %s has the children %s, RecordPrinters.h writes %s"
             % (name, names, [n for n, _ in fields]))
    for child, (field, shown) in zip(node["children"], fields):
        where = "%s.%s" % (name, field)
        if isinstance(shown, list) and shown and isinstance(shown[0], list):
            if child["count"] != len(shown):
                fail("lldb: %s has %d children, the text shows %d" % (where, child["count"],
                                                                      len(shown)))
            for i, (item, block) in enumerate(zip(child.get("children", []), shown)):
                if "children" in item:
                    check_lldb_tree("%s[%d]" % (where, i), item, block)
        elif isinstance(shown, list):
            if "children" in child:
                check_lldb_tree(where, child, shown)
        elif listed_numbers(shown) is not None and child["count"] != len(listed_numbers(shown)):
            fail("lldb: %s has %d children, the text lists %s" % (where, child["count"], shown))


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
    tree_module = os.path.join(work, "lldb_tree.py")
    with open(tree_module, "w", encoding="utf-8") as f:
        f.write(_LLDB_TREE)
    registries = ["*gRegistry", "*gLargeRegistry", "*gNowhereRegistry"]
    commands = ["command script import " + module, "command script import " + tree_module,
                "breakpoint set -n tavrelPrintersStop", "process launch -- " + oracle_path]
    for name in names:
        commands += ["script print('=== %s')" % name, "target variable " + name]
    for name in registries:
        commands += ["script print('=== %s')" % name, "frame variable " + name]
    for name in record_names(oracle) + registries:
        commands += ["tree " + name]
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
    trees = [json.loads(line[5:]) for line in output.splitlines() if line.startswith("TREE ")]
    output = "\n".join(line for line in output.splitlines() if not line.startswith("TREE "))
    printed = {name: re.sub(r"^\([^\n]*?\) " + re.escape(name) + " = ", "", text)
               for name, text in sections(output, _PRINTED).items()}
    for name in names[:-1]:
        compare(name, printed.get(name, ""), oracle[name])
    rates = oracle_field(oracle, "gIDevicePort", "rates").strip("[]")
    want = "ruvo_vec<unsigned int> of length %d = {%s}" % (len(rates.split(", ")), rates)
    if printed.get("gIDevicePort.rates") != want:
        fail("lldb: gIDevicePort.rates: %r, not %r" % (printed.get("gIDevicePort.rates"), want))
    print("ok: lldb: %d records agree with RecordPrinters.h field by field" % (len(names) - 1))
    records = record_names(oracle)
    if len(trees) != len(records) + len(registries):
        fail("lldb wrote %d trees for %d variables" % (len(trees), len(records) + 3))
    for name, node in zip(records, trees):
        check_lldb_tree(name, node, oracle_tree(oracle[name]))
    # The registries: their counts in the summary and as children, entries
    # [id] = handle; a count that cannot be read is said to be so.
    # The handles of the process lldb ran, which wrote the oracle again.
    registry = registry_pairs(read_oracle(oracle_path))
    small, large, _ = trees[len(records):]
    got = [(int(c["name"].strip("[]")), int(c["value"], 16)) for c in small["children"]]
    if got != registry or not printed.get("*gRegistry", "").startswith(
            "EffectMap with %d entries = {" % len(registry)):
        fail("lldb: the registry shows %r, children %s; it holds %s"
             % (printed.get("*gRegistry"), got, registry))
    if large["count"] != 100000 or not printed.get("*gLargeRegistry", "").startswith(
            "EffectMap with 100000 entries = {"):
        fail("lldb: a 100,000-entry registry shows %r and %d children"
             % (printed.get("*gLargeRegistry", "")[:80], large["count"]))
    # lldb says so itself where the map's bytes cannot be read, before any
    # summary; never a count of 0.
    nowhere = printed.get("*gNowhereRegistry", "")
    if "0 entries" in nowhere or not re.search(r"unreadable|failed", nowhere):
        fail("lldb: a registry whose count cannot be read shows %r" % nowhere)
    print("ok: lldb: %d records' children are their fields; registries of %d and 100,000 "
          "entries, and one unreadable" % (len(records), len(registry)))


def strip_library(strip, libdir):
    """Strips the installed audio library as a runtime package's is: no
    debug information, no symbol table but the dynamic one."""
    libraries = [f for f in glob.glob(os.path.join(libdir, "libtavrel.hardware.audio.common*"))
                 if not os.path.islink(f)]
    if len(libraries) != 1:
        fail("no one installed audio library in %s: %s" % (libdir, libraries))
    subprocess.run([strip, "--strip-unneeded", libraries[0]], check=True, timeout=TIMEOUT)
    with open(libraries[0], "rb") as f:
        data = f.read()
    for section in (b".debug_info", b".symtab"):
        if section + b"\0" in data:
            fail("%s still has a %s section" % (libraries[0], section.decode()))
    print("ok: %s holds no debug information and no symbol table" %
          os.path.basename(libraries[0]))


def install(a, work):
    """Installs the runtime and the printers into a scratch prefix, the
    library stripped with --strip; returns its library folder, the hook gdb
    must load from it, and the arguments that let gdb do so (the safe path
    and the scripts folder)."""
    prefix = os.path.join(work, "prefix")
    for component in ("runtime", "gdb"):
        subprocess.run([need("cmake"), "--install", a.build_dir, "--prefix", prefix,
                        "--component", component], check=True, stdout=subprocess.DEVNULL,
                       timeout=TIMEOUT)
    libdir = os.path.join(prefix, a.libdir)
    if a.strip:
        strip_library(need(a.strip), libdir)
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
                        choices=("live", "core", "garbage", "mi", "autoload", "nodebug",
                                 "remote", "lldb"))
    parser.add_argument("--program", required=True)
    parser.add_argument("--hook", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--gdb", default="gdb")
    parser.add_argument("--qemu")
    parser.add_argument("--sysroot")
    parser.add_argument("--solib-dir", action="append", default=[])
    parser.add_argument("--build-dir")
    parser.add_argument("--libdir")
    parser.add_argument("--strip", help="strip program for the installed library")
    a = parser.parse_args()
    if a.mode == "nodebug" and not a.strip:
        a.strip = "strip"

    work = os.path.join(a.work, a.mode + ("-stripped" if a.strip and a.mode == "remote" else ""))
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
                         prints(_EXTRA + ["$copy"] + _SIZES, oracle_path), work, [a.program])
        oracle = read_oracle(oracle_path)
        check_records(output, oracle)
        compare("$copy", sections(output, _PRINTED).get("$copy", ""), oracle["gDevicePort"])
        check_sizes(output)
    elif a.mode == "mi":
        run_mi(gdb, a, work, oracle_path, [],
               settings=['-interpreter-exec console "source %s"' % a.hook])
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
    elif a.mode == "nodebug":
        libdir, hook, args = install(a, work)
        environment = "set environment LD_LIBRARY_PATH " + libdir
        core = os.path.join(work, "core")
        commands = [environment] + stop + ["run " + oracle_path, "info auto-load python-scripts"] + \
            prints(_EXTRA_NODEBUG + _SIZES, oracle_path) + ["echo === gcore\\n", "gcore " + core]
        output = run_gdb(gdb, commands, work, args + [a.program])
        check_autoloaded(output, hook)
        oracle = read_oracle(oracle_path)
        check_records(output, oracle, _EXTRA_NODEBUG)
        check_sizes(output)
        run_mi(gdb, a, work, oracle_path, args,
               settings=['-interpreter-exec console "%s"' % environment])
        if not os.path.exists(core):
            fail("gcore wrote no core file")
        # The core file, its libraries from the prefix as the process had them.
        output = run_gdb(gdb, ["set solib-search-path " + libdir, "core-file " + core,
                               "info auto-load python-scripts"] +
                         prints(_EXTRA_NODEBUG, oracle_path), work, args + [a.program])
        check_autoloaded(output, hook)
        check_records(output, oracle, _EXTRA_NODEBUG)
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
            extra = _EXTRA_NODEBUG if a.strip else _EXTRA
            commands = ["set sysroot " + a.sysroot,
                        "set solib-search-path " + ":".join(solib_dirs),
                        "file " + a.program, "target remote 127.0.0.1:%d" % port] + \
                stop + ["continue"] + load + prints(extra + _SIZES, oracle_path)
            output = run_gdb(gdb, commands, work, args)
        finally:
            target.kill()
            target.wait(timeout=TIMEOUT)
        if hook is not None:
            check_autoloaded(output, hook)
        check_records(output, read_oracle(oracle_path), extra)
        check_sizes(output)


if __name__ == "__main__":
    main()
