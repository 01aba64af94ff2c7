#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Reads raw legacy records through the JSON that `layout --format json`
prints, and nothing else, into the shape `decode --format json` writes:
the tables for where the bytes are, its decode_json for how each kind is
written and what the keys beside a field are called. Exits 1 naming the
first field where the two disagree.

usage: layout_reader.py LAYOUT.json TYPE RECORDS.bin DECODED.json
"""
import json
import struct
import sys

def raw(layout, field, data):
    order = "<" if layout["byte_order"] == "little" else ">"
    code = {1: "b", 2: "h", 4: "i", 8: "q"}[field["width"]]
    if not field["signed"]:
        code = code.upper()
    return struct.unpack(order + code, data)[0]


def integer(layout, field, data):
    """An integer as decode writes it: the name of its value under its enum
    where it has one; beyond a double's exact range an unsigned value's bits
    in hex, a signed one's decimal text."""
    value = raw(layout, field, data)
    if "enum" in field:
        for name, named in layout["enums"][field["enum"]].items():
            if named == value:
                return name
    if abs(value) > layout["decode_json"]["integer"]["exact_up_to"]:
        if field["signed"]:
            return str(value)
        return hex(value & ((1 << (8 * field["width"])) - 1))
    return value


def text(layout, out, name, data):
    """A text: its string, and where its bytes are not in its encoding the
    bytes themselves, escaped, beside it."""
    rules = layout["decode_json"]["text"]
    out[name] = data.decode(rules["encoding"], errors="replace")
    try:
        data.decode(rules["encoding"])
    except UnicodeDecodeError:
        escaped = ""
        for byte in data:
            if byte == 0x5C:
                escaped += "\\\\"
            elif 0x20 <= byte < 0x7F:
                escaped += chr(byte)
            else:
                escaped += "\\x%02x" % byte
        out[name + rules["bytes_key"]] = escaped


def text_field(layout, out, field, data):
    """A name ends at its first zero, the bytes after it (to the last
    non-zero one) beside it in hex; chars run to their last non-zero byte."""
    if field["kind"] == "chars":
        text(layout, out, field["name"], data.rstrip(b"\0"))
        return
    end = data.find(b"\0")
    if end < 0:
        end = len(data)
    text(layout, out, field["name"], data[:end])
    after = data[end + 1:].rstrip(b"\0")
    if any(after):
        out[field["name"] + layout["decode_json"]["text"]["after_key"]] = after.hex()


def value(layout, field, data):
    if field["kind"] == "record":
        return read(layout, field["record"], data)
    return integer(layout, field, data)


def entries(layout, fields, field, data, out):
    """The entries below the count, at most the capacity (all of them
    without a count); those past it, up to the last that is not zero,
    beside them."""
    width, capacity = field["width"], field["capacity"]
    used = capacity
    if field["count"] is not None:
        counter = next(f for f in fields if f["name"] == field["count"])
        used = min(raw(layout, counter, data[counter["offset"]:counter["offset"] + counter["width"]]),
                   capacity)
    start = field["offset"]
    shown = used
    for i in range(capacity, used, -1):
        if any(data[start + (i - 1) * width:start + i * width]):
            shown = i
            break
    entry = lambda i: value(layout, field, data[start + i * width:start + (i + 1) * width])
    out[field["name"]] = [entry(i) for i in range(used)]
    if shown > used:
        out[field["name"] + layout["decode_json"]["list"]["after_key"]] = [
            entry(i) for i in range(used, shown)]


def read(layout, name, data):
    fields = layout["tables"][name]["fields"]
    out = {}
    for field in fields:
        start = field["offset"]
        if field["kind"] == "union":
            size = field["width"]
            selector = next(f for f in fields if f["name"] == field["selector"])
            chosen = raw(layout, selector, data[selector["offset"]:selector["offset"] + selector["width"]])
            ext, used = {}, 0
            for arm in field["arms"]:
                if chosen in arm["selected_by"]:
                    used = layout["tables"][arm["record"]]["size"]
                    ext[arm["name"]] = read(layout, arm["record"], data[start:start + used])
            if any(data[start + used:start + size]):
                ext[layout["decode_json"]["union"]["unused_key"]] = data[start + used:start + size].hex()
            out[field["name"]] = ext
        elif field["kind"] == "padding":
            block = data[start:start + field["width"]]
            if any(block):
                out[field["name"]] = block.hex()
        elif field["kind"] in layout["decode_json"]["text"]["kinds"]:
            text_field(layout, out, field, data[start:start + field["width"]])
        elif field["capacity"] > 1 or field["count"] is not None:
            entries(layout, fields, field, data, out)
        else:
            out[field["name"]] = value(layout, field, data[start:start + field["width"]])
    return out


def first_difference(path, mine, theirs):
    if isinstance(mine, dict) and isinstance(theirs, dict):
        for key in list(mine) + [k for k in theirs if k not in mine]:
            if key not in mine or key not in theirs:
                return "%s.%s" % (path, key)
            found = first_difference("%s.%s" % (path, key), mine[key], theirs[key])
            if found:
                return found
        return None
    if isinstance(mine, list) and isinstance(theirs, list) and len(mine) == len(theirs):
        for i, (a, b) in enumerate(zip(mine, theirs)):
            found = first_difference("%s[%d]" % (path, i), a, b)
            if found:
                return found
        return None
    return None if mine == theirs and type(mine) == type(theirs) else path


def main(layout_path, type_name, records_path, decoded_path):
    with open(layout_path) as f:
        layout = json.load(f)
    with open(records_path, "rb") as f:
        data = f.read()
    with open(decoded_path) as f:
        decoded = json.load(f)
    name = layout["types"][type_name]
    size = layout["tables"][name]["size"]
    if len(data) % size != 0:
        print("%s: %d bytes, not whole %d-byte records" % (records_path, len(data), size))
        return 1
    mine = [read(layout, name, data[at:at + size]) for at in range(0, len(data), size)]
    if len(mine) != len(decoded):
        print("%d records read, %d decoded" % (len(mine), len(decoded)))
        return 1
    for i, (a, b) in enumerate(zip(mine, decoded)):
        found = first_difference("record %d: " % i, a, b)
        if found:
            print("%s differs" % found.replace(": .", ": "))
            return 1
    print("%d records agree with decode, field for field" % len(mine))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
