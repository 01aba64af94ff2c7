// SPDX-License-Identifier: Apache-2.0
// encode's input reader: a stream of JSON text, as decode --format json or
// jsonl writes it, cut into its records, each parsed and handed to
// encodeTape (Records.h), and the bytes of each handed on as it is read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Tables.h"

namespace tavrel::records {

// Reads up to `size` bytes of the input into `buffer`: returns how many, 0
// at its end, or -1 on a failed read with `*error` saying what failed.
using ReadFn = std::function<std::ptrdiff_t(char* buffer, size_t size, std::string* error)>;
// Takes one record's `table.size` bytes, as soon as it is encoded.
using RecordFn = std::function<void(const uint8_t* record)>;

// Reads the input through `read` and hands each record of `table` it holds
// to `emit`, in order. On bad input, returns false with `*error`, one line
// that starts with `name` (the input as messages name it).
bool encodeRecords(const Table& table, const ReadFn& read, const std::string& name,
                   const RecordFn& emit, std::string* error);

}  // namespace tavrel::records
