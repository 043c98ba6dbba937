// The client of the remote control, and the detached start of the launcher when none runs.

#include "app/RemoteStart.h"

#include "platform/session/RemoteClient.h"
#include "platform/system/InstanceLock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace Pellavo::App {

namespace {

using Outcome = Platform::RemoteClient::Outcome;

// How long the caller waits for a launcher it started to own its name: as long as a start
// that lost the race for the lock waits for the winner's.
constexpr int kStartedNameTimeoutMs = 10000;
constexpr int kLivenessCheckMs = 200;

/** Starts the launcher as a process of its own, to show its panel once it is up: Qt forks
    twice and makes the launcher the leader of a new session, so a hang-up or Ctrl+C in the
    caller's terminal never reaches it; its standard streams go to /dev/null (it writes its
    own log), and the home folder, where a start at login runs it, keeps no folder of the
    caller's busy. Answers its process id, 0 when it could not be started. */
qint64 StartLauncherDetached(Platform::RemoteRequest request)
{
    QProcess launcher;
    launcher.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kStartShownVariable), Platform::MethodOf(request));
    launcher.setProcessEnvironment(environment);
    launcher.setStandardInputFile(QProcess::nullDevice());
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    launcher.setWorkingDirectory(QDir::homePath());
    qint64 pid = 0;
    if (!launcher.startDetached(&pid)) {
        std::fprintf(stderr, "pellavo: cannot start the launcher: %s\n",
                     qPrintable(launcher.errorString()));
        return 0;
    }
    return pid;
}

bool IsAlive(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

/** Waits until the started launcher owns its name; answers the exit status. */
int AwaitStartedLauncher(const Platform::RemoteClient& client, qint64 pid)
{
    const QDeadlineTimer deadline(kStartedNameTimeoutMs);
    while (!deadline.hasExpired()) {
        if (client.WaitForInstance(kLivenessCheckMs))
            return 0;
        // A start that lost the race for the lock ends once it has handed its request to
        // the winner, which owns the name by then.
        if (!IsAlive(pid)) {
            if (client.WaitForInstance(0))
                return 0;
            std::fputs("pellavo: the launcher ended at its start; its log says why\n", stderr);
            return 1;
        }
    }
    std::fprintf(stderr, "pellavo: the launcher runs but has not taken %s yet\n",
                 qPrintable(client.Service()));
    return 0;
}

} // namespace

int SendToRunningInstance(int& argc, char** argv, Platform::RemoteRequest request)
{
    // QtDBus cannot be used again once this application object is gone: everything happens
    // while it lives.
    const QCoreApplication core(argc, argv);
    const Platform::RemoteClient client(QDBusConnection::sessionBus(),
                                        Platform::InstanceLock::LoginKey());
    const Platform::RemoteClient::Result result = client.Send(request);
    switch (result.outcome) {
    case Outcome::Delivered:
        return 0;
    case Outcome::Failed:
        std::fprintf(stderr, "pellavo: the running launcher did not take the call: %s\n",
                     qPrintable(result.error));
        return 1;
    case Outcome::NoInstance:
    case Outcome::NoBus:
        break;
    }
    if (result.outcome == Outcome::NoBus)
        std::fprintf(stderr, "pellavo: no session bus (%s)\n", qPrintable(result.error));
    // Nothing shown is nothing to hide; a show starts the launcher.
    if (request == Platform::RemoteRequest::Hide) {
        std::fputs("pellavo: not running, nothing to hide\n", stderr);
        return 0;
    }
    const qint64 pid = StartLauncherDetached(request);
    if (pid == 0)
        return 1;
    // Without a bus there is no name to wait for: the launcher runs without remote control.
    if (result.outcome == Outcome::NoBus)
        return 0;
    return AwaitStartedLauncher(client, pid);
}

} // namespace Pellavo::App
