# SPDX-License-Identifier: Apache-2.0
"""lldb summaries: the records of both forms as RecordPrinters.h writes
them, ruvo_string as its text, ruvo_vec and EffectMap with their counts and
entries. Loaded with `command script import <folder>/tavrel_audio_printers`,
which calls register(); `frame variable --raw` shows any of them raw.
"""

import lldb

from . import records

_LIMIT = 200  # entries of a held list, bytes of a held text
_CATEGORY = "tavrel-audio"


def _memory(valobj):
    process = valobj.GetProcess()

    def read(address, size):
        error = lldb.SBError()
        data = process.ReadMemory(address, size, error) if size else b""
        if not error.Success() or data is None or len(data) != size:
            raise records.Unreadable(error.GetCString() or "short read")
        return bytes(data)

    return records.Memory(read, valobj.GetTarget().GetAddressByteSize(), _LIMIT)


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


@_guarded
def record_summary(valobj):
    name = _type_name(valobj).rsplit("::", 1)[-1]
    table = records.TABLES[name]
    mem = _memory(valobj)
    return records.text(mem, table, _bytes(valobj, mem, table.size))


@_guarded
def string_summary(valobj):
    mem = _memory(valobj)
    return records.held_text(mem, _bytes(valobj, mem, records.tables.SLOT_SIZE))


def _items(valobj, address, item_type, count):
    shown = min(count, _LIMIT)
    data = _memory(valobj).read(address, shown * item_type.GetByteSize()) if shown else b""
    target = valobj.GetTarget()
    width = item_type.GetByteSize()
    items = [target.CreateValueFromData("[%d]" % i, _data(target, data[i * width:(i + 1) * width]),
                                        item_type) for i in range(shown)]
    return items, count - shown


def _data(target, raw):
    data = lldb.SBData()
    error = lldb.SBError()
    data.SetData(error, raw, target.GetByteOrder(), target.GetAddressByteSize())
    return data


def _shown(item):
    summary = item.GetSummary()
    return summary if summary else item.GetValue()


@_guarded
def vec_summary(valobj):
    mem = _memory(valobj)
    slot = _bytes(valobj, mem, records.tables.SLOT_SIZE)
    held = records.held_slot(mem, "vector", slot)
    item_type = valobj.GetType().GetCanonicalType().GetTemplateArgumentType(0)
    text = "ruvo_vec<%s> of length %d" % (item_type.GetName(), held.count)
    try:
        items, rest = _items(valobj, held.address, item_type, held.count)
    except records.Unreadable:
        return text + " " + records.UNREADABLE
    shown = [_shown(i) for i in items]
    return text + " = {" + ", ".join(shown) + (", ..." if rest else "") + "}"


@_guarded
def map_summary(valobj):
    entries = valobj.GetChildMemberWithName("mEntries")
    storage = entries.GetValueForExpressionPath(".mStorage").GetValueAsUnsigned()
    count = entries.GetValueForExpressionPath(".mCount").GetValueAsUnsigned()
    item_type = entries.GetType().GetCanonicalType().GetTemplateArgumentType(0)
    text = "EffectMap with %d entries" % count
    try:
        items, rest = _items(valobj, storage, item_type, count)
    except records.Unreadable:
        return text + " " + records.UNREADABLE
    pairs = ["[%d] = 0x%x" % (i.GetChildMemberWithName("key").GetValueAsUnsigned(),
                              i.GetChildMemberWithName("value").GetValueAsUnsigned())
             for i in items]
    return text + " = {" + ", ".join(pairs) + (", ..." if rest else "") + "}"


def register(debugger):
    module = __name__
    add = "type summary add -w %s -F %s." % (_CATEGORY, module)
    for name in records.TABLES:
        debugger.HandleCommand('%srecord_summary -x "^(tavrel::.*::)?%s$"' % (add, name))
    debugger.HandleCommand('%sstring_summary "tavrel::hardware::ruvo_string"' % add)
    debugger.HandleCommand('%svec_summary -x "^tavrel::hardware::ruvo_vec<.+>$"' % add)
    debugger.HandleCommand('%smap_summary "tavrel::EffectMap"' % add)
    debugger.HandleCommand("type category enable %s" % _CATEGORY)
