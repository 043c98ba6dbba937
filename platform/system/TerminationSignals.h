#pragma once

// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C in a terminal) turned into a Qt
// signal on the event loop, so the program closes the way its Exit command does instead of
// dying with its positions unsaved.

#include <QObject>

class QSocketNotifier;

namespace Pellavo::Platform {

class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    /** Installs the handlers; one instance at a time. */
    explicit TerminationSignals(QObject* parent = nullptr);
    /** Restores the default handlers. */
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    /** One of the signals arrived; raised on the event loop with its number. */
    void Received(int signalNumber);

private:
    void ReadPending();

    int mPipe[2] = {-1, -1};
    QSocketNotifier* mNotifier = nullptr;
};

} // namespace Pellavo::Platform
