// SPDX-License-Identifier: Apache-2.0
// The debugger printers' data module (tavrel_audio_printers/tables.py),
// written by the compiler from the records' field tables
// (include/tavrel/audio/detail/RecordFields.h) as a constant in a section of
// its own. The build copies that section's bytes out of this object file
// (objcopy -O binary --only-section): no program runs, so a cross build needs
// nothing but its toolchain, and the text holds no address, so the module is
// the same on every target.
//
// Each table becomes one entry of TABLES, its fields in the table's order;
// the rules the printers need beside the tables (which type selects which
// extension arm, which roles carry `purpose`, the names of roles and types)
// are evaluated here from their one definition too.
#include <cstddef>
#include <cstdint>

#include "include/tavrel/audio/detail/RecordWalk.h"
#include "tools/SectionText.h"

namespace tavrel::detail::printers {

using fields::Arm;
using fields::Field;
using fields::Kind;
using fields::Table;

// --- What this file reads of a table, in one place.
namespace read {
constexpr const char* tableName(const Table& t) {
    return t.name;
}
constexpr size_t tableSize(const Table& t) {
    return t.size;
}
constexpr bool isUuid(const Table& t) {
    return t.uuid;
}
constexpr size_t fieldCount(const Table& t) {
    return t.fieldCount;
}
constexpr const Field& fieldAt(const Table& t, size_t i) {
    return t.fields[i];
}
// The bytes of its record a field occupies.
constexpr size_t slot(const Field& f) {
    return f.slot;
}
// "vector", "string" or null: where an interface field's entries live.
constexpr const char* heldAs(const Field& f) {
    if (f.held == nullptr) return nullptr;
    return f.held == &fields::build::heldString ? "string" : "vector";
}
}  // namespace read

// Each kind's name, as the tables state it beside Kind.
constexpr const char* kindName(Kind kind) {
    return fields::nameOfKind(kind);
}

// The modules' writer: Python literals besides plain text.
struct Out : build::TextOut {
    constexpr void number(uint64_t v) {
        char digits[20] = {};
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n > 0) put(digits[--n]);
    }
    // A Python string literal; the names are identifiers.
    constexpr void text(const char* s) {
        if (s == nullptr) return put("None");
        put('\'');
        put(s);
        put('\'');
    }
    constexpr void flag(bool b) { put(b ? "True" : "False"); }
};

// Every table reachable from the records' own, each once, nested ones after
// the record that names them.
struct TableSet {
    const Table* tables[64] = {};
    size_t size = 0;

    constexpr bool has(const Table* t) const {
        for (size_t i = 0; i < size; ++i)
            if (tables[i] == t) return true;
        return false;
    }
    constexpr void add(const Table* t) {
        if (t == nullptr || has(t)) return;
        tables[size++] = t;
        for (size_t i = 0; i < read::fieldCount(*t); ++i) {
            const Field& f = read::fieldAt(*t, i);
            add(f.record);
            if (f.arms != nullptr)
                for (const Arm* arm = f.arms; arm->name != nullptr; ++arm) add(arm->table);
        }
    }
};

constexpr TableSet allTables() {
    TableSet set;
    for (const Table* t :
         {&fields::legacy::kUuid, &fields::legacy::kOffload, &fields::legacy::kConfig,
          &fields::legacy::kGain, &fields::legacy::kGainConfig, &fields::legacy::kPortConfig,
          &fields::legacy::kPort, &fields::iface::kUuid, &fields::iface::kOffload,
          &fields::iface::kConfig, &fields::iface::kGain, &fields::iface::kGainConfig,
          &fields::iface::kPortConfig, &fields::iface::kPort})
        set.add(t);
    return set;
}

constexpr void symbols(Out& o, const char* name, const fields::Symbol* s) {
    o.put(name);
    o.put(" = {");
    for (; s->name != nullptr; ++s) {
        o.number(s->value);
        o.put(": ");
        o.text(s->name);
        o.put(s[1].name != nullptr ? ", " : "");
    }
    o.put("}\n");
}

