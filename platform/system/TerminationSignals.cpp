/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal Received. The handler writes the signal
 * number as one byte into a nonblocking socket pair; a socket notifier on the other end wakes the
 * event loop, and ReadPending emits one Received per byte. The write end sits in a single global,
 * so one instance is live at a time.
 */
#include "platform/system/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Pellavo::Platform {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The write end of the running instance's pipe; a signal handler may only write to it.
volatile std::sig_atomic_t gWriteEnd = -1;

extern "C" void OnSignal(int signalNumber)
{
    // write may change errno, which the interrupted code could be reading.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Without a pipe the signal is dropped.
    if (gWriteEnd >= 0) [[maybe_unused]]
        const auto written = ::write(gWriteEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // On failure no handler is installed, so the default actions stay.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, mPipe) != 0)
        return;
    gWriteEnd = mPipe[0];
    mNotifier = new QSocketNotifier(mPipe[1], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &TerminationSignals::ReadPending);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (const int signalNumber : kSignals)
        std::signal(signalNumber, SIG_DFL);
    gWriteEnd = -1;
    for (const int fd : mPipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationSignals::ReadPending()
{
    unsigned char byte = 0;
    // The socket is nonblocking: once drained, read fails instead of waiting.
    while (::read(mPipe[1], &byte, 1) == 1)
        emit Received(byte);
}

} // namespace Pellavo::Platform
