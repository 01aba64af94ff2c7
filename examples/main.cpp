// SPDX-License-Identifier: Apache-2.0
// Shows the library at work: converts legacy port records to the interface
// form and back, prints both forms side by side, says whether the round trip
// returned the same bytes (and why not where it did not), and walks through
// the effect registry.
//
//   port_example                      the built-in ports and a stream config
//   port_example FILE                 every raw legacy port record in FILE
//   port_example --write-sample FILE  writes the sample record file
//
// Exit status: 0 when every round trip behaved as the conversions define,
// 1 when a file cannot be used or a carried byte came back changed, 2 for a
// wrong command line. Errors are one line on stderr.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "example.h"

namespace {

const char* gProgram = "port_example";

int fail(const std::string& message) {
    std::cerr << gProgram << ": " << message << "\n";
    return 1;
}

// Reads FILE as whole legacy port records; on failure returns false with a
// one-line reason.
bool readPorts(const char* path, std::vector<audio_port>* ports, std::string* error) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) != 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool readError = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (readError) {
        *error = std::string("cannot read ") + path + ": " + std::strerror(readErrno);
        return false;
    }
    if (bytes.empty() || bytes.size() % sizeof(audio_port) != 0) {
        *error = std::string(path) + " holds " + std::to_string(bytes.size()) +
                 " bytes, not a whole number of " + std::to_string(sizeof(audio_port)) +
                 "-byte legacy port records";
        return false;
    }
    ports->resize(bytes.size() / sizeof(audio_port));
    std::memcpy(ports->data(), bytes.data(), bytes.size());
    return true;
}

int writeSample(const char* path) {
    const std::vector<audio_port> ports = example::samplePorts();
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return fail(std::string("cannot create ") + path + ": " + std::strerror(errno));
    const size_t written = std::fwrite(ports.data(), sizeof(audio_port), ports.size(), file);
    const int writeErrno = errno;
    if (std::fclose(file) != 0 || written != ports.size())
        return fail(std::string("cannot write ") + path + ": " + std::strerror(writeErrno));
    std::cout << "wrote " << ports.size() << " legacy port records (" << ports.size() * sizeof(audio_port)
              << " bytes) to " << path << "\n";
    return 0;
}

std::string quotedName(const audio_port& port) {
    const void* end = std::memchr(port.name, 0, sizeof(port.name));
    const size_t size = end != nullptr ? static_cast<const char*>(end) - port.name : sizeof(port.name);
    return "\"" + std::string(port.name, size) + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage =
        std::string("usage: ") + gProgram + " [FILE | --write-sample FILE]";
    std::vector<audio_port> ports;
    bool builtIn = false;
    if (argc == 1) {
        builtIn = true;
        ports = {example::speakerPort(), example::mixPort()};
    } else if (argc == 3 && std::strcmp(argv[1], "--write-sample") == 0) {
        return writeSample(argv[2]);
    } else if (argc == 2 && argv[1][0] != '-') {
        std::string error;
        if (!readPorts(argv[1], &ports, &error)) return fail(error);
    } else {
        std::cerr << usage << "\n";
        return 2;
    }

    bool explained = true;
    for (size_t i = 0; i < ports.size(); ++i) {
        // Numbered from 0, as tavrel-audio-records numbers the same records.
        const std::string where = builtIn ? "built in"
                                          : "record " + std::to_string(i) + " of " +
                                                std::to_string(ports.size()) + " in " + argv[1];
        const std::string title =
            "Port " + std::to_string(i) + ": " + quotedName(ports[i]) + " (" + where + ")";
        explained = example::showRoundTrip(std::cout, title, ports[i]) && explained;
    }
    if (builtIn) {
        explained = example::showRoundTrip(std::cout, "Stream configuration (built in)",
                                                 example::streamConfig()) &&
                    explained;
    }
    example::showRegistry(std::cout);
    if (!explained) return fail("a carried field came back changed: see UNEXPECTED above");
    return 0;
}
