#include "shell/platform/clock.h"

#include <chrono>

uint32_t millisecondCount() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return uint32_t(uint64_t(ms));
}

int millisecondsToNextSecond() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int into = int(((ms % 1000) + 1000) % 1000);
    return 1000 - into;
}
