# SPDX-License-Identifier: Apache-2.0
"""gdb pretty-printers: the records of both forms as RecordPrinters.h writes
them, ruvo_vec and ruvo_string as their elements and text, EffectMap and
SortedVector as their entries.

`register(objfile)` adds them to `objfile` (or to gdb as a whole for None).
`print/r` shows any of these values raw. A value whose memory cannot be read
prints `<unreadable>`; no printer raises.
"""

import gdb
import gdb.printing

from . import records

_MAX_ENTRIES = 1 << 16  # what any list shows when `print elements` is unlimited


def _limit():
    try:
        limit = gdb.parameter("print elements")
    except gdb.error:
        limit = 200
    return _MAX_ENTRIES if not limit else min(int(limit), _MAX_ENTRIES)


def _read(address, size):
    try:
        return bytes(gdb.selected_inferior().read_memory(address, size))
    except (gdb.error, gdb.MemoryError, OverflowError, ValueError) as e:
        raise records.Unreadable(str(e))


def _memory():
    return records.Memory(_read, gdb.lookup_type("void").pointer().sizeof, _limit())


def _bytes(val, size):
    """The `size` bytes of `val`: from memory, or from gdb's copy of a value
    that has no address (a register, a value a function returned)."""
    if val.address is not None:
        return _read(int(val.address), size)
    try:
        uchar = gdb.lookup_type("unsigned char")
        array = val.cast(uchar.array(size - 1))
        return bytes(int(array[i]) for i in range(size))
    except gdb.error as e:
        raise records.Unreadable(str(e))


def _guarded(fn):
    def call(self):
        try:
            return fn(self)
        except Exception:  # noqa: BLE001 - a printer must never raise
            return records.UNREADABLE
    return call


class RecordPrinter:
    """A record of either form, from its field table."""

    def __init__(self, table, val):
        self.table = table
        self.val = val

    @_guarded
    def to_string(self):
        mem = _memory()
        return records.text(mem, self.table, _bytes(self.val, self.table.size))


class RuvoStringPrinter:
    def __init__(self, val):
        self.val = val

    @_guarded
    def to_string(self):
        mem = _memory()
        slot = _bytes(self.val, records.tables.SLOT_SIZE)
        return records.held_text(mem, slot)


def _items(address, item_type, count, limit):
    """The first min(count, limit) items at `address`, checked readable, as
    values; or None when their memory cannot be read."""
    shown = min(count, limit)
    if shown:
        _read(address, shown * item_type.sizeof)
    pointer = gdb.Value(address).cast(item_type.pointer())
    return [pointer[i] for i in range(shown)]


class _Sequence:
    """Elements as children, their count in the text; children() repeats what
    to_string() read, so that an unreadable one shows no children."""

    hint = "array"

    def __init__(self, val):
        self.val = val
        self.items = []

    def display_hint(self):
        return self.hint

    @_guarded
    def to_string(self):
        address, count, item_type, text = self.decode()
        try:
            self.items = _items(address, item_type, count, _limit())
        except records.Unreadable:
            return text + " " + records.UNREADABLE
        return text

    def children(self):
        for i, item in enumerate(self.items):
            yield "[%d]" % i, item


class RuvoVecPrinter(_Sequence):
    def decode(self):
        mem = _memory()
        slot = _bytes(self.val, records.tables.SLOT_SIZE)
        held = records.held_slot(mem, "vector", slot)
        item_type = self.val.type.strip_typedefs().template_argument(0)
        return held.address, held.count, item_type, "ruvo_vec<%s> of length %d" % (item_type, held.count)


def _vector_impl(val):
    """A SortedVector's storage and count (its untyped layer's members)."""
    return int(val["mStorage"]), int(val["mCount"])


class SortedVectorPrinter(_Sequence):
    def decode(self):
        item_type = self.val.type.strip_typedefs().template_argument(0)
        address, count = _vector_impl(self.val)
        return address, count, item_type, "SortedVector<%s> of length %d" % (item_type, count)


class EffectMapPrinter(_Sequence):
    """The registry: id -> handle, in id order."""

    hint = "map"

    def decode(self):
        entries = self.val["mEntries"]
        item_type = entries.type.strip_typedefs().template_argument(0)
        address, count = _vector_impl(entries)
        return address, count, item_type, "EffectMap with %d entries" % count

    def children(self):
        for i, item in enumerate(self.items):
            yield "[%d].key" % i, item["key"]
            yield "[%d].value" % i, item["value"]


_INTERFACE_PREFIX = "tavrel::"


def _table_of(name, size):
    last = name.rsplit("::", 1)[-1]
    table = records.TABLES.get(last)
    if table is None or table.size != size:
        return None
    if name != last and not name.startswith(_INTERFACE_PREFIX):
        return None
    return table


def lookup(val):
    t = val.type.strip_typedefs()
    if t.code not in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
        return None
    t = t.unqualified()
    name = t.tag or t.name
    if name is None:
        return None
    if name == "tavrel::hardware::ruvo_string":
        return RuvoStringPrinter(val)
    if name.startswith("tavrel::hardware::ruvo_vec<"):
        return RuvoVecPrinter(val)
    if name.startswith("tavrel::SortedVector<"):
        return SortedVectorPrinter(val)
    if name == "tavrel::EffectMap":
        return EffectMapPrinter(val)
    table = _table_of(name, t.sizeof)
    if table is not None:
        return RecordPrinter(table, val)
    return None


class _Printers(gdb.printing.PrettyPrinter):
    """One entry in `info pretty-printer`: tavrel-audio."""

    def __init__(self):
        super().__init__("tavrel-audio")

    def __call__(self, val):
        try:
            return lookup(val)
        except Exception:  # noqa: BLE001 - a lookup must never raise
            return None


class _EffectMapFunction(gdb.Function):
    """$tavrel_effect_map(): the process-wide registry,
    *Singleton<EffectMap>::sInstance; an error while there is none."""

    def __init__(self):
        super().__init__("tavrel_effect_map")

    def invoke(self):
        instance = gdb.parse_and_eval("tavrel::Singleton<tavrel::EffectMap>::sInstance")
        if int(instance) == 0:
            raise gdb.GdbError("no EffectMap instance yet (getInstance() not called)")
        return instance.dereference()


_registered = set()


def register(objfile=None):
    key = objfile.filename if objfile is not None else None
    if key in _registered:
        return
    _registered.add(key)
    gdb.printing.register_pretty_printer(objfile, _Printers(), replace=True)
    if len(_registered) == 1:
        _EffectMapFunction()
