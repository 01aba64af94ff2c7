# SPDX-License-Identifier: Apache-2.0
"""lldb summaries and synthetic children: the records of both forms as
RecordPrinters.h writes them, with their fields as children (records.walk,
the walk gdb's printers use); ruvo_string as its text; ruvo_vec and
EffectMap with their counts and entries, as summaries and as children.
EffectMap is read through the layout module alone, so it prints where the
library has no debug information; a count that cannot be read shows
`<unreadable>`. Loaded with `command script import
<folder>/tavrel_audio_printers`, which calls register(); `frame variable
--raw` shows any of them raw.
"""

import lldb

from . import layout, records

_LIMIT = 200  # entries of a held list, bytes of a held text, in a summary
_CATEGORY = "tavrel-audio"


def _memory(valobj, limit=_LIMIT):
    process = valobj.GetProcess()

    def read(address, size):
        error = lldb.SBError()
        data = process.ReadMemory(address, size, error) if size else b""
        if not error.Success() or data is None or len(data) != size:
            raise records.Unreadable(error.GetCString() or "short read")
        return bytes(data)

    return records.Memory(read, valobj.GetTarget().GetAddressByteSize(), limit)


def _bytes(valobj, mem, size):
    address = valobj.GetLoadAddress()
    if address != lldb.LLDB_INVALID_ADDRESS:
        return mem.read(address, size)
    error = lldb.SBError()
    data = valobj.GetData().ReadRawData(error, 0, size)
    if not error.Success():
        raise records.Unreadable(error.GetCString())
    return bytes(data)


def _guarded(fn):
    def summary(valobj, internal_dict):
        try:
            return fn(valobj.GetNonSyntheticValue())
        except Exception:  # noqa: BLE001 - a summary must never raise
            return records.UNREADABLE
    return summary


def _type_name(valobj):
    return valobj.GetType().GetUnqualifiedType().GetCanonicalType().GetName()


def _table(valobj):
    return records.TABLES[_type_name(valobj).rsplit("::", 1)[-1]]


@_guarded
def record_summary(valobj):
    table = _table(valobj)
    mem = _memory(valobj)
    return records.text(mem, table, _bytes(valobj, mem, table.size))


@_guarded
def string_summary(valobj):
    mem = _memory(valobj)
    return records.held_text(mem, _bytes(valobj, mem, layout.STRING["size"]))


def _data(target, raw):
    """`raw` as lldb data of its own. SetData would keep only a pointer into
    the Python bytes, which are freed, and their memory reused, once the
    caller drops them: a value made from it would show whatever lands there."""
    data = lldb.SBData()
    error = lldb.SBError()
    data.SetDataWithOwnership(error, raw, target.GetByteOrder(), target.GetAddressByteSize())
    return data


def _shown(item):
    summary = item.GetSummary()
    return summary if summary else item.GetValue()


def _vec(valobj):
    """A ruvo_vec's first element's address, count and element type."""
    mem = _memory(valobj)
    held = records.held_slot(mem, "vector", _bytes(valobj, mem, layout.VECTOR["size"]))
    item_type = valobj.GetType().GetCanonicalType().GetTemplateArgumentType(0)
    return held.address, held.count, item_type


@_guarded
def vec_summary(valobj):
    address, count, item_type = _vec(valobj)
    text = "ruvo_vec<%s> of length %d" % (item_type.GetName(), count)
    shown = min(count, _LIMIT)
    width = item_type.GetByteSize()
    try:
        data = _memory(valobj).read(address, shown * width) if shown else b""
    except records.Unreadable:
        return text + " " + records.UNREADABLE
    target = valobj.GetTarget()
    items = [target.CreateValueFromData("[%d]" % i, _data(target, data[i * width:(i + 1) * width]),
                                        item_type) for i in range(shown)]
    return (text + " = {" + ", ".join(_shown(i) for i in items) + (", ..." if count > shown else "")
            + "}")


def _registry(valobj):
    """The registry's storage and count from the EffectMap's bytes, as the
    layout module lays them out; raises Unreadable."""
    mem = _memory(valobj)
    if mem.pointer_size != layout.POINTER_SIZE:
        raise records.Unreadable("the printers' layout is for another target")
    return mem, records.registry(_bytes(valobj, mem, layout.EFFECT_MAP["size"]))


@_guarded
def map_summary(valobj):
    try:
        mem, reg = _registry(valobj)
    except records.Unreadable:
        return "EffectMap with %s entries" % records.UNREADABLE
    text = "EffectMap with %d entries" % reg.count
    try:
        pairs = ["[%d] = 0x%x" % entry
                 for entry in records.registry_entries(mem, reg, 0, _LIMIT)]
    except records.Unreadable:
        return text + " " + records.UNREADABLE
    return text + " = {" + ", ".join(pairs) + (", ..." if reg.count > _LIMIT else "") + "}"