// The selector and role values the rules are evaluated over; every value
// above them selects no arm and carries no purpose (checked below).
constexpr uint32_t kRuleValues = 256;
static_assert(portArmOf(kRuleValues) == PortArm::None && portArmOf(~0u) == PortArm::None &&
                  !carriesPurpose(kRuleValues) && !carriesPurpose(~0u),
              "a rule holds for a value the printers' module does not list");

// One field as a dict: each key beside its value, so that the keys are
// stated once.
struct Entry {
    Out& o;
    bool first = true;
    constexpr Entry& key(const char* k) {
        o.put(first ? "{'" : ", '");
        first = false;
        o.put(k);
        o.put("': ");
        return *this;
    }
};

constexpr void field(Out& o, const Field& f) {
    o.put("        ");
    Entry e{o};
    e.key("name").o.text(f.name);
    e.key("offset").o.number(f.offset);
    e.key("slot").o.number(read::slot(f));
    e.key("width").o.number(f.width);
    e.key("kind").o.text(kindName(f.kind));
    e.key("signed").o.flag(f.isSigned);
    e.key("entries").o.number(f.entries);
    e.key("count").o.text(f.count);
    e.key("record").o.text(f.record != nullptr ? read::tableName(*f.record) : nullptr);
    e.key("arms");
    if (f.arms == nullptr) {
        o.put("None");
    } else {
        o.put("(");
        for (const Arm* arm = f.arms; arm->name != nullptr; ++arm) {
            o.put("(");
            o.number(static_cast<uint64_t>(arm->arm));
            o.put(", ");
            o.text(arm->name);
            o.put(", ");
            o.text(read::tableName(*arm->table));
            o.put("), ");
        }
        o.put(")");
    }
    e.key("selector").o.text(f.selector);
    e.key("held").o.text(read::heldAs(f));
    e.key("by_role").o.flag(f.byRole);
    o.put("},\n");
}

// The first union of the tables: every union's arms are chosen alike
// (checked below), so ARM_OF_TYPE is evaluated over this one.
constexpr const Field& firstUnion() {
    const Table& t = fields::legacy::kPortConfig;
    size_t k = 0;
    while (read::fieldAt(t, k).kind != Kind::Union) ++k;
    return read::fieldAt(t, k);
}
constexpr bool unionsChooseAlike() {
    const TableSet set = allTables();
    for (size_t i = 0; i < set.size; ++i)
        for (size_t k = 0; k < read::fieldCount(*set.tables[i]); ++k) {
            const Field& f = read::fieldAt(*set.tables[i], k);
            if (f.kind != Kind::Union) continue;
            for (uint32_t v = 0; v < kRuleValues; ++v) {
                const Arm* a = fields::armFor(f, v);
                const Arm* b = fields::armFor(firstUnion(), v);
                if ((a == nullptr) != (b == nullptr) || (a != nullptr && a->arm != b->arm))
                    return false;
            }
        }
    return true;
}
static_assert(unionsChooseAlike(), "the unions choose their arms differently: ARM_OF_TYPE is one");

