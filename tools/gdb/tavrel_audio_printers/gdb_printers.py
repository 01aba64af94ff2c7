# SPDX-License-Identifier: Apache-2.0
"""gdb pretty-printers: the records of both forms, ruvo_vec and ruvo_string,
EffectMap and SortedVector.

Two faces of one walk (records.walk): the CLI's `print` shows a record as
RecordPrinters.h writes it; a front end on gdb's MI (a variable object)
gets its fields as children, nested records and lists as children of their
own. gdb's CLI asks a printer for to_string() before its children, a
variable object of a record type asks for its children alone; so once a
record printer has given its text, it has no children to add.

Containers give their elements as children: ruvo_vec and SortedVector with
display_hint 'array', EffectMap (the registry) with 'map', id -> handle,
read lazily, as many as gdb asks for (`print elements`). The registry, its
storage and $tavrel_effect_map() are read through the layout module alone,
so they print where the library has no debug information.

`register(objfile)` adds them to `objfile` (or to gdb as a whole for None).
`print/r` shows any of these values raw. A value whose memory cannot be read
prints `<unreadable>`; no printer raises.
"""

import gdb
import gdb.printing

from . import layout, records


def _limit():
    """Entries of a list inside a record's text: gdb's `print elements`,
    None when unlimited."""
    try:
        limit = gdb.parameter("print elements")
    except gdb.error:
        limit = 200
    return int(limit) if limit else None


def _read(address, size):
    try:
        return bytes(gdb.selected_inferior().read_memory(address, size))
    except (gdb.error, gdb.MemoryError, OverflowError, ValueError, MemoryError) as e:
        raise records.Unreadable(str(e))


def _pointer_size():
    return gdb.lookup_type("void").pointer().sizeof


def _memory(limit=None):
    return records.Memory(_read, _pointer_size(), limit)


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


def _guarded_children(fn):
    def call(self):
        try:
            yield from fn(self)
        except Exception:  # noqa: BLE001 - a printer must never raise
            return
    return call


def _first(array, n):
    """The first `n` entries of the array value `array`, as an array."""
    entry = array.type.strip_typedefs().target()
    shorter = entry.array(0, n - 1)
    if array.address is not None:
        return array.address.cast(shorter.pointer()).dereference()
    return gdb.Value(_bytes(array, shorter.sizeof), shorter)


def _text(val):
    """Text in a record's bytes as a front end shows text: a char pointer."""
    if val.address is None:
        return val
    return val.address.cast(gdb.lookup_type("char").pointer())


# Arms whose record's role carries no purpose, by address: a variable
# object's arm child hides its byRole fields as the record's text does.
_uncarried = set()


class RecordPrinter:
    """A record of either form, or an extension arm, from its field table."""

    def __init__(self, table, val):
        self.table = table
        self.val = val
        self._texted = False

    @_guarded
    def to_string(self):
        self._texted = True
        mem = _memory(_limit())
        return records.text(mem, self.table, _bytes(self.val, self.table.size))

    def children(self):
        if self._texted:
            return iter(())
        return self._children()

    @_guarded_children
    def _children(self):
        val = self.val
        r = _bytes(val, self.table.size)
        carry = val.address is None or int(val.address) not in _uncarried
        for it in records.walk(self.table, r, carry):
            field = it.field
            if it.kind == records.RECORD and field.kind == "union":
                arm = val[field.name][it.name.split(".", 1)[1]]
                if not it.carried and arm.address is not None:
                    _uncarried.add(int(arm.address))
                yield it.name, arm
            elif it.kind == records.VALUE and field.kind == "union":
                continue  # `none`: no arm to show
            elif it.kind == records.TEXT:
                yield it.name, _text(val[field.name])
            elif it.kind in (records.VALUE, records.RECORDS) and it.entries is not None:
                yield it.name, _first(val[field.name], it.entries)
            else:
                yield it.name, val[field.name]


class RuvoStringPrinter:
    def __init__(self, val):
        self.val = val

    @_guarded
    def to_string(self):
        mem = _memory(_limit())
        slot = _bytes(self.val, layout.STRING["size"])
        return records.held_text(mem, slot)


