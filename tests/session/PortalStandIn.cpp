// A stand-in for the desktop's GlobalShortcuts portal on a private session bus, speaking the
// documented interface (org.freedesktop.portal.GlobalShortcuts with its Request objects and
// Response signals). The real backend needs a whole Plasma session; this one answers as told:
//
//   portal-stand-in [--session-response N] [--bind-response N] [--bind-nothing]
//
// It binds every shortcut with its preferred trigger as the trigger's description. A control
// object (/control, io.github.pellavo.PortalStandIn) lets the test press a shortcut (Press),
// read the last preferred trigger (Trigger) and count closed sessions (Closed). It prints
// "ready" once the name is its own.

#include "platform/session/PortalShortcut.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QStringList>

#include <cstdio>

using Pellavo::Platform::PortalShortcut;
using Pellavo::Platform::PortalShortcutList;

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

struct Behaviour
{
    uint sessionResponse = 0;
    uint bindResponse = 0;
    bool bindNothing = false;
};

/** The caller's part of a portal object path: its unique name without ':' and with '_'. */
QString SenderPart(const QString& sender)
{
    return sender.mid(1).replace(u'.', u'_');
}

class SessionStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    SessionStandIn(int& closed, QObject* parent) : QObject(parent), mClosed(closed) {}

public slots:
    void Close()
    {
        ++mClosed;
        deleteLater();
    }

private:
    int& mClosed;
};

/** The portal's object, answering its messages itself: QtDBus's slot matching does not take
    the a(sa{sv}) argument of BindShortcuts. */
class GlobalShortcutsStandIn final : public QDBusVirtualObject
{
public:
    explicit GlobalShortcutsStandIn(Behaviour behaviour) : mBehaviour(behaviour) {}

    QString mTrigger;
    QStringList mSessions;
    int mClosed = 0;

    QString introspect(const QString& /*path*/) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusConnection bus = connection;
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            member == QLatin1String("Get") &&
            arguments.value(0).toString() == QLatin1String(kInterface) &&
            arguments.value(1).toString() == QLatin1String("version")) {
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.interface() != QLatin1String(kInterface))
            return false;
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(arguments.size() - 1));
        const QString handle = kPath + QStringLiteral("/request/") + SenderPart(message.service()) +
                               u'/' + options.value(QStringLiteral("handle_token")).toString();
        QVariantMap results;
        uint response = 0;
        if (member == QLatin1String("CreateSession")) {
            const QString session =
                kPath + QStringLiteral("/session/") + SenderPart(message.service()) + u'/' +
                options.value(QStringLiteral("session_handle_token")).toString();
            response = mBehaviour.sessionResponse;
            if (response == 0) {
                bus.registerObject(session, new SessionStandIn(mClosed, this),
                                   QDBusConnection::ExportAllSlots);
                mSessions.append(session);
                results.insert(QStringLiteral("session_handle"), session);
            }
        } else if (member == QLatin1String("BindShortcuts")) {
            PortalShortcutList bound;
            for (const PortalShortcut& shortcut :
                 Pellavo::Platform::PortalShortcutsOf(arguments.value(1))) {
                mTrigger =
                    shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
                QVariantMap properties = shortcut.properties;
                properties.insert(QStringLiteral("trigger_description"), mTrigger);
                bound.append({shortcut.id, properties});
            }
            response = mBehaviour.bindResponse;
            if (!mBehaviour.bindNothing)
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        } else if (member != QLatin1String("ListShortcuts")) {
            return false;
        }
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        // The Response after the method's own reply, to the caller only, as the portal does.
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            message.service(), handle, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        signal << response << results;
        bus.send(signal);
        return true;
    }

private:
    static constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
    Behaviour mBehaviour;
};

class ControlStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.pellavo.PortalStandIn")

public:
    explicit ControlStandIn(GlobalShortcutsStandIn& portal) : mPortal(portal) {}

public slots:
    void Press(const QString& id)
    {
        for (const QString& session : mPortal.mSessions) {
            QDBusMessage signal = QDBusMessage::createSignal(
                kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                QStringLiteral("Activated"));
            signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1)
                   << QVariantMap();
            QDBusConnection::sessionBus().send(signal);
        }
    }
    QString Trigger() const { return mPortal.mTrigger; }
    int Closed() const { return mPortal.mClosed; }

private:
    GlobalShortcutsStandIn& mPortal;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Pellavo::Platform::RegisterPortalShortcutTypes();
    Behaviour behaviour;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--session-response") && i + 1 < arguments.size())
            behaviour.sessionResponse = arguments[++i].toUInt();
        else if (arguments[i] == QLatin1String("--bind-response") && i + 1 < arguments.size())
            behaviour.bindResponse = arguments[++i].toUInt();
        else if (arguments[i] == QLatin1String("--bind-nothing"))
            behaviour.bindNothing = true;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    GlobalShortcutsStandIn portal(behaviour);
    ControlStandIn control(portal);
    if (!bus.registerVirtualObject(kPath, &portal) ||
        !bus.registerObject(QStringLiteral("/control"), &control,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "portal-stand-in: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "PortalStandIn.moc"
