// SPDX-License-Identifier: Apache-2.0
#include "Encode.h"

#include <vector>

#include "Records.h"

namespace tavrel::records {

bool encodeRecords(const Table& table, const ReadFn& read, const std::string& name,
                   const RecordFn& emit, std::string* error) {
    std::string data;
    char buffer[65536];
    for (;;) {
        const std::ptrdiff_t n = read(buffer, sizeof(buffer), error);
        if (n < 0) return false;
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    Json json;
    try {
        json = Json::parse(data, nullptr, true, true);
    } catch (const Json::exception& e) {  // a syntax error, or a number too large
        std::string what = e.what();
        if (const size_t close = what.find("] "); close != std::string::npos)
            what.erase(0, close + 2);
        *error = name + ": bad JSON: " + what;
        return false;
    }
    if (!json.is_array()) json = Json::array({json});
    if (json.empty()) {
        *error = name + ": holds no record";
        return false;
    }
    std::vector<uint8_t> record(table.size);
    for (size_t i = 0; i < json.size(); ++i) {
        EncodeError failure;
        if (!encodeJson(table, json[i], record.data(), &failure)) {
            *error = name + ": record " + std::to_string(i) +
                     (failure.field.empty() ? "" : ", " + failure.field) + ": " + failure.what;
            return false;
        }
        emit(record.data());
    }
    return true;
}

}  // namespace tavrel::records
