// SPDX-License-Identifier: Apache-2.0
// The byte-copy helpers the conversions share. Every helper takes its source
// first and its destination second, and template parameters in the same
// order; every run of fields copied as one block is checked, when the code
// is compiled, to hold the same fields back to back in both forms.
//
// The conversion bodies are not here: each is in its record's source file,
// and link-time optimisation inlines one conversion into another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "include/tavrel/audio/RuvoUtils.h"

// Marks a conversion built from others: every call in its body is inlined,
// the other conversions' (through link-time optimisation, from their own
// files) included. It matters at -O2, where GCC's inlining limits leave those
// calls out of line even with link-time optimisation (bench/README.md).
#define TAVREL_CONVERSION_INLINES_CALLEES [[gnu::flatten]]

namespace tavrel::detail {

// Records whose two forms hold the same fields at the same offsets (their
// layout tables say so) convert as one block, which copies every field with
// its own width and bits all the same.
template <typename From, typename To>
void copySameLayout(const From& from, To* to) {
    static_assert(sizeof(From) == sizeof(To), "the two forms differ in size");
    static_assert(std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
    std::memcpy(to, &from, sizeof(To));
}

// `count` records whose two forms share one layout, as one block.
template <typename From, typename To>
void copySameLayout(const From* from, To* to, size_t count) {
    static_assert(sizeof(From) == sizeof(To), "the two forms differ in size");
    static_assert(std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
    if (count != 0) std::memcpy(to, from, count * sizeof(To));
}

// One field of a run: its offset and width in the source form and in the
// destination form.
struct RunField {
    size_t fromOffset, fromWidth, toOffset, toWidth;
};

// A field of a run, named in both forms. The field names are member
// designators, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TAVREL_RUN_FIELD(From, fromField, To, toField)                                   \
    ::tavrel::detail::RunField {                                                         \
        offsetof(From, fromField), sizeof(std::declval<From&>().fromField),              \
            offsetof(To, toField), sizeof(std::declval<To&>().toField)                   \
    }
// NOLINTEND(bugprone-macro-parentheses)

// True if the fields, in order, are equally wide in both forms and follow
// one another with no byte between them in each: then one block holds them
// all, in the same order, on both sides.
template <typename Fields>
constexpr bool isContiguousRun(const Fields& fields) {
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (fields[i].fromWidth != fields[i].toWidth) return false;
        if (i == 0) continue;
        const RunField& before = fields[i - 1];
        if (fields[i].fromOffset != before.fromOffset + before.fromWidth ||
            fields[i].toOffset != before.toOffset + before.toWidth)
            return false;
    }
    return true;
}

// The same run read the other way: source and destination exchanged.
template <size_t N>
constexpr std::array<RunField, N> reversed(const RunField (&fields)[N]) {
    std::array<RunField, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = {fields[i].toOffset, fields[i].toWidth, fields[i].fromOffset, fields[i].fromWidth};
    return out;
}

// Copies the run of fields `Fields` (a constant array of RunField, or one
// reversed()) from `from` into `*to` as one block.
template <const auto& Fields, typename From, typename To>
void copyRun(const From& from, To* to) {
    constexpr size_t kCount = std::size(Fields);
    constexpr RunField kFirst = Fields[0];
    constexpr RunField kLast = Fields[kCount - 1];
    constexpr size_t kSize = kLast.fromOffset + kLast.fromWidth - kFirst.fromOffset;
    static_assert(isContiguousRun(Fields), "the run's fields are not back to back in both forms");
    static_assert(kFirst.fromOffset + kSize <= sizeof(From) && kFirst.toOffset + kSize <= sizeof(To));
    std::memcpy(reinterpret_cast<unsigned char*>(to) + kFirst.toOffset,
                reinterpret_cast<const unsigned char*>(&from) + kFirst.fromOffset, kSize);
}

// Copies the extension arm that `type` selects (portArmOf) from `from` into
// `*to` and writes nothing else: device (module, type, all 32 address bytes),
// mix (module, io, then whatever `copyMixRest(from.mix, &to->mix)` adds),
// session. Port configurations and ports share it in both directions: the
// arms' field names are the same in both forms.
template <typename FromExt, typename ToExt, typename CopyMixRest>
void copyExtension(uint32_t type, const FromExt& from, ToExt* to, CopyMixRest copyMixRest) {
    switch (portArmOf(type)) {
        case PortArm::Device:
            copySameLayout(from.device, &to->device);  // module, type, all 32 address bytes
            break;
        case PortArm::Mix:
            to->mix.module = from.mix.module;
            to->mix.io = from.mix.io;
            copyMixRest(from.mix, &to->mix);
            break;
        case PortArm::Session:
            to->session.session = from.session.session;
            break;
        case PortArm::None:
            break;
    }
}

}  // namespace tavrel::detail
