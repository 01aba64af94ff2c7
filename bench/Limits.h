// SPDX-License-Identifier: Apache-2.0
// The limits the conversion benchmarks measure against: the least work that
// each conversion's result takes, out of line in a shared library of their
// own, so that a limit is called exactly as a conversion of the library is
// (through the dynamic linker's PLT) and a ratio compares work, not calls.
#pragma once

#include <cstddef>

namespace limits {

// memset of `N` bytes at `to`, then memcpy of `N` bytes from `from`: the
// compiler's own constant-size expansion (from 96 bytes on x86 with GCC, a
// `rep stos` / `rep movs`) ...
template <size_t N>
void inlineCopy(void* to, const void* from);
// ... and libc's routines.
template <size_t N>
void libcCopy(void* to, const void* from);

// What audioPortFromHal must do at the least for the legacy port `from`: for
// each of its four lists a new[] buffer filled with the list and the previous
// buffer delete[]d, and the configuration, extension and scalars copied.
// `image` is a PortImage; `Libc` chooses libc's copies for the fixed parts.
struct PortImage;
PortImage* newPortImage();
void deletePortImage(PortImage* image);
template <bool Libc>
void portAllocation(PortImage* image, const void* from);

// What a plain out-of-line audioPortToHal does: zero the 1304-byte legacy
// record, then write it field by field from the interface port `from` (an
// AudioPort) into `to` (an audio_port), lists and the name cut to capacity.
void portFields(const void* from, void* to);

// Nothing, out of line: the cost of a call and its loop, which every row of
// the instruction counts includes.
void nothing();

// An array of `count` records of `recordSize` bytes: new[], memset + memcpy
// of every record from `from`, and delete[] of the previous array kept in
// `*kept`.
template <bool Libc>
void arrayAllocation(unsigned char** kept, const unsigned char* from, size_t count,
                     size_t recordSize);

}  // namespace limits
