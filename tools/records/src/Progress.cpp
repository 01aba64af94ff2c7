// SPDX-License-Identifier: Apache-2.0
#include "Progress.h"

#include <cstdio>

namespace tavrel::records {
namespace {

// No line for a read shorter than this, and this long between redraws.
constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kEvery = std::chrono::milliseconds(250);

// Divides by 1024 until the value is below it or the units run out: 1536 gives "1.5 KiB", 1000
// gives "1000 B".
std::string size(double bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB"};
    size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < std::size(kUnits)) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof(text), unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

// Passes calls on to mSource and reports the bytes to mProgress, which it does not own and which
// has to outlive it, since the destructor still calls clear().
class CountedSource : public Source {
  public:
    CountedSource(std::unique_ptr<Source> source, Progress* progress)
        : mSource(std::move(source)), mProgress(progress) {}
    ~CountedSource() override { mProgress->clear(); }

    long read(uint8_t* p, size_t size, std::string* error) override {
        const long n = mSource->read(p, size, error);
        if (n > 0) mProgress->add(static_cast<uint64_t>(n), Progress::Clock::now());
        // At the end of the input or on a failure the line goes away before the caller can print a
        // message over it.
        if (n <= 0) mProgress->clear();
        return n;
    }
    int64_t skip(uint64_t size, std::string* error) override {
        const int64_t n = mSource->skip(size, error);
        if (n > 0) mProgress->add(static_cast<uint64_t>(n), Progress::Clock::now());
        return n;
    }
    std::optional<uint64_t> remaining() override { return mSource->remaining(); }
    std::string note() const override { return mSource->note(); }

  private:
    std::unique_ptr<Source> mSource;
    Progress* mProgress;
};

}  // namespace

std::string Progress::line(const std::string& name, uint64_t read, std::optional<uint64_t> total,
                           double seconds) {
    std::string out = name + ": " + size(static_cast<double>(read));
    if (total) {
        out += " of " + size(static_cast<double>(*total));
        // Whole division rounds down, so 2 of 3 bytes show 66%; a total of 0 has no percentage.
        if (*total != 0) out += " (" + std::to_string(read * 100 / *total) + "%)";
    }
    // The rate is the average since begin(), not that of the last moments.
    if (seconds > 0) out += ", " + size(static_cast<double>(read) / seconds) + "/s";
    return out;
}

void Progress::begin(const std::string& name, std::optional<uint64_t> total,
                     Clock::time_point now) {
    clear();
    mName = name;
    mTotal = total;
    mRead = 0;
    mStart = now;
    mNext = now + kQuiet;
}

void Progress::add(uint64_t bytes, Clock::time_point now) {
    mRead += bytes;
    if (now < mNext) return;
    // Counted from now, not from the last due time, so a slow read is not followed by a burst of
    // redraws.
    mNext = now + kEvery;
    const double seconds = std::chrono::duration<double>(now - mStart).count();
    // Back to the line's start, the line, and the rest of the old one gone.
    mWrite("\r" + line(mName, mRead, mTotal, seconds) + "\x1b[K");
    mShown = true;
}

// Writes nothing unless a line is shown, and keeps the count and the due time, so a later add()
// can bring the line back.
void Progress::clear() {
    if (!mShown) return;
    mShown = false;
    mWrite("\r\x1b[K");
}

std::unique_ptr<Source> withProgress(std::unique_ptr<Source> source, const std::string& name,
                                     Progress* progress) {
    // Asked before the move below, which leaves `source` empty.
    progress->begin(name, source->remaining(), Progress::Clock::now());
    return std::make_unique<CountedSource>(std::move(source), progress);
}

}  // namespace tavrel::records
