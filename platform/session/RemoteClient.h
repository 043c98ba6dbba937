#pragma once

// The sending side of the remote control: one call to the name of the running program of a
// login (the caller's own), which the bus never starts a program for. Needs a
// QCoreApplication, nothing more.

#include "platform/session/RemoteRequest.h"

#include <QDBusConnection>
#include <QString>

namespace Pellavo::Platform {

class RemoteClient final
{
public:
    enum class Outcome
    {
        Delivered,  ///< the running program took the call
        NoInstance, ///< nobody owns the name
        NoBus,      ///< there is no session bus
        Failed,     ///< the owner answered with an error, or not in time
    };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        /** The bus's or the owner's words when the call was not delivered. */
        QString error;
    };

    /** A client of the instance of the login named by login (InstanceLock::LoginKey's
        form). */
    RemoteClient(QDBusConnection bus, const QString& login);

    /** Calls the request's method on the name and waits for the answer. */
    Result Send(RemoteRequest request) const;

    /** The name called. */
    const QString& Service() const { return mService; }

    /** Waits until somebody owns the name, at most timeoutMs (a start that holds the lock
        takes the name a moment later); answers whether somebody does. Runs an event loop. */
    bool WaitForInstance(int timeoutMs) const;

private:
    QDBusConnection mBus;
    QString mService;
};

} // namespace Pellavo::Platform
