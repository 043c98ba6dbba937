#pragma once

// Where a start's time goes: the phases up to the panel's first paint, logged once as one
// line that the start-up benchmark reads.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace Corvex::Common::Logging {

class StartupTimeline final
{
public:
    using Clock = std::chrono::steady_clock;

    /** The run's timeline; the clock starts at its first use, the top of main. */
    static StartupTimeline& Run();

    /** Ends the phase that ran since the last mark (or the start) under this name. Marks
        after Finish are ignored. */
    void Mark(const char* phase);
    /** A phase of another thread, ending now and lasting since the start; kept apart. */
    void MarkDone(const char* phase);
    /** Time spent inside a phase on a task of its own (icon look-ups during the paint),
        reported beside the phases and taken out of none of them. */
    void Add(const char* task, Clock::duration spent);
    /** Whether Finish has not yet run: the callers that time a task ask before timing it. */
    bool IsOpen() const;
    /** Logs the line "Start-up phases (ms): ..." once; later calls do nothing. */
    void Finish();

    /** The logged line's text, for the log and for tests. */
    std::string Text() const;

private:
    StartupTimeline();

    struct Entry
    {
        std::string name;
        double ms = 0.0;
    };

    double Since(Clock::time_point from) const;

    mutable std::mutex mMutex;
    const Clock::time_point mStart;
    // Microseconds since the epoch at the start: lets the benchmark add the time before main.
    const long long mStartEpochUs;
    Clock::time_point mLast;
    std::vector<Entry> mPhases;
    std::vector<Entry> mParallel;
    std::vector<Entry> mTasks;
    bool mFinished = false;
};

} // namespace Corvex::Common::Logging