class _Sequence:
    """Elements as children, read CHUNK at a time as gdb asks for them, and
    their count in the text. decode() gives the first element's address,
    the count, the element type (None for the registry) and the text."""

    hint = "array"

    def __init__(self, val):
        self.val = val
        self._decoded = None

    def display_hint(self):
        return self.hint

    def _decode(self):
        if self._decoded is None:
            self._decoded = self.decode()
        return self._decoded

    @_guarded
    def to_string(self):
        address, count, item_type, text = self._decode()
        if count:
            try:
                _read(address, self.width(item_type))
            except records.Unreadable:
                return text + " " + records.UNREADABLE
        return text

    @_guarded_children
    def children(self):
        address, count, item_type, _ = self._decode()
        width = self.width(item_type)
        mem = _memory()
        # gdb asks for one element past `print elements` to know whether
        # `...` follows; a map's key and value are an element each.
        limit = _limit()
        per_item = 2 if self.hint == "map" else 1
        opening = records.CHUNK if limit is None else min(limit // per_item + 1, records.CHUNK)
        for start, data in records.chunks(mem, address, width, count, 0, opening):
            for i in range(len(data) // width):
                yield from self.element(start + i, data[i * width:(i + 1) * width], item_type)

    def width(self, item_type):
        return item_type.sizeof

    def element(self, index, data, item_type):
        yield "[%d]" % index, gdb.Value(data, item_type)


class RuvoVecPrinter(_Sequence):
    def decode(self):
        mem = _memory()
        held = records.held_slot(mem, "vector", _bytes(self.val, layout.VECTOR["size"]))
        item_type = self.val.type.strip_typedefs().template_argument(0)
        return (held.address, held.count, item_type,
                "ruvo_vec<%s> of length %d" % (item_type, held.count))


def _other_target():
    """Why the layout module cannot read this program, or None."""
    if _pointer_size() != layout.POINTER_SIZE:
        return "<the printers' layout is for %d-byte pointers, the program's are %d bytes>" % (
            layout.POINTER_SIZE, _pointer_size())
    return None


class _Registry(_Sequence):
    """The registry's entries, id -> handle in id order, from the layout
    module's offsets: no debug information of the library is needed."""

    hint = "map"

    @_guarded
    def to_string(self):
        other = _other_target()
        return other if other is not None else _Sequence.to_string(self)

    def width(self, item_type):
        return layout.EFFECT_ENTRY["size"]

    def element(self, index, data, item_type):
        e = layout.EFFECT_ENTRY
        key = records.load(data, e["key_at"], e["key_width"])
        handle = records.load(data, e["value_at"], e["value_width"])
        yield "[%d].key" % index, key
        yield "[%d].value" % index, gdb.Value(handle).cast(
            gdb.lookup_type("void").pointer())


class EffectMapPrinter(_Registry):
    def decode(self):
        reg = records.registry(_bytes(self.val, layout.EFFECT_MAP["size"]))
        return reg.storage, reg.count, None, "EffectMap with %d entries" % reg.count


class RegistryStoragePrinter(_Registry):
    def decode(self):
        reg = records.storage(_bytes(self.val, layout.SORTED_VECTOR["size"]))
        return (reg.storage, reg.count, None,
                "SortedVector<EffectEntry> of length %d" % reg.count)


class SortedVectorPrinter(_Sequence):
    """Any other SortedVector, its items of the type its debug information
    names, its storage and count where the untyped layer keeps them."""

    def decode(self):
        item_type = self.val.type.strip_typedefs().template_argument(0)
        reg = records.storage(_bytes(self.val, layout.SORTED_VECTOR["size"]))
        return (reg.storage, reg.count, item_type,
                "SortedVector<%s> of length %d" % (item_type, reg.count))


_INTERFACE_PREFIX = "tavrel::"
_STORAGE_PREFIX = "tavrel::SortedVector<tavrel::key_value_pair_t<"
_STORAGE_SUFFIX = ", effect_interface_s**> >"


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
    if name.startswith(_STORAGE_PREFIX) and name.endswith(_STORAGE_SUFFIX):
        return RegistryStoragePrinter(val)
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


def registry_address():
    """The registry's address, *Singleton<EffectMap>::sInstance, from the
    library's exported symbol (0 while there is none); a gdb.GdbError
    saying what is missing where it cannot be read."""
    other = _other_target()
    if other is not None:
        raise gdb.GdbError(other)
    symbol = layout.REGISTRY_SYMBOL
    try:
        pointer = gdb.parse_and_eval("(char **) &'%s'" % symbol)
    except gdb.error:
        raise gdb.GdbError("no symbol %s: the audio library is not loaded, or its dynamic "
                           "symbol table is missing" % symbol) from None
    try:
        return int(pointer.dereference())
    except (gdb.error, gdb.MemoryError):
        raise gdb.GdbError("%s at 0x%x cannot be read" % (symbol, int(pointer))) from None


class _EffectMapFunction(gdb.Function):
    """$tavrel_effect_map(): the process-wide registry,
    *Singleton<EffectMap>::sInstance; an error while there is none."""

    def __init__(self):
        super().__init__("tavrel_effect_map")

    def invoke(self):
        address = registry_address()
        if address == 0:
            raise gdb.GdbError("no EffectMap instance yet (getInstance() not called)")
        try:
            effect_map = gdb.lookup_type("tavrel::EffectMap")
        except gdb.error:
            raise gdb.GdbError("the registry is at 0x%x, but no debug information names "
                               "tavrel::EffectMap" % address) from None
        return gdb.Value(address).cast(effect_map.pointer()).dereference()


_registered = set()


def register(objfile=None):
    key = objfile.filename if objfile is not None else None
    if key in _registered:
        return
    _registered.add(key)
    gdb.printing.register_pretty_printer(objfile, _Printers(), replace=True)
    if len(_registered) == 1:
        _EffectMapFunction()
