// SPDX-License-Identifier: Apache-2.0
// tavrel-audio-records: decode, check, encode and diff raw legacy records.
#include <unistd.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Cli.h"
#include "Input.h"
#include "Output.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // Standard output through a writer that keeps why a write failed.
        tavrel::records::FdWriter writer(1, "standard output");
        std::ostream out(&writer);
        tavrel::records::FdReader reader(0);
        std::istream in(&reader);
        return tavrel::records::run(args, in, out, std::cerr, ::isatty(1) == 1, ::isatty(2) == 1);
    } catch (const std::bad_alloc&) {
        std::cerr << "tavrel-audio-records: out of memory\n";
        return 2;
    }
}
