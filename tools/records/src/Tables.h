// SPDX-License-Identifier: Apache-2.0
// The records tool's view of the record tables (detail/RecordFields.h,
// shared with the record printers), and the JSON type its commands write
// and read. The lowest layer of the tool: it includes nothing of the tool.
//
// Every operation of the tool (decode, check, encode, diff, layout) walks
// these tables and nothing else, so a record's layout is stated once and a
// field added to a record is one more line there.
#pragma once

#include <tavrel/audio/detail/RecordWalk.h>
#include <nlohmann/json.hpp>

namespace tavrel::records {

// Objects keep their fields in record order, so that output is stable.
using Json = nlohmann::ordered_json;

using detail::fields::Arm;
using detail::fields::Chars;
using detail::fields::Entries;
using detail::fields::Enum;
using detail::fields::Extension;
using detail::fields::Field;
using detail::fields::Held;
using detail::fields::HeldFn;
using detail::fields::Kind;
using detail::fields::NameText;
using detail::fields::Site;
using detail::fields::Symbol;
using detail::fields::Table;
using detail::fields::Visitor;

using detail::fields::allZero;
using detail::fields::enumOf;
using detail::fields::kEnums;
using detail::fields::entriesOf;
using detail::fields::extensionOf;
using detail::fields::fieldValue;
using detail::fields::kRoleSymbols;
using detail::fields::kTypeSymbols;
using detail::fields::listOf;
using detail::fields::loadSigned;
using detail::fields::loadUnsigned;
using detail::fields::nameOf;
using detail::fields::symbolOf;
using detail::fields::symbolsOf;
using detail::fields::usedEntries;
using detail::fields::walkEntry;
using detail::fields::walkFields;

}  // namespace tavrel::records
