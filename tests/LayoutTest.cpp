// SPDX-License-Identifier: Apache-2.0
// Every layout table of the project in one translation unit (AllHeaders.h is
// generated from the header folders). The layout_check target compiles it
// with the compilers' error limits lifted, so that on a toolchain that breaks
// several records at once one build names every size, alignment, offset and
// width that differs:
//
//   cmake --build build/<preset> --target layout_check
#include "AllHeaders.h"
