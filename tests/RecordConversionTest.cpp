// SPDX-License-Identifier: Apache-2.0
// The three checks every record pair passes, for each row of its table; each
// record's test file instantiates the suite with its pair
// (support/ConversionCheck.h).
#include "support/ConversionCheck.h"

namespace tavrel::test {
namespace {

TEST_P(RecordConversion, FromHalWritesMappedFieldsOnly) { GetParam().fromHal(); }

TEST_P(RecordConversion, ToHalWritesEveryByte) { GetParam().toHal(); }

TEST_P(RecordConversion, RoundTripKeepsEveryField) { GetParam().roundTrip(); }

}  // namespace
}  // namespace tavrel::test
