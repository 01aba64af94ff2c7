// Compile-time layout tables for records that cross the library boundary.
//
// Every record states its size, alignment and field offsets once, right after
// its definition, one line a field:
//
//   TAVREL_LAYOUT_SIZE (audio_gain, 32, 4);
//   TAVREL_LAYOUT_FIELD(audio_gain,  0, mode);
//
// A mismatch fails the build with a message naming the record and the field.
// A field may be a member designator (`ext.mix.purpose`), so union arms state
// their offsets from the start of the enclosing record.
#pragma once

#include <cstddef>

#define TAVREL_LAYOUT_SIZE(type, size, align)                              \
    static_assert(sizeof(type) == (size), #type ": size differs");         \
    static_assert(alignof(type) == (align), #type ": alignment differs")

#define TAVREL_LAYOUT_FIELD(type, offset, field)                           \
    static_assert(offsetof(type, field) == (offset),                       \
                  #type "." #field ": offset differs")
