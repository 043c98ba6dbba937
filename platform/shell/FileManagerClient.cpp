#include "platform/shell/FileManagerClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

namespace Pellavo::Platform {

namespace {

// Long enough for a file manager that the bus starts on demand, short enough that a hung one
// does not freeze the panel for long.
constexpr int kCallTimeoutMs = 5000;

} // namespace

bool FileManagerClient::ShowItems(const QStringList& localPaths) const
{
    return Call("ShowItems", localPaths);
}

bool FileManagerClient::ShowItemProperties(const QStringList& localPaths) const
{
    return Call("ShowItemProperties", localPaths);
}

bool FileManagerClient::Call(const char* method, const QStringList& localPaths) const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QStringList uris;
    for (const QString& path : localPaths)
        uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QLatin1String(method));
    // The second argument is the startup notification id; we have none.
    message << uris << QString();
    const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace Pellavo::Platform
