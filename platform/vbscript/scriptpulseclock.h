#pragma once

#include <atomic>

// The beat by which running code knows that it is time for its pulse (the
// host's look at the time, its windows and the user's request to stop): a
// thread of its own advances it every Period while at least one run holds the
// clock, so the interpreter sees a new beat with one read at each statement,
// however long each statement takes, and reads no clock there.
class ScriptPulseClock
{
public:
    static constexpr int Period = 20; // milliseconds

    // Changes at every beat (and at no other time).
    static unsigned beat() { return s_beat.load(std::memory_order_relaxed); }

    // A run begins / ends; the clock beats while any run holds it (and rests
    // a moment after the last lets go, so that short runs in a row cost no
    // wake-up of the thread each).
    static void hold();
    static void release();

private:
    static std::atomic<unsigned> s_beat;
};