constexpr void emit(Out& o) {
    o.put(
        "# SPDX-License-Identifier: Apache-2.0\n"
        "# Written by the build from the records' field tables; not to be edited.\n");
    symbols(o, "ROLE_NAMES", fields::kRoleSymbols);
    symbols(o, "TYPE_NAMES", fields::kTypeSymbols);
    o.put(
        "# The extension arm (its number in an arm entry) each type value selects,\n"
        "# as the walk of the tables chooses it.\nARM_OF_TYPE = {");
    const Field& ext = firstUnion();
    for (uint32_t v = 0; v < kRuleValues; ++v) {
        const Arm* arm = fields::armFor(ext, v);
        if (arm == nullptr) continue;
        o.number(v);
        o.put(": ");
        o.number(static_cast<uint64_t>(arm->arm));
        o.put(", ");
    }
    o.put(
        "}\n# The most entries a count makes used, for each counted list's capacity,\n"
        "# as the walk of the tables takes them.\nUSED_AT_MOST = {");
    const TableSet lists = allTables();
    size_t seen[64] = {};
    size_t seenCount = 0;
    for (size_t i = 0; i < lists.size; ++i)
        for (size_t k = 0; k < read::fieldCount(*lists.tables[i]); ++k) {
            const Field& f = read::fieldAt(*lists.tables[i], k);
            bool listed = f.count == nullptr;
            for (size_t n = 0; n < seenCount; ++n) listed = listed || seen[n] == f.entries;
            if (listed) continue;
            seen[seenCount++] = f.entries;
            o.number(f.entries);
            o.put(": ");
            o.number(fields::usedFor(f, ~uint64_t{0}));
            o.put(", ");
        }
    o.put("}\n# The roles under which a byRole field means something.\nPURPOSE_ROLES = (");
    for (uint32_t v = 0; v < kRuleValues; ++v) {
        if (!fields::carriedUnder(v)) continue;
        o.number(v);
        o.put(", ");
    }
    o.put(")\n# Bytes of a ruvo_vec or ruvo_string slot in a record.\nSLOT_SIZE = ");
    o.number(fields::build::kHeldSlot);
    o.put("\n# name: (size, uuid, fields); an arm is (number, name, table)\nTABLES = {\n");
    const TableSet set = allTables();
    for (size_t i = 0; i < set.size; ++i) {
        const Table& t = *set.tables[i];
        o.put("    ");
        o.text(read::tableName(t));
        o.put(": (");
        o.number(read::tableSize(t));
        o.put(", ");
        o.flag(read::isUuid(t));
        o.put(", (\n");
        for (size_t k = 0; k < read::fieldCount(t); ++k) field(o, read::fieldAt(t, k));
        o.put("    )),\n");
    }
    o.put("}\n");
}

constexpr bool kindsNamed() {
    const TableSet set = allTables();
    for (size_t i = 0; i < set.size; ++i)
        for (size_t k = 0; k < read::fieldCount(*set.tables[i]); ++k)
            if (kindName(read::fieldAt(*set.tables[i], k).kind) == nullptr) return false;
    return true;
}
static_assert(kindsNamed(), "a field kind has no name in the printers' module");

// The module's bytes, without a terminating zero.
[[gnu::section(".tavrel_printer_tables"), gnu::used]] constexpr auto kModule =
    build::renderText<Out, emit>();

}  // namespace tavrel::detail::printers

// --- The containers' layout: tavrel_audio_printers/layout.py.
//
// What the printers need to read the registry, its storage, and a vector's
// or string's slot from memory alone, where the library has no debug
// information: offsets and widths as this compiler lays them out for this
// target, in a section of their own (.tavrel_printer_layout). Unlike the
// tables above, this module differs between targets (a pointer's and a
// mutex's size move the registry's storage), so it is installed with the
// library it describes.
#include <type_traits>

#include "include/tavrel/audio/EffectMap.h"
#include "interface/ruvo_string.h"
#include "interface/ruvo_vec.h"

namespace tavrel::detail {

// The friend of each container this reads (VectorImpl, EffectMap,
// ruvo_string, ruvo_vec). offsetof on the polymorphic ones is conditionally
// supported; GCC and clang lay them out as the Itanium ABI does, the
// virtual table's pointer first.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct debugger_layout {
    using String = hardware::ruvo_string;
    using Vector = hardware::ruvo_vec<uint32_t>;
    using Storage = SortedVector<EffectEntry>;

    static constexpr size_t kStringBufferAt = offsetof(String, mBuffer);
    static constexpr size_t kStringSizeAt = offsetof(String, mSize);
    static constexpr size_t kStringSizeWidth = sizeof(String::mSize);
    static constexpr size_t kStringOwnedAt = offsetof(String, mOwned);
    static constexpr size_t kStringWideAt = offsetof(String, mPad);
    static constexpr size_t kStringWideWidth = sizeof(String::mPad);
    static constexpr unsigned kStringWideMark = String::kWideExternal;

    static constexpr size_t kVectorDataAt = offsetof(Vector, mData);
    static constexpr size_t kVectorCountAt = offsetof(Vector, mCount);
    static constexpr size_t kVectorCountWidth = sizeof(Vector::mCount);
    static constexpr size_t kVectorOwnedAt = offsetof(Vector, mOwned);

    static constexpr size_t kStorageAt = offsetof(VectorImpl, mStorage);
    static constexpr size_t kCountAt = offsetof(VectorImpl, mCount);
    static constexpr size_t kCapacityAt = offsetof(VectorImpl, mCapacity);
    static constexpr size_t kItemSizeAt = offsetof(VectorImpl, mItemSize);
    static constexpr size_t kSizeWidth = sizeof(size_t);

