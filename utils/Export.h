// SPDX-License-Identifier: Apache-2.0
// Symbol visibility for the library's external interface.
//
// The library builds with hidden visibility by default; only declarations
// marked TAVREL_EXPORT reach the dynamic symbol table. Consumers see the same
// attribute, which is harmless on an import.
#pragma once

#define TAVREL_EXPORT [[gnu::visibility("default")]]
