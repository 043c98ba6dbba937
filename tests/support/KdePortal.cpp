// Plasma's real GlobalShortcuts portal started and ended by a test.

#include "tests/support/KdePortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <functional>

namespace Pellavo::Testing {

namespace {

const QString kFrontEnd = QStringLiteral(PELLAVO_PORTAL_FRONT_END);
const QString kBackend = QStringLiteral(PELLAVO_KDE_PORTAL_BACKEND);
const QString kGlobalAccel = QStringLiteral("org.kde.kglobalaccel");

// An invalid reply, such as a bus error, counts as not owned, so an unreachable bus reads like an
// absent service.
bool NameOwned(const QString& name)
{
    const QDBusReply<bool> owned =
        QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
    return owned.isValid() && owned.value();
}

/** Whether the front end offers GlobalShortcuts (its version answers). */
bool OffersGlobalShortcuts()
{
    // Any reply message counts, whatever version it carries; an error reply, or no answer within
    // 2000 ms, gives false.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
    // Only the front end started here counts: the bus starts none in its place.
    get.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(get, QDBus::Block, 2000).type() ==
           QDBusMessage::ReplyMessage;
}

// Polls every 100 ms and tests the condition before the deadline, so a condition already true
// returns true even with a zero timeout. A slow condition lengthens the wait:
// OffersGlobalShortcuts can block 2 s per try.
bool AwaitTrue(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

/** kglobalaccel's name of an action: component, action, and their friendly names. */
QStringList ActionId(const QString& component, const QString& shortcut)
{
    // The two empty strings leave the friendly names empty; shortcut and setForeignShortcut both
    // take this four-string list.
    return {component, shortcut, QString(), QString()};
}

QDBusMessage CallGlobalAccel(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kGlobalAccel, path, interface, method);
    call.setArguments(arguments);
    // Blocks up to 5000 ms; a timeout or a missing kglobalaccel comes back as an error message,
    // which callers see as a type other than ReplyMessage.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

} // namespace

// Each failing step stores its reason in mFailure and returns with mReady false. A process already
// started keeps running until the destructor stops it.
KdePortal::KdePortal(const QString& logPath) : mLogPath(logPath)
{
    if (!NameOwned(kGlobalAccel)) {
        mFailure = QStringLiteral("no org.kde.kglobalaccel on the bus: KWin serves it");
        return;
    }
    // Another portal would own the name OffersGlobalShortcuts asks, so its answer would not prove
    // this front end started.
    if (NameOwned(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        mFailure = QStringLiteral("a portal runs on this bus already");
        return;
    }
    // The backend first, so that the front end finds it instead of asking the bus to start it.
    if (!Start(mBackend, kBackend, {}) ||
        !AwaitTrue(
            [] { return NameOwned(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")); },
            15000)) {
        mFailure = QStringLiteral("xdg-desktop-portal-kde took no name on the bus");
        return;
    }
    // Plasma's backend alone: the front end would look for others' in vain (their programs
    // need a display of their own kind).
    const QString portals = QFileInfo(mLogPath).dir().filePath(QStringLiteral("portals"));
    // QFile::copy does not overwrite, so a kde.portal left in this folder from an earlier run
    // makes this step fail.
    if (!QDir().mkpath(portals) ||
        !QFile::copy(QStringLiteral(PELLAVO_PORTAL_DEFINITIONS "/kde.portal"),
                     portals + QStringLiteral("/kde.portal"))) {
        mFailure = QStringLiteral("no copy of Plasma's portal definition in ") + portals;
        return;
    }
    // Filled only after the backend has started, so only the front end gets
    // XDG_DESKTOP_PORTAL_DIR.
    mFrontEndEnvironment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), portals);
    if (!Start(mFrontEnd, kFrontEnd, {QStringLiteral("--verbose")}) ||
        !AwaitTrue(OffersGlobalShortcuts, 15000)) {
        mFailure = QStringLiteral("xdg-desktop-portal offers no GlobalShortcuts");
        return;
    }
    mReady = true;
}

// The reverse of the start order; Stop returns at once for a process that never started.
KdePortal::~KdePortal()
{
    Stop(mFrontEnd);
    Stop(mBackend);
}

QString KdePortal::Missing()
{
    // Reports the first program that is not executable; an empty string means both are there.
    for (const QString& program : {kFrontEnd, kBackend}) {
        if (!QFileInfo(program).isExecutable())
            return program + QStringLiteral(" is not installed (scripts/install-deps.sh)");
    }
    return {};
}

QString KdePortal::Failure() const
{
    QFile log(mLogPath);
    QByteArray tail;
    if (log.open(QIODevice::ReadOnly))
        tail = log.readAll().right(3000);
    return mFailure + QStringLiteral("\nportals' output, last part:\n") +
           QString::fromLocal8Bit(tail);
}

bool KdePortal::Start(QProcess& process, const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The front end picks its backends by the desktop's name; the backend runs as Plasma's
    // session starts it, its portal's debug lines on.
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("xdp-kde-*.debug=true"));
    // Empty when the backend starts, so these entries reach the front end alone.
    for (const QString& name : mFrontEndEnvironment.keys())
        environment.insert(name, mFrontEndEnvironment.value(name));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Both processes append to one log, the backend's lines from before the front end started
    // coming first.
    process.setStandardOutputFile(mLogPath, QIODevice::Append);
    process.start(program, arguments);
    // False when the program has not started within 5000 ms, for instance when it does not exist.
    return process.waitForStarted(5000);
}

void KdePortal::Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Terminate first, and kill only if the process is still alive after 3 s; after a further 2 s
    // Stop returns whatever the state.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

bool KdePortal::Invoke(const QString& component, const QString& shortcut)
{
    // Only whether kglobalaccel replied is checked; the reply's contents are ignored.
    return CallGlobalAccel(QStringLiteral("/component/") + component,
                           QStringLiteral("org.kde.kglobalaccel.Component"),
                           QStringLiteral("invokeShortcut"), {shortcut})
               .type() == QDBusMessage::ReplyMessage;
}

QKeySequence KdePortal::Bound(const QString& component, const QString& shortcut)
{
    const QDBusMessage answer =
        CallGlobalAccel(QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
                        QStringLiteral("shortcut"), {ActionId(component, shortcut)});
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // ai: one int per key combination, as Qt 5 encodes them.
    QList<int> keys;
    const QVariant value = answer.arguments().constFirst();
    // QtDBus may hand the array over still marshalled as a QDBusArgument or already converted;
    // both paths fill keys.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        value.value<QDBusArgument>() >> keys;
    else
        keys = value.value<QList<int>>();
    // Only the first combination is used: a reply of two ints gives a one-key sequence made of the
    // first.
    return keys.isEmpty() ? QKeySequence() : QKeySequence(QKeyCombination::fromCombined(keys[0]));
}

bool KdePortal::Rebind(const QString& component, const QString& shortcut, const QKeySequence& keys)
{
    // Only the first key combination of keys is sent, so a two-chord sequence binds just its first
    // chord.
    const QList<int> combined{keys[0].toCombined()};
    return CallGlobalAccel(QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
                           QStringLiteral("setForeignShortcut"),
                           {ActionId(component, shortcut), QVariant::fromValue(combined)})
               .type() == QDBusMessage::ReplyMessage;
}

} // namespace Pellavo::Testing
