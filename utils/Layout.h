// SPDX-License-Identifier: Apache-2.0
// Compile-time layout tables for records that cross the library boundary.
//
// Every record states its size, alignment and field offsets once, right after
// its definition, one line a field; at namespace scope, or inside a class
// granted access to private members (the containers' layout friends):
//
//   TAVREL_LAYOUT_SIZE (audio_gain, 32, 4);
//   TAVREL_LAYOUT_FIELD(audio_gain,  0, mode);
//
// A mismatch fails the build with a message naming the record and the field.
// A field may be a member designator (`ext.mix.purpose`), so union arms state
// their offsets from the start of the enclosing record. A record whose name
// holds a comma (a template with two arguments) is named through an alias.
//
// The runtime layout test defines TAVREL_LAYOUT_RUNTIME_CHECK for its own
// translation unit only. There the same lines register each stated value with
// the value the compiler chose, instead of asserting it, so that the test can
// name every record and field that differs on a target in one report. Every
// other translation unit gets the static assertions.
#pragma once

#include <cstddef>

#if defined(TAVREL_LAYOUT_RUNTIME_CHECK)

#include <initializer_list>
#include <vector>

namespace tavrel::layout {

// One stated property of a record: its size, its alignment or one offset.
struct Check {
    const char* file;
    int line;
    const char* record;
    const char* field;     // empty for size and alignment
    const char* property;  // "size", "alignment" or "offset"
    size_t stated;
    size_t actual;
};

// Every check registered so far, in the order the statements were compiled.
inline std::vector<Check>& registeredChecks() {
    static std::vector<Check> checks;
    return checks;
}

struct Registration {
    Registration(std::initializer_list<Check> checks) {
        registeredChecks().insert(registeredChecks().end(), checks);
    }
};

}  // namespace tavrel::layout

#define TAVREL_LAYOUT_CONCAT_(a, b) a##b
#define TAVREL_LAYOUT_NAME_(n) TAVREL_LAYOUT_CONCAT_(tavrel_layout_check_, n)

#define TAVREL_LAYOUT_SIZE(type, size, align)                              \
    static inline const ::tavrel::layout::Registration TAVREL_LAYOUT_NAME_(__COUNTER__){ \
        {__FILE__, __LINE__, #type, "", "size", (size), sizeof(type)},     \
        {__FILE__, __LINE__, #type, "", "alignment", (align), alignof(type)}}

#define TAVREL_LAYOUT_FIELD(type, offset, field)                           \
    static inline const ::tavrel::layout::Registration TAVREL_LAYOUT_NAME_(__COUNTER__){ \
        {__FILE__, __LINE__, #type, #field, "offset", (offset), offsetof(type, field)}}

#else

#define TAVREL_LAYOUT_SIZE(type, size, align)                              \
    static_assert(sizeof(type) == (size), #type ": size differs");         \
    static_assert(alignof(type) == (align), #type ": alignment differs")

#define TAVREL_LAYOUT_FIELD(type, offset, field)                           \
    static_assert(offsetof(type, field) == (offset),                       \
                  #type "." #field ": offset differs")

#endif
