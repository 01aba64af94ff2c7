# SPDX-License-Identifier: Apache-2.0
"""The records of both forms: one walk of a record's field table, and the
text RecordPrinters.h writes made from it.

Debugger-neutral: a record is read through a `Memory` (its bytes at an
address, the target's pointer width) and walked from its field table in
`tables` (written by the build from the records' one field table), so that
this file holds no field of its own. `walk()` decides, once, what a record
shows: which fields, how each reads, lists cut to their counts, the
extension arm its type selects. `text()` writes those items as
RecordPrinters.h does; the debuggers' children are made from the same
items (gdb_printers, lldb_printers).

`walk()` reads nothing beyond a record's own bytes. A list or text held
outside an interface record (`Held`) is read only when shown, and only up to
`Memory.limit` entries; where its memory cannot be read it gives
`<unreadable>` in its own place, and the fields around it still print.
"""

from collections import namedtuple

from . import layout, tables

UNREADABLE = "<unreadable>"

Field = namedtuple("Field", next(iter(tables.TABLES.values()))[2][0])
Table = namedtuple("Table", ("name", "size", "uuid", "fields"))

TABLES = {
    name: Table(name, size, uuid, tuple(Field(**f) for f in fields))
    for name, (size, uuid, fields) in tables.TABLES.items()
}

# Entries read with one request: a list far longer than what is shown costs
# no more than this, and an unreadable one fails on its first request.
CHUNK = 4096


class Unreadable(Exception):
    """Memory the debugger cannot read."""


class Memory:
    """What the printers need of a debugger: bytes at an address."""

    def __init__(self, read, pointer_size, limit):
        self.read = read  # (address, size) -> bytes; raises Unreadable
        self.pointer_size = pointer_size
        self.limit = limit  # entries of a held list or bytes of a held text; None: all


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


def shown_of(count, limit):
    return count if limit is None else min(count, limit)


class Held:
    """A ruvo_vec or ruvo_string slot: where its entries are, how many, as
    the layout module says the slot is laid out."""

    def __init__(self, mem, held_kind, slot, at=0):
        fmt = layout.STRING if held_kind == "string" else layout.VECTOR
        self.address = load(slot, at + fmt["buffer_at" if held_kind == "string" else "data_at"],
                            mem.pointer_size)
        self.count = load(slot, at + fmt["count_at"], fmt["count_width"])
        # A string's wide bytes count only under the wide mark: another
        # writer may leave them unset in a string of a 32-bit size.
        if held_kind == "string" and slot[at + fmt["owned_at"]] == fmt["wide_mark"]:
            self.count |= load(slot, at + fmt["wide_at"], fmt["wide_width"]) << (
                8 * fmt["count_width"])
        self.shown = shown_of(self.count, mem.limit)
        self.rest = self.count - self.shown

    def read(self, mem, width):
        """The shown entries' bytes; raises Unreadable."""
        return b"".join(data for _, data in chunks(mem, self.address, width, self.shown))


def chunks(mem, address, width, end, first=0, opening=CHUNK):
    """(index, bytes) of the entries of `width` bytes at `address`, from
    `first` up to `end`: `opening` entries with the first request (what
    will be shown, where that is known), CHUNK with each after it; raises
    Unreadable."""
    start = first
    n = opening
    while start < end:
        n = min(n, end - start)
        yield start, mem.read(address + start * width, n * width)
        start += n
        n = CHUNK


def held_slot(mem, held_kind, slot):
    """A ruvo_vec ("vector") or ruvo_string ("string") from its slot's bytes."""
    return Held(mem, held_kind, slot)


def held_text(mem, slot):
    """A ruvo_string from its slot's bytes: its text, quoted."""
    held = held_slot(mem, "string", slot)
    try:
        return quoted(held.read(mem, 1)) + ("..." if held.rest else "")
    except Unreadable:
        return UNREADABLE


# --- One record's items.
#
# Each item is one thing the record shows, in the table's order:
#   VALUE    a line `name: text` of the record's own bytes: a number, a list
#            of numbers (`entries` of them shown, else None), a Count;
#   TEXT     a line of text in the record's bytes (`entries` bytes of it);
#   RECORD   a nested record, or the extension arm (`carried` says whether
#            its byRole fields show), at `at`;
#   RECORDS  `entries` records in the record's bytes, at `at`;
#   HELD     an interface vector or string, its entries outside the record.
VALUE, TEXT, RECORD, RECORDS, HELD = "value", "text", "record", "records", "held"

