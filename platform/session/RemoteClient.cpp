// One call to the running program.

#include "platform/session/RemoteClient.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

namespace Pellavo::Platform {

namespace {

// Long enough for an instance busy reading a few thousand shortcuts at its start.
constexpr int kCallTimeoutMs = 10000;

} // namespace

RemoteClient::RemoteClient(QDBusConnection bus, const QString& login)
    : mBus(std::move(bus)), mService(RemoteNames::ServiceOf(login))
{}

RemoteClient::Result RemoteClient::Send(RemoteRequest request) const
{
    if (!mBus.isConnected())
        return {Outcome::NoBus, mBus.lastError().message()};
    QDBusMessage call = QDBusMessage::createMethodCall(
        mService, QString::fromLatin1(RemoteNames::kObjectPath),
        QString::fromLatin1(RemoteNames::kInterface), MethodOf(request));
    // A bus that could start the program would start it bare, without the request.
    call.setAutoStartService(false);
    const QDBusMessage answer = mBus.call(call, QDBus::Block, kCallTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return {Outcome::Delivered, {}};
    const QDBusError error(answer);
    if (error.type() == QDBusError::ServiceUnknown ||
        error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return {Outcome::NoInstance, error.message()};
    return {Outcome::Failed, error.name() + QStringLiteral(": ") + error.message()};
}

bool RemoteClient::WaitForInstance(int timeoutMs) const
{
    if (!mBus.isConnected())
        return false;
    QEventLoop loop;
    QDBusServiceWatcher watcher(mService, mBus, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    // Asked after the watch is in place, so an owner that comes in between is not missed.
    const QDBusReply<bool> owned = mBus.interface()->isServiceRegistered(mService);
    if (owned.isValid() && owned.value())
        return true;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    const QDBusReply<bool> ownedNow = mBus.interface()->isServiceRegistered(mService);
    return ownedNow.isValid() && ownedNow.value();
}

} // namespace Pellavo::Platform
