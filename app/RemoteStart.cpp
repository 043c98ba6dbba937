// The client of the remote control.

#include "app/RemoteStart.h"

#include "platform/session/RemoteClient.h"
#include "platform/system/InstanceLock.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

namespace Pellavo::App {

std::optional<int> SendToRunningInstance(int& argc, char** argv, Platform::RemoteRequest request)
{
    using Outcome = Platform::RemoteClient::Outcome;
    Platform::RemoteClient::Result result;
    {
        const QCoreApplication core(argc, argv);
        result = Platform::RemoteClient(QDBusConnection::sessionBus(),
                                        Platform::InstanceLock::LoginKey())
                     .Send(request);
    }
    switch (result.outcome) {
    case Outcome::Delivered:
        return 0;
    case Outcome::NoInstance:
    case Outcome::NoBus:
        if (result.outcome == Outcome::NoBus)
            std::fprintf(stderr, "pellavo: no session bus (%s)\n", qPrintable(result.error));
        // Nothing shown is nothing to hide; a show starts the launcher here.
        if (request == Platform::RemoteRequest::Hide) {
            std::fputs("pellavo: not running, nothing to hide\n", stderr);
            return 0;
        }
        return std::nullopt;
    case Outcome::Failed:
        std::fprintf(stderr, "pellavo: the running launcher did not take the call: %s\n",
                     qPrintable(result.error));
        return 1;
    }
    return 1;
}

} // namespace Pellavo::App
