#pragma once

// The running program's side of the remote control: it exports io.github.pellavo.Pellavo
// (Show, Hide, Toggle) and org.freedesktop.Application (Activate shows the panel; the
// actions "show", "hide" and "toggle") on the session bus and owns the well-known name. Only
// the instance that holds the single-instance lock makes one. Calls arrive through the bus
// connection's socket like any other event: nothing here wakes up on its own.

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
        Serving,   ///< the objects are exported and the name is ours
        NoBus,     ///< there is no session bus
        NameTaken, ///< another process owns the name (another login on the same bus)
        Failed,    ///< the bus refused the objects or the name
    };

    /** Nothing happens on the bus before Start. */
    explicit RemoteControl(QDBusConnection bus, QObject* parent = nullptr);
    /** Gives the name back and takes the objects off the bus. */
    ~RemoteControl() override;

    RemoteControl(const RemoteControl&) = delete;
    RemoteControl& operator=(const RemoteControl&) = delete;

    /** Exports the objects, then asks for the name without queueing; logs the outcome. */
    Outcome Start();

    /** A call that came in: logged with its sender; a sender of another user is refused
        with AccessDenied; Requested follows for the others. */
    void Receive(RemoteRequest request, const QString& method, const QDBusMessage& call);
    /** An action of org.freedesktop.Application that the program does not have: logged
        and answered with InvalidArgs. */
    void RefuseAction(const QString& action, const QDBusMessage& call);

signals:
    void Requested(Pellavo::Platform::RemoteRequest request);

private:
    QDBusConnection mBus;
    bool mExported = false;
    bool mNameOwned = false;
};

} // namespace Pellavo::Platform
