// SPDX-License-Identifier: Apache-2.0
// The command line of tavrel-audio-records, apart from the process: tests
// and fuzz targets run it on streams of their own.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tavrel::records {

// Runs one command (`args` without the program's name), reading standard
// input from `in`. Writes results to `out` and an error, one line, to `err`.
// Returns the exit status: 0 done (clean, equal), 1 findings or differences,
// 2 an error. `outIsTerminal` says that `out` is a terminal, which encode
// refuses to write raw records to.
// What a command that takes `minFiles` to `maxFiles` files says when given
// `given` files, outside that range: "needs two files", "takes no file".
std::string fileCountError(size_t minFiles, size_t maxFiles, size_t given);

// `errIsTerminal` says that `err` is one, where a progress line is shown.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, bool outIsTerminal = false, bool errIsTerminal = false);

}  // namespace tavrel::records
