#pragma once

// A deadline for a call that could block on a FIFO. When it passes, the watchdog opens the
// FIFO from the other side, again and again, so the blocked open or read returns and the test
// fails instead of hanging the suite.
//
//     FifoWatchdog watchdog(fifo);
//     RiskyCall();
//     EXPECT_TRUE(watchdog.Finish()) << "blocked on the pipe";

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Pellavo::Testing {

/** Makes a FIFO at path with ::mkfifo; a failure fails the calling test. */
void MakeFifo(const QString& path);

class FifoWatchdog final
{
public:
    explicit FifoWatchdog(QString fifo,
                          std::chrono::milliseconds deadline = std::chrono::seconds(3));
    ~FifoWatchdog();

    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    /** Stops watching; true when the watched call ended before the deadline. */
    bool Finish();

private:
    void Watch();

    QString mFifo;
    std::chrono::milliseconds mDeadline;
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    bool mFired = false;
    std::thread mThread;
};

} // namespace Pellavo::Testing
