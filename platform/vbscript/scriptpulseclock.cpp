/*
 * Runs one background thread, created on first use, that increments the shared atomic beat every
 * Period milliseconds. It keeps beating while the holder count is above zero and parks on the
 * condition variable once no run has held it for Linger. hold starts the thread or wakes it from
 * rest. release only lowers the count, and the thread notices that itself. The singleton's
 * destructor sets the quit flag, wakes the thread and joins it.
 */
#include "scriptpulseclock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

std::atomic<unsigned> ScriptPulseClock::s_beat{0};

namespace {

// How long the clock goes on beating after the last run let go.
constexpr auto Linger = std::chrono::seconds(1);

class Beater
{
public:
    ~Beater()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    void hold(std::atomic<unsigned> &beat)
    {
        const std::lock_guard lock(m_mutex);
        ++m_holders;
        if (!m_thread.joinable()) {
            try {
                // If the thread cannot be created, m_thread stays unjoinable, so the next hold
                // tries again; the holder count has already been raised either way.
                m_thread = std::thread([this, &beat] { run(beat); });
            } catch (const std::system_error &) {
                // no thread to be had: the code runs on without pulses
            }
        } else if (m_resting) {
            // Notifying only while resting matters because the wait_for below ignores wake-ups
            // that are not quit.
            m_wake.notify_one();
        }
    }

    void release()
    {
        const std::lock_guard lock(m_mutex);
        // Guarded so that an unmatched release cannot push the count below zero.
        if (m_holders > 0)
            --m_holders;
    }

private:
    void run(std::atomic<unsigned> &beat)
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(m_mutex);
        Clock::time_point lastHeld = Clock::now();
        while (!m_quit) {
            // Rest begins only a full Linger after the last beat seen with a holder. With Period
            // at 20 ms, that is about 50 more beats after the last release.
            if (m_holders == 0 && Clock::now() - lastHeld >= Linger) {
                m_resting = true;
                // Leaves rest only for quit or a new holder; spurious wake-ups fail the predicate
                // and keep waiting.
                m_wake.wait(lock, [this] { return m_quit || m_holders > 0; });
                m_resting = false;
                continue;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(ScriptPulseClock::Period), [this] { return m_quit; });
            // Checked after each wait, so lastHeld tracks the last beat at which some run still
            // held the clock.
            if (m_holders > 0)
                lastHeld = Clock::now();
            beat.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_holders = 0;
    bool m_resting = false;
    bool m_quit = false;
};

Beater &beater()
{
    static Beater instance;
    return instance;
}

} // namespace

void ScriptPulseClock::hold()
{
    beater().hold(s_beat);
}

void ScriptPulseClock::release()
{
    beater().release();
}
