/*
 * Collects start-up timings in one process-wide, mutex-guarded timeline. Mark splits sequential
 * phases at the previous mark, MarkDone stores times measured from the start, and Add sums task
 * durations by name. Finish renders the lists with Text, logs them once and freezes the timeline,
 * after which those three calls record nothing.
 */
#include "toolkit/logging/StartupTimeline.h"

#include "toolkit/logging/Log.h"

#include <algorithm>
#include <cstdio>

namespace Corvex::Common::Logging {

namespace {

long long EpochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Appends " name=value" with one decimal, so "paint" and 12.345 give " paint=12.3".
void Append(std::string& text, const char* name, double ms)
{
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", ms);
    text += ' ';
    text += name;
    text += '=';
    text += number;
}

} // namespace

StartupTimeline& StartupTimeline::Run()
{
    // Built on the first call, which also sets mStart; C++ initialises it only once, even when
    // several threads make that first call at the same time.
    static StartupTimeline timeline;
    return timeline;
}

StartupTimeline::StartupTimeline()
    : mStart(Clock::now()), mStartEpochUs(EpochMicroseconds()), mLast(mStart)
{}

double StartupTimeline::Since(Clock::time_point from) const
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void StartupTimeline::Mark(const char* phase)
{
    const std::lock_guard lock(mMutex);
    if (mFinished)
        return;
    const Clock::time_point now = Clock::now();
    // Marks at 10 ms and 25 ms after the start record 10.0 and 15.0.
    mPhases.push_back({phase, std::chrono::duration<double, std::milli>(now - mLast).count()});
    mLast = now;
}

void StartupTimeline::MarkDone(const char* phase)
{
    const std::lock_guard lock(mMutex);
    // Measured from mStart and leaving mLast untouched, so it never shortens a sequential phase.
    if (!mFinished)
        mParallel.push_back({phase, Since(mStart)});
}

void StartupTimeline::Add(const char* task, Clock::duration spent)
{
    const std::lock_guard lock(mMutex);
    if (mFinished)
        return;
    const double ms = std::chrono::duration<double, std::milli>(spent).count();
    // Matched by name, so repeated Adds for one task accumulate: 2 ms added twice gives one entry
    // of 4.0.
    const auto at = std::find_if(mTasks.begin(), mTasks.end(),
                                 [task](const Entry& entry) { return entry.name == task; });
    if (at == mTasks.end())
        mTasks.push_back({task, ms});
    else
        at->ms += ms;
}

bool StartupTimeline::IsOpen() const
{
    const std::lock_guard lock(mMutex);
    return !mFinished;
}

std::string StartupTimeline::Text() const
{
    const std::lock_guard lock(mMutex);
    std::string text = "Start-up phases (ms): start_epoch_us=" + std::to_string(mStartEpochUs);
    double total = 0.0;
    for (const Entry& phase : mPhases) {
        Append(text, phase.name.c_str(), phase.ms);
        total += phase.ms;
    }
    // The total covers only the sequential phases.
    Append(text, "total", total);
    // Another thread's phases end at a time since the start; a task's time lies inside the
    // phases above.
    for (const Entry& done : mParallel)
        Append(text, (done.name + "_done_at").c_str(), done.ms);
    for (const Entry& task : mTasks)
        Append(text, (task.name + "_within").c_str(), task.ms);
    return text;
}

void StartupTimeline::Finish()
{
    {
        const std::lock_guard lock(mMutex);
        if (mFinished)
            return;
    }
    // Text takes mMutex itself, so it runs between the two locked blocks; calling it under the
    // lock would deadlock the non-recursive mutex.
    const std::string text = Text();
    {
        const std::lock_guard lock(mMutex);
        mFinished = true;
    }
    LogInf("StartupTimeline::Finish", text.c_str());
}

} // namespace Corvex::Common::Logging
