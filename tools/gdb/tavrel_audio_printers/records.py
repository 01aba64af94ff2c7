# SPDX-License-Identifier: Apache-2.0
"""The records of both forms as text, the text RecordPrinters.h writes.

Debugger-neutral: a record is read through a `Memory` (its bytes at an
address, the target's pointer width) and printed from its field table in
`tables` (written by the build from the records' one field table), so that
this file holds no field of its own: how each kind of field reads, how a list
is cut to its count and an extension arm chosen, and nothing else.

Nothing is read beyond a record's own bytes, and a list or text held outside
an interface record is read only up to `limit` entries. Memory that cannot be
read gives `<unreadable>` in place of the value.
"""

from collections import namedtuple

from . import tables

UNREADABLE = "<unreadable>"

Field = namedtuple("Field", next(iter(tables.TABLES.values()))[2][0])
Table = namedtuple("Table", ("name", "size", "uuid", "fields"))

TABLES = {
    name: Table(name, size, uuid, tuple(Field(**f) for f in fields))
    for name, (size, uuid, fields) in tables.TABLES.items()
}

# An external ruvo_string whose size needs more than 32 bits marks its owned
# byte with this value and keeps bits 32 to 55 of the size in the 3 bytes
# after it (interface/ruvo_string.h).
_WIDE_EXTERNAL = 0x80
_COUNT_AT = 8
_OWNED_AT = 12


class Unreadable(Exception):
    """Memory the debugger cannot read."""


class Memory:
    """What the printers need of a debugger: bytes at an address."""

    def __init__(self, read, pointer_size, limit):
        self.read = read  # (address, size) -> bytes; raises Unreadable
        self.pointer_size = pointer_size
        self.limit = limit  # entries of a held list or bytes of a held text


def load(b, at, width, signed=False):
    return int.from_bytes(b[at:at + width], "little", signed=signed)


def number(value, base=10, width=1):
    digits = format(value, "x" if base == 16 else "d")
    return "0" * (width - len(digits)) + digits


def hex_text(value):
    return "0x" + number(value, 16)


def quoted(data):
    out = ['"']
    for c in bytes(data):
        if c in (0x22, 0x5C):
            out.append("\\" + chr(c))
        elif c == 0:
            out.append("\\0")
        elif c < 0x20 or c > 0x7E:
            out.append("\\x" + number(c, 16, 2))
        else:
            out.append(chr(c))
    out.append('"')
    return "".join(out)


def symbol_text(names, value):
    value &= 0xFFFFFFFF
    name = names.get(value)
    return "%d (%s)" % (value, name) if name is not None else str(value)


class Writer:
    """Lines of `name: value` and blocks `name {` ... `}`, two spaces a level."""

    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append("  " * self.depth + text)

    def field(self, name, value):
        self.line("%s: %s" % (name, value))

    def open(self, name):
        self.line(name + " {")
        self.depth += 1

    def close(self):
        self.depth -= 1
        self.line("}")

    def text(self):
        return "\n".join(self.lines)


def value(field, b, at):
    bits = load(b, at, field.width)
    if field.kind == "Hex":
        return hex_text(bits)
    if field.kind == "Role":
        return symbol_text(tables.ROLE_NAMES, bits)
    if field.kind == "Type":
        return symbol_text(tables.TYPE_NAMES, bits)
    if field.signed:
        return str(load(b, at, field.width, True))
    return str(bits)


def entries(field, b, at, count):
    return ", ".join(value(field, b, at + i * field.width) for i in range(count))


def counted_list(field, b, at, count, capacity):
    shown = min(count, capacity)
    out = "[" + entries(field, b, at, shown) + "]"
    if count > capacity:
        out += " (count %d exceeds %d)" % (count, capacity)
    return out


def fixed_array(field, b, at):
    bits = [load(b, at + i * field.width, field.width) for i in range(field.entries)]
    if field.kind == "Hex":
        return ":".join(number(v, 16, 2 * field.width) for v in bits)
    used = field.entries
    while used > 0 and bits[used - 1] == 0:
        used -= 1
    if used == 0:
        return "%d zeros" % field.entries
    out = "[" + entries(field, b, at, used) + "]"
    if used < field.entries:
        out += " + %d zeros" % (field.entries - used)
    return out


def name_text(block):
    zero = block.find(b"\0")
    if zero >= 0:
        return quoted(block[:zero])
    return quoted(block) + " (no terminating zero)"


def chars(block):
    return quoted(block.rstrip(b"\0"))


def find(table, name):
    for field in table.fields:
        if field.name == name:
            return field
    return None


def field_value(table, r, name):
    field = find(table, name)
    return load(r, field.offset, field.width)


def list_of(table, count):
    for field in table.fields:
        if field.count == count.name:
            return field
    return None


def used_entries(table, field, r):
    if field.count is None:
        return field.entries
    return min(field_value(table, r, field.count), field.entries)