# --- Synthetic children, for front ends.

# Arms whose record's role carries no purpose, by address (see gdb_printers).
_uncarried = set()


class RecordChildren:
    """A record's fields as children, from the walk: scalars as the
    members, lists cut to their counts, text as a char pointer, only the
    extension arm the record's type selects."""

    def __init__(self, valobj, internal_dict):
        self.valobj = valobj
        self.items = []

    def update(self):
        self.items = []
        try:
            self.items = list(self._children())
        except Exception:  # noqa: BLE001 - a provider must never raise
            pass
        return False

    def _children(self):
        val = self.valobj.GetNonSyntheticValue()
        table = _table(val)
        r = _bytes(val, _memory(val), table.size)
        address = val.GetLoadAddress()
        carry = address not in _uncarried
        char_pointer = val.GetTarget().GetBasicType(lldb.eBasicTypeChar).GetPointerType()
        for it in records.walk(table, r, carry):
            field = it.field
            member = val.GetChildMemberWithName(field.name)
            if it.kind == records.RECORD and field.kind == "union":
                arm = member.GetChildMemberWithName(it.name.split(".", 1)[1])
                if not it.carried:
                    _uncarried.add(arm.GetLoadAddress())
                yield arm.Clone(it.name)
            elif it.kind == records.VALUE and field.kind == "union":
                continue
            elif it.kind == records.TEXT:
                yield member.AddressOf().Cast(char_pointer).Clone(it.name)
            elif it.kind in (records.VALUE, records.RECORDS) and it.entries is not None:
                entry = member.GetType().GetArrayElementType()
                yield val.CreateValueFromAddress(it.name, member.GetLoadAddress(),
                                                 entry.GetArrayType(it.entries))
            else:
                yield member

    def num_children(self):
        return len(self.items)

    def get_child_index(self, name):
        for i, item in enumerate(self.items):
            if item.GetName() == name:
                return i
        return -1

    def get_child_at_index(self, index):
        return self.items[index] if 0 <= index < len(self.items) else None

    def has_children(self):
        return True


class _Entries:
    """Elements read from memory as lldb asks for them: `count` of them,
    0 where the count cannot be read."""

    def __init__(self, valobj, internal_dict):
        self.valobj = valobj
        self.address = 0
        self.count = 0

    def num_children(self):
        return self.count

    def get_child_index(self, name):
        try:
            return int(name.strip("[]"))
        except ValueError:
            return -1

    def has_children(self):
        return True


class VecChildren(_Entries):
    def update(self):
        try:
            self.address, self.count, self.item_type = _vec(self.valobj.GetNonSyntheticValue())
            self.width = self.item_type.GetByteSize()
        except Exception:  # noqa: BLE001
            self.count = 0
        return False

    def get_child_at_index(self, index):
        if not 0 <= index < self.count:
            return None
        return self.valobj.CreateValueFromAddress("[%d]" % index,
                                                  self.address + index * self.width,
                                                  self.item_type)


class MapChildren(_Entries):
    """The registry: a child `[id]` a handle, in id order."""

    def update(self):
        try:
            self.mem, self.reg = _registry(self.valobj.GetNonSyntheticValue())
            self.count = self.reg.count
        except Exception:  # noqa: BLE001
            self.count = 0
        return False

    def get_child_index(self, name):
        return -1

    def get_child_at_index(self, index):
        if not 0 <= index < self.count:
            return None
        try:
            key, handle = next(records.registry_entries(self.mem, self.reg, index, index + 1))
        except (records.Unreadable, StopIteration):
            return None
        target = self.valobj.GetTarget()
        pointer = target.GetBasicType(lldb.eBasicTypeVoid).GetPointerType()
        raw = handle.to_bytes(pointer.GetByteSize(), "little")
        return target.CreateValueFromData("[%d]" % key, _data(target, raw), pointer)


def register(debugger):
    module = __name__
    add = "type summary add -w %s -F %s." % (_CATEGORY, module)
    synth = "type synthetic add -w %s -l %s." % (_CATEGORY, module)
    for name in records.TABLES:
        pattern = '-x "^(tavrel::.*::)?%s$"' % name
        debugger.HandleCommand("%srecord_summary %s" % (add, pattern))
        debugger.HandleCommand("%sRecordChildren %s" % (synth, pattern))
    debugger.HandleCommand('%sstring_summary "tavrel::hardware::ruvo_string"' % add)
    debugger.HandleCommand('%svec_summary -x "^tavrel::hardware::ruvo_vec<.+>$"' % add)
    debugger.HandleCommand('%sVecChildren -x "^tavrel::hardware::ruvo_vec<.+>$"' % synth)
    debugger.HandleCommand('%smap_summary "tavrel::EffectMap"' % add)
    debugger.HandleCommand('%sMapChildren "tavrel::EffectMap"' % synth)
    debugger.HandleCommand("type category enable %s" % _CATEGORY)
