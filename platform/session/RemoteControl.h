#pragma once

// The running program's side of the remote control: it exports io.github.pellavo.Pellavo
// (Show, Hide, Toggle) and org.freedesktop.Application (Activate shows the panel; the
// actions "show", "hide" and "toggle") on the session bus and owns the name of its login
// (RemoteNames::ServiceOf). Only the instance that holds its login's single-instance lock
// makes one. Calls arrive through the bus connection's socket like any other event: nothing
// here wakes up on its own.
//
// One user's logins on several displays may share a session bus (a local screen and a remote
// desktop), so the name is per login: `pellavo --toggle` reaches the panel of the display it
// is typed on. The application's id, the name callers that know only the id use (gdbus, a
// desktop's org.freedesktop.Application call), goes to the bus's first instance; the others
// wait in the bus's queue for it and the next one takes it over when the first ends. The
// desktop entry is not D-Bus activatable: the bus would start the program in its own
// environment, on whatever display that names, not on the caller's.

#include "platform/session/RemoteRequest.h"

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;

namespace Pellavo::Platform {

class RemoteControl final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Serving,   ///< the objects are exported and the login's name is ours
        NoBus,     ///< there is no session bus
        NameTaken, ///< another process owns the login's name
        Failed,    ///< the bus refused the objects or the name
    };

    /** The remote control of the login named by login (InstanceLock::LoginKey's form);
        nothing happens on the bus before Start. */
    RemoteControl(QDBusConnection bus, const QString& login, QObject* parent = nullptr);
    /** Gives the names back and takes the objects off the bus. */
    ~RemoteControl() override;

    RemoteControl(const RemoteControl&) = delete;
    RemoteControl& operator=(const RemoteControl&) = delete;

    /** Exports the objects, then asks for the login's name without queueing and, when that
        is ours, for the application's id in the queue; logs the outcome. */
    Outcome Start();

    /** The login's name. */
    const QString& Service() const { return mService; }

    /** A call that came in: logged with its sender; a sender of another user is refused
        with AccessDenied; Requested follows for the others. */
    void Receive(RemoteRequest request, const QString& method, const QDBusMessage& call);
    /** An action of org.freedesktop.Application that the program does not have: logged
        and answered with InvalidArgs. */
    void RefuseAction(const QString& action, const QDBusMessage& call);

signals:
    void Requested(Pellavo::Platform::RemoteRequest request);

private:
    /** Asks for the application's id in the bus's queue: the bus's first instance has it. */
    void AskForApplicationId();

    QDBusConnection mBus;
    QString mService;
    bool mExported = false;
    bool mNameOwned = false;
    bool mIdAsked = false;
};

} // namespace Pellavo::Platform
