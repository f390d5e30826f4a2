#pragma once
// The clocks the shell reads: a millisecond count for frame times and the
// random seed, and the distance to the next whole calendar second (when the
// game clock shown in the status bar next changes).

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping around at 2^32.
uint32_t millisecondCount();

// Milliseconds until the calendar clock next reaches a whole second, 1 to 1000.
int millisecondsToNextSecond();
