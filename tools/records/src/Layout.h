// SPDX-License-Identifier: Apache-2.0
// The legacy records' field tables as a reader in another language needs
// them: every record type, every table it nests, each field's offset,
// width, kind, signedness, capacity and count, and each union's arms with
// the selector values that choose them. Written from the same tables every
// other command walks (Tables.h).
#pragma once

#include <string>

#include "RecordTypes.h"
#include "Tables.h"

namespace tavrel::records {

// `only` limits the output to one record type and the tables it nests;
// null for all seven.
std::string layoutText(const RecordType* only);
Json layoutJson(const RecordType* only);
// A Kaitai Struct description (.ksy) of the same tables: with `only`, of a
// file of its records one after another.
std::string layoutKsy(const RecordType* only);

}  // namespace tavrel::records
