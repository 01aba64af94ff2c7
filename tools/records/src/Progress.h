// SPDX-License-Identifier: Apache-2.0
// A progress line on standard error for long reads: bytes read, of the
// total where the input knows it, and the rate; shown only after the first
// second, redrawn a few times a second, and cleared when the read ends or
// anything else is written to standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Input.h"

namespace tavrel::records {

class Progress {
  public:
    using Clock = std::chrono::steady_clock;
    // `write` puts text on standard error as it is, at once.
    explicit Progress(std::function<void(const std::string&)> write) : mWrite(std::move(write)) {}
    ~Progress() { clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new input, called `name`, of `total` bytes where known.
    void begin(const std::string& name, std::optional<uint64_t> total, Clock::time_point now);
    // `bytes` more read; redraws the line when it is due.
    void add(uint64_t bytes, Clock::time_point now);
    // Takes the line off the terminal, if it is shown.
    void clear();

    // The line for `read` bytes of `total` after `seconds`, as it is shown:
    // "'big.bin': 1.2 GiB of 3.0 GiB (40%), 310 MiB/s".
    static std::string line(const std::string& name, uint64_t read, std::optional<uint64_t> total,
                            double seconds);

  private:
    std::function<void(const std::string&)> mWrite;
    std::string mName;
    std::optional<uint64_t> mTotal;
    uint64_t mRead = 0;
    Clock::time_point mStart, mNext;
    bool mShown = false;
};

// `source`'s reads counted into `progress`, which begins with its size.
std::unique_ptr<Source> withProgress(std::unique_ptr<Source> source, const std::string& name,
                                     Progress* progress);

}  // namespace tavrel::records