def is_array(field):
    return field.entries > 1 or field.count is not None


def uuid_text(table, r):
    parts = []
    for field in table.fields:
        parts.append("".join(
            number(load(r, field.offset + i * field.width, field.width), 16, 2 * field.width)
            for i in range(field.entries)))
    return "-".join(parts)


class Held:
    """A ruvo_vec or ruvo_string slot: where its entries are, how many."""

    def __init__(self, mem, field, r, at):
        self.address = load(r, at, mem.pointer_size)
        self.count = load(r, at + _COUNT_AT, 4)
        if field.held == "string" and r[at + _OWNED_AT] == _WIDE_EXTERNAL:
            self.count |= load(r, at + _OWNED_AT + 1, 3) << 32
        self.shown = min(self.count, mem.limit)
        self.rest = self.count - self.shown

    def read(self, mem, width):
        if self.shown == 0:
            return b""
        return mem.read(self.address, self.shown * width)

    def more(self):
        return ", ... %d more" % self.rest if self.rest else ""


def extension(w, table, field, r):
    selector = field_value(table, r, field.selector) & 0xFFFFFFFF
    selected = tables.ARM_OF_TYPE.get(selector, 0)
    arm = next((a for a in field.arms if a[0] == selected), None)
    if arm is None:
        w.field(field.name, "none")
        return
    role = next((f for f in table.fields if f.kind == "Role"), None)
    carried = (load(r, role.offset, role.width) if role else 0) in tables.PURPOSE_ROLES
    w.open("%s.%s" % (field.name, arm[1]))
    for member in TABLES[arm[2]].fields:
        if member.by_role and not carried:
            continue
        at = field.offset + member.offset
        w.field(member.name, chars(r[at:at + member.width]) if member.kind == "Chars"
                else value(member, r, at))
    w.close()


def records(w, mem, field, b, at, count):
    for i in range(count):
        start = at + i * field.width
        record(w, mem, "%s[%d]" % (field.name, i), TABLES[field.record],
               b[start:start + field.width])


def held_field(w, mem, field, r):
    held = Held(mem, field, r, field.offset)
    try:
        data = held.read(mem, field.width)
    except Unreadable:
        if field.kind == "Record":
            w.field(field.name + ".size", str(held.count))
        w.field(field.name, UNREADABLE)
        return
    if field.kind == "Record":
        w.field(field.name + ".size", str(held.count))
        records(w, mem, field, data, 0, held.shown)
        if held.rest:
            w.field(field.name, "... %d more" % held.rest)
    elif field.kind == "Chars":
        w.field(field.name, quoted(data) + ("..." if held.rest else ""))
    else:
        w.field(field.name, "[" + entries(field, data, 0, held.shown) + held.more() + "]")


def body(w, mem, table, r):
    for field in table.fields:
        at = field.offset
        kind = field.kind
        if kind == "Padding":
            continue
        if field.held is not None:
            held_field(w, mem, field, r)
        elif kind == "Count":
            listed = list_of(table, field)
            if listed is None or listed.kind != "Record":
                continue
            count = load(r, at, field.width)
            w.field(field.name, "%d (exceeds %d)" % (count, listed.entries)
                    if count > listed.entries else str(count))
        elif kind == "Record":
            if is_array(field):
                records(w, mem, field, r, at, used_entries(table, field, r))
            else:
                record(w, mem, field.name, TABLES[field.record], r[at:at + field.width])
        elif kind == "Union":
            extension(w, table, field, r)
        elif kind == "Name":
            w.field(field.name, name_text(r[at:at + field.width]))
        elif kind == "Chars":
            w.field(field.name, chars(r[at:at + field.width]))
        elif field.count is not None:
            w.field(field.name, counted_list(field, r, at, field_value(table, r, field.count),
                                             field.entries))
        elif is_array(field):
            w.field(field.name, fixed_array(field, r, at))
        else:
            w.field(field.name, value(field, r, at))
    if table.uuid:
        w.field("uuid", uuid_text(table, r))


def record(w, mem, label, table, r):
    w.open(label)
    body(w, mem, table, r)
    w.close()


def text(mem, table, r):
    """The record `r` (its bytes) of `table` as RecordPrinters.h writes it."""
    w = Writer()
    record(w, mem, table.name, table, bytes(r))
    return w.text()


def held_slot(mem, held_kind, slot):
    """A ruvo_vec ("vector") or ruvo_string ("string") from its slot's bytes."""
    field = Field(**dict({key: None for key in Field._fields}, held=held_kind))
    return Held(mem, field, slot, 0)


def held_text(mem, slot):
    """A ruvo_string from its slot's bytes: its text, quoted."""
    held = held_slot(mem, "string", slot)
    try:
        return quoted(held.read(mem, 1)) + ("..." if held.rest else "")
    except Unreadable:
        return UNREADABLE
