// SPDX-License-Identifier: Apache-2.0
// Compile-time layout tables for records that cross the library boundary.
//
// Every record states its size, alignment and, for each field, its offset
// and width in bytes, once, right after its definition, one line a field; at
// namespace scope, or inside a class granted access to private members (the
// containers' layout friends):
//
//   TAVREL_LAYOUT_SIZE (audio_gain, 32, 4);
//   TAVREL_LAYOUT_FIELD(audio_gain,  0, 4, mode);
//
// A mismatch fails the build with a message naming the record, the field and
// what differs; a field that grows or shrinks in place is caught as surely as
// one that moves. Each statement is an assertion of its own, so the compiler
// reports every one that fails in the same run (GCC without limit; clang up
// to its error limit, which the layout_check target lifts). A field may be a
// member designator (`ext.mix.purpose`), so union arms state their offsets
// from the start of the enclosing record. A record whose name holds a comma
// (a template with two arguments) is named through an alias.
#pragma once

#include <cstddef>
#include <utility>

#define TAVREL_LAYOUT_SIZE(type, size, align)                              \
    static_assert(sizeof(type) == (size), #type ": size differs");         \
    static_assert(alignof(type) == (align), #type ": alignment differs")

// The record and field names are a type and a member designator, which
// parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TAVREL_LAYOUT_FIELD(type, offset, width, field)                    \
    static_assert(offsetof(type, field) == (offset),                       \
                  #type "." #field ": offset differs");                    \
    static_assert(sizeof(std::declval<type&>().field) == (width),          \
                  #type "." #field ": width differs")
// NOLINTEND(bugprone-macro-parentheses)
