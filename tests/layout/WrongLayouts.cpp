// SPDX-License-Identifier: Apache-2.0
// Layout statements of which some do not hold, for the layout_report test:
// compiled with the layout_check target's flags, it must fail naming every
// statement marked `fails:` (as often as it is marked) and no other. The
// repeated line takes the failures past clang's default limit of 20.
#include <cstdint>

#include "utils/Layout.h"

struct Sample {
    uint32_t a;
    uint16_t b;
    uint16_t c;
    uint32_t d[4];
};
TAVREL_LAYOUT_SIZE (Sample, 24, 8);     // fails: Sample: alignment differs
TAVREL_LAYOUT_FIELD(Sample,  0,  4, a);
TAVREL_LAYOUT_FIELD(Sample,  4,  4, b);  // fails: Sample.b: width differs
TAVREL_LAYOUT_FIELD(Sample,  8,  2, c);  // fails: Sample.c: offset differs
TAVREL_LAYOUT_FIELD(Sample,  8, 16, d);
TAVREL_LAYOUT_FIELD(Sample, 12,  2, d[1]);  // fails: Sample.d[1]: width differs
#define TWICE(x) x; x
TWICE(TWICE(TWICE(TWICE(TAVREL_LAYOUT_FIELD(Sample, 2, 4, a)))));  // fails 16: Sample.a: offset differs
TWICE(TWICE(TWICE(TAVREL_LAYOUT_FIELD(Sample, 4, 1, b))));  // fails 8: Sample.b: width differs
