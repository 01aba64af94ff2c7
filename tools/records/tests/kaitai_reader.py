#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# layout -f ksy through the Kaitai Struct compiler and runtime: the
# description of each record type reads a file of 10,000 records of that
# type, and the description of every type reads the example's ports, each
# field agreeing with decode -f json (kaitai_reader.js compares them).
# Skips (exit 77) where Node, the compiler or the runtime is missing.
# Usage: kaitai_reader.py MODULES SAMPLE WORK_DIR PROGRAM [EMULATOR...]
import json
import os
import random
import shutil
import struct
import subprocess
import sys

SKIP = 77
modules, sample, work = sys.argv[1:4]
program = sys.argv[5:] + [sys.argv[4]]
here = os.path.dirname(os.path.abspath(__file__))

node = shutil.which("node") or shutil.which("nodejs")
missing = [p for p in ("kaitai-struct-compiler", "kaitai-struct")
           if not os.path.isdir(os.path.join(modules, p))]
if node is None or missing:
    print("skipped: needs Node and the npm packages kaitai-struct-compiler and kaitai-struct in "
          + modules + " (scripts/install-deps kaitai installs them)")
    sys.exit(SKIP)
try:
    import yaml
except ImportError:
    print("skipped: needs python3-yaml to read the .ksy")
    sys.exit(SKIP)

os.makedirs(work, exist_ok=True)


def tool(*args):
    return subprocess.run(program + list(args), check=True, stdout=subprocess.PIPE).stdout


def table_fields(layout, name):
    return layout["tables"][name]["fields"]


# Records that reach every reading of the description: counts below, at
# and above capacity, every port type and ones that select no arm, names
# of UTF-8 and of other bytes, with and without bytes after their zero,
# and random bytes everywhere else.
def plausible(layout, table, rng, record, base):
    for f in table_fields(layout, table):
        at = base + f["offset"]
        width = f["width"]
        if f["kind"] == "count" and rng.random() < 0.9:
            capacity = next(g["capacity"] for g in table_fields(layout, table) if g["count"] == f["name"])
            record[at:at + width] = rng.randrange(capacity + 3).to_bytes(width, layout["byte_order"])
        elif f["kind"] in ("type", "role") and rng.random() < 0.8:
            record[at:at + width] = rng.randrange(4).to_bytes(width, layout["byte_order"])
        elif f["kind"] in ("name", "chars") and rng.random() < 0.7:
            text = "".join(rng.choice("abc xyz_0é€") for _ in range(rng.randrange(width))).encode()[:width]
            tail = bytes(width - len(text))
            if rng.random() < 0.3 and len(tail) > 1:
                tail = b"\0" + os.urandom(len(tail) - 1)
            record[at:at + width] = text + tail
        elif f["kind"] == "padding" and rng.random() < 0.7:
            record[at:at + width] = bytes(width)
        elif f["kind"] == "record" and f["capacity"] == 1:
            plausible(layout, f["record"], rng, record, at)


def write_records(layout, option, count, path):
    table = layout["types"][option]
    size = layout["tables"][table]["size"]
    rng = random.Random(option)
    with open(path, "wb") as out:
        for _ in range(count):
            record = bytearray(rng.randbytes(size))
            if rng.random() < 0.9:
                plausible(layout, table, rng, record, 0)
            out.write(record)


def compare(ksy_args, type_name, records, option, tag):
    ksy = yaml.safe_load(tool("layout", "-f", "ksy", *ksy_args))
    ksy_json = os.path.join(work, tag + ".ksy.json")
    with open(ksy_json, "w") as f:
        json.dump(ksy, f)
    decoded = os.path.join(work, tag + ".decode.json")
    with open(decoded, "wb") as f:
        f.write(tool("decode", "-t", option, "-f", "json", records))
    out_dir = os.path.join(work, tag)
    os.makedirs(out_dir, exist_ok=True)
    env = dict(os.environ, NODE_PATH=modules)
    result = subprocess.run([node, os.path.join(here, "kaitai_reader.js"), ksy_json, type_name,
                             records, decoded, out_dir], env=env)
    return result.returncode == 0


layout = json.loads(tool("layout", "-f", "json"))
ok = compare([], "audio_port", sample, "port", "every-type")
for option in layout["types"]:
    path = os.path.join(work, option + ".bin")
    write_records(layout, option, 10000, path)
    ok = compare(["-t", option], "", path, option, option) and ok
sys.exit(0 if ok else 1)