    static constexpr size_t kEntriesAt = offsetof(EffectMap, mEntries);
};
#pragma GCC diagnostic pop

// The typed layer adds no member to the untyped one, whose members are
// therefore at the same offsets in the registry's storage.
static_assert(sizeof(debugger_layout::Storage) == sizeof(VectorImpl) &&
                  std::is_base_of_v<VectorImpl, debugger_layout::Storage>,
              "the registry's storage is not its untyped layer alone");
// Every vector of the interface form shares ruvo_vec<uint32_t>'s slot.
static_assert(sizeof(hardware::ruvo_vec<EffectEntry>) == sizeof(debugger_layout::Vector),
              "a vector's slot depends on its element");

namespace printers {

constexpr void layoutEntry(Out& o, const char* key, uint64_t value, bool last = false) {
    o.text(key);
    o.put(": ");
    o.number(value);
    o.put(last ? "}\n" : ", ");
}

constexpr void emitLayout(Out& o) {
    using L = debugger_layout;
    o.put(
        "# SPDX-License-Identifier: Apache-2.0\n"
        "# Written by the build from the compiler's layout of the library's containers,\n"
        "# for the target the library was built for; not to be edited.\n");
    o.put("POINTER_SIZE = ");
    o.number(sizeof(void*));
    o.put(
        "\n# A ruvo_string's slot; the wide bytes hold bits 32 up of an external size\n"
        "# whose owned byte is the wide mark.\nSTRING = {");
    layoutEntry(o, "size", sizeof(L::String));
    layoutEntry(o, "buffer_at", L::kStringBufferAt);
    layoutEntry(o, "count_at", L::kStringSizeAt);
    layoutEntry(o, "count_width", L::kStringSizeWidth);
    layoutEntry(o, "owned_at", L::kStringOwnedAt);
    layoutEntry(o, "wide_at", L::kStringWideAt);
    layoutEntry(o, "wide_width", L::kStringWideWidth);
    layoutEntry(o, "wide_mark", L::kStringWideMark, true);
    o.put("# A ruvo_vec's slot, whatever its element.\nVECTOR = {");
    layoutEntry(o, "size", sizeof(L::Vector));
    layoutEntry(o, "data_at", L::kVectorDataAt);
    layoutEntry(o, "count_at", L::kVectorCountAt);
    layoutEntry(o, "count_width", L::kVectorCountWidth);
    layoutEntry(o, "owned_at", L::kVectorOwnedAt, true);
    o.put(
        "# The registry's storage, SortedVector<EffectEntry>: its untyped layer's\n"
        "# members, each a size_t or a pointer of `width` bytes.\nSORTED_VECTOR = {");
    layoutEntry(o, "size", sizeof(L::Storage));
    layoutEntry(o, "storage_at", L::kStorageAt);
    layoutEntry(o, "count_at", L::kCountAt);
    layoutEntry(o, "capacity_at", L::kCapacityAt);
    layoutEntry(o, "item_size_at", L::kItemSizeAt);
    layoutEntry(o, "width", L::kSizeWidth, true);
    o.put("EFFECT_MAP = {");
    layoutEntry(o, "size", sizeof(EffectMap));
    layoutEntry(o, "entries_at", L::kEntriesAt, true);
    o.put("# One registry entry: its id and its handle.\nEFFECT_ENTRY = {");
    layoutEntry(o, "size", sizeof(EffectEntry));
    layoutEntry(o, "key_at", offsetof(EffectEntry, key));
    layoutEntry(o, "key_width", sizeof(EffectEntry::key));
    layoutEntry(o, "value_at", offsetof(EffectEntry, value));
    layoutEntry(o, "value_width", sizeof(EffectEntry::value), true);
    o.put(
        "# The library's exported pointer to the registry, null until its first use.\n"
        "REGISTRY_SYMBOL = 'tavrel::Singleton<tavrel::EffectMap>::sInstance'\n");
}

[[gnu::section(".tavrel_printer_layout"), gnu::used]] constexpr auto kLayout =
    build::renderText<Out, emitLayout>();

}  // namespace printers
}  // namespace tavrel::detail
