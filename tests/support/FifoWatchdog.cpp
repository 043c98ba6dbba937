#include "tests/support/FifoWatchdog.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellavo::Testing {

void MakeFifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

FifoWatchdog::FifoWatchdog(QString fifo, std::chrono::milliseconds deadline)
    : mFifo(std::move(fifo)), mDeadline(deadline)
{
    // A writer released by the watchdog finds no reader once it lets go again.
    std::signal(SIGPIPE, SIG_IGN);
    mThread = std::thread(&FifoWatchdog::Watch, this);
}

FifoWatchdog::~FifoWatchdog()
{
    Finish();
}

bool FifoWatchdog::Finish()
{
    {
        std::lock_guard lock(mMutex);
        mFinished = true;
    }
    mDone.notify_all();
    if (mThread.joinable())
        mThread.join();
    std::lock_guard lock(mMutex);
    return !mFired;
}

void FifoWatchdog::Watch()
{
    std::unique_lock lock(mMutex);
    if (mDone.wait_for(lock, mDeadline, [this] { return mFinished; }))
        return;
    mFired = true;
    const QByteArray path = QFile::encodeName(mFifo);
    while (!mFinished) {
        lock.unlock();
        // Read and write at once: this end releases a blocked reader and a blocked writer;
        // closing it again gives the reader its end of file.
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fd >= 0)
            ::close(fd);
        lock.lock();
        mDone.wait_for(lock, std::chrono::milliseconds(50), [this] { return mFinished; });
    }
}

} // namespace Pellavo::Testing