Item = namedtuple("Item", ("kind", "name", "text", "field", "at", "entries", "table",
                           "carried"))


def item(kind, name, field, at, text=None, entries=None, table=None, carried=True):
    return Item(kind, name, text, field, at, entries, table, carried)


def value(field, b, at):
    bits = load(b, at, field.width)
    if field.kind == "hex":
        return hex_text(bits)
    if field.kind == "role":
        return symbol_text(tables.ROLE_NAMES, bits)
    if field.kind == "type":
        return symbol_text(tables.TYPE_NAMES, bits)
    if field.signed:
        return str(load(b, at, field.width, True))
    return str(bits)


def entries_text(field, b, at, count):
    return ", ".join(value(field, b, at + i * field.width) for i in range(count))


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


def used_of(field, count):
    """The entries a count of `count` makes used, as the walk of the tables
    takes them (tables.USED_AT_MOST)."""
    return min(count, tables.USED_AT_MOST[field.entries])


def used_entries(table, field, r):
    if field.count is None:
        return field.entries
    return used_of(field, field_value(table, r, field.count))


def is_array(field):
    return field.entries > 1 or field.count is not None


def fixed_array(field, b, at):
    """A fixed array without a count, and how many of its entries it shows."""
    bits = [load(b, at + i * field.width, field.width) for i in range(field.entries)]
    if field.kind == "hex":
        return ":".join(number(v, 16, 2 * field.width) for v in bits), field.entries
    used = field.entries
    while used > 0 and bits[used - 1] == 0:
        used -= 1
    if used == 0:
        return "%d zeros" % field.entries, field.entries
    out = "[" + entries_text(field, b, at, used) + "]"
    if used < field.entries:
        out += " + %d zeros" % (field.entries - used)
    return out, field.entries


def arm_of(table, field, r):
    """The arm (number, name, table name) `r`'s selector chooses, or None."""
    selector = field_value(table, r, field.selector) & 0xFFFFFFFF
    selected = tables.ARM_OF_TYPE.get(selector, 0)
    return next((a for a in field.arms if a[0] == selected), None)


def carried(table, r):
    role = next((f for f in table.fields if f.kind == "role"), None)
    return (load(r, role.offset, role.width) if role else 0) in tables.PURPOSE_ROLES


def walk(table, r, carry=True):
    """The items of the record `r` (its bytes) of `table`. Under
    carry=False (an arm whose record's role carries no purpose) the byRole
    fields are left out."""
    for field in table.fields:
        at = field.offset
        kind = field.kind
        if kind == "padding" or (field.by_role and not carry):
            continue
        if field.held is not None:
            yield item(HELD, field.name, field, at)
        elif kind == "count":
            listed = list_of(table, field)
            if listed is None or listed.kind != "record":
                continue
            count = load(r, at, field.width)
            yield item(VALUE, field.name, field, at,
                       "%d (exceeds %d)" % (count, listed.entries)
                       if count > listed.entries else str(count))
        elif kind == "record":
            nested = TABLES[field.record]
            if is_array(field):
                yield item(RECORDS, field.name, field, at,
                           entries=used_entries(table, field, r), table=nested)
            else:
                yield item(RECORD, field.name, field, at, table=nested)
        elif kind == "union":
            arm = arm_of(table, field, r)
            if arm is None:
                yield item(VALUE, field.name, field, at, "none")
            else:
                yield item(RECORD, "%s.%s" % (field.name, arm[1]), field, at,
                           table=TABLES[arm[2]], carried=carried(table, r))
        elif kind == "name":
            block = r[at:at + field.width]
            zero = block.find(b"\0")
            if zero >= 0:
                yield item(TEXT, field.name, field, at, quoted(block[:zero]), zero)
            else:
                yield item(TEXT, field.name, field, at,
                           quoted(block) + " (no terminating zero)", field.width)
        elif kind == "chars":
            used = r[at:at + field.width].rstrip(b"\0")
            yield item(TEXT, field.name, field, at, quoted(used), len(used))
        elif field.count is not None:
            count = field_value(table, r, field.count)
            shown = used_of(field, count)
            text = "[" + entries_text(field, r, at, shown) + "]"
            if count > field.entries:
                text += " (count %d exceeds %d)" % (count, field.entries)
            yield item(VALUE, field.name, field, at, text, shown)
        elif is_array(field):
            text, shown = fixed_array(field, r, at)
            yield item(VALUE, field.name, field, at, text, shown)
        else:
            yield item(VALUE, field.name, field, at, value(field, r, at))


def sub(r, at, size):
    return r[at:at + size]


# --- The text, as RecordPrinters.h writes it.

class Writer:
    """Lines of `name: value` and blocks `name {` ... `}`, two spaces a level."""

    def __init__(self):
        self.lines = []
        self.depth = 0

    def line(self, text):
        self.lines.append("  " * self.depth + text)

    def field(self, name, text):
        self.line("%s: %s" % (name, text))

    def open(self, name):
        self.line(name + " {")
        self.depth += 1

    def close(self):
        self.depth -= 1
        self.line("}")

    def text(self):
        return "\n".join(self.lines)


def held_lines(w, mem, it, r):
    """An interface vector's or string's lines; `<unreadable>` in its own
    place when its entries cannot be read."""
    field = it.field
    held = Held(mem, field.held, r, it.at)
    if field.kind == "record":
        w.field(field.name + ".size", str(held.count))
    try:
        data = held.read(mem, field.width)
    except Unreadable:
        w.field(field.name, UNREADABLE)
        return
    if field.kind == "record":
        nested = TABLES[field.record]
        for i in range(held.shown):
            record(w, mem, "%s[%d]" % (field.name, i), nested, sub(data, i * field.width,
                                                                   field.width))
        if held.rest:
            w.field(field.name, "... %d more" % held.rest)
    elif field.kind == "chars":
        w.field(field.name, quoted(data) + ("..." if held.rest else ""))
    else:
        more = ", ... %d more" % held.rest if held.rest else ""
        w.field(field.name, "[" + entries_text(field, data, 0, held.shown) + more + "]")


def record(w, mem, label, table, r, carry=True):
    w.open(label)
    for it in walk(table, r, carry):
        if it.kind in (VALUE, TEXT):
            w.field(it.name, it.text)
        elif it.kind == RECORD:
            record(w, mem, it.name, it.table, sub(r, it.at, it.table.size), it.carried)
        elif it.kind == RECORDS:
            width = it.field.width
            for i in range(it.entries):
                record(w, mem, "%s[%d]" % (it.name, i), it.table,
                       sub(r, it.at + i * width, width))
        else:
            held_lines(w, mem, it, r)
    w.close()


def text(mem, table, r):
    """The record `r` (its bytes) of `table` as RecordPrinters.h writes it."""
    w = Writer()
    record(w, mem, table.name, table, bytes(r))
    return w.text()


# --- The registry, read through the layout module alone.

Registry = namedtuple("Registry", ("storage", "count"))


def registry(map_bytes):
    """The storage address and entry count of an EffectMap from its bytes."""
    sv = layout.SORTED_VECTOR
    at = layout.EFFECT_MAP["entries_at"]
    return Registry(load(map_bytes, at + sv["storage_at"], sv["width"]),
                    load(map_bytes, at + sv["count_at"], sv["width"]))


def storage(vector_bytes):
    """The same of the registry's storage (a SortedVector<EffectEntry>)."""
    sv = layout.SORTED_VECTOR
    return Registry(load(vector_bytes, sv["storage_at"], sv["width"]),
                    load(vector_bytes, sv["count_at"], sv["width"]))


def registry_entries(mem, reg, first=0, end=None):
    """(id, handle) of the registry's entries first.. up to `end` (all by
    default), read CHUNK entries a request; raises Unreadable."""
    e = layout.EFFECT_ENTRY
    size = e["size"]
    end = reg.count if end is None else min(end, reg.count)
    for _, data in chunks(mem, reg.storage, size, end, first):
        for i in range(len(data) // size):
            yield (load(data, i * size + e["key_at"], e["key_width"]),
                   load(data, i * size + e["value_at"], e["value_width"]))
