// The global hotkey through the desktop's GlobalShortcuts portal.

#include "platform/session/PortalHotkey.h"

#include "platform/session/PortalShortcut.h"
#include "platform/x11/HotkeyKeys.h"
#include "toolkit/logging/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>

#include <X11/Xlib.h>

namespace Pellavo::Platform {

namespace {

namespace Logging = Corvex::Common::Logging;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// How long after a session's Close the next one with its token is asked for.
constexpr int kSessionReuseDelayMs = 1000;

QString Text(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

QString ResponseText(uint response)
{
    switch (response) {
    case 0:
        return QStringLiteral("response 0");
    case 1:
        return QStringLiteral("response 1: cancelled by the user");
    default:
        return QStringLiteral("response %1: ended by the desktop").arg(response);
    }
}

/** A session handle as results carry it: a string by the documentation, an object path by
    some desktops. */
QString PathText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

/** Whether a desktop's description of the triggers it bound ("Ctrl+Alt+Space", several
    joined by ", ") names keys, none of them the combination asked for. A description in
    words of another language names nothing readable: it counts as the one asked for. */
bool DescribesAnother(const QString& description, const QKeySequence& asked)
{
    bool readable = false;
    for (const QString& trigger : description.split(QStringLiteral(", "))) {
        const QKeySequence keys = QKeySequence::fromString(trigger, QKeySequence::PortableText);
        if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown)
            continue;
        if (keys == asked)
            return false;
        readable = true;
    }
    return readable;
}

} // namespace

/** Waits for the Response signal of one Request object of the portal, hands it on once and
    goes away. */
class PortalResponse final : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(uint, const QVariantMap&)>;

    PortalResponse(QDBusConnection bus, Answer answer, QObject* parent)
        : QObject(parent), mBus(std::move(bus)), mAnswer(std::move(answer))
    {}

    /** Listens on path (and no longer on the one before). */
    void Listen(const QString& path)
    {
        if (path == mPath)
            return;
        if (!mPath.isEmpty())
            mBus.disconnect(kPortal, mPath, kRequest, QStringLiteral("Response"), this,
                            SLOT(Response(uint, QVariantMap)));
        mPath = path;
        // Only the portal's own Response counts: the sender is matched against the owner of
        // its name.
        mBus.connect(kPortal, mPath, kRequest, QStringLiteral("Response"), this,
                     SLOT(Response(uint, QVariantMap)));
    }

    const QString& Path() const { return mPath; }

public slots:
    void Response(uint response, const QVariantMap& results)
    {
        mBus.disconnect(kPortal, mPath, kRequest, QStringLiteral("Response"), this,
                        SLOT(Response(uint, QVariantMap)));
        const Answer answer = std::move(mAnswer);
        deleteLater();
        if (answer)
            answer(response, results);
    }

private:
    QDBusConnection mBus;
    Answer mAnswer;
    QString mPath;
};

bool PortalHotkey::IsOffered(const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kGlobalShortcuts << QStringLiteral("version");
    const QDBusMessage answer = bus.call(get, QDBus::Block, timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        Logging::LogInf("PortalHotkey::IsOffered",
                        "no GlobalShortcuts portal: ", answer.errorName(), " ",
                        answer.errorMessage());
        return false;
    }
    Logging::LogInf("PortalHotkey::IsOffered", "GlobalShortcuts portal, version ",
                    answer.arguments().value(0).value<QDBusVariant>().variant().toUInt());
    return true;
}

std::optional<QString> PortalHotkey::TriggerOf(const QKeySequence& sequence)
{
    const std::optional<HotkeyChord> chord = HotkeyKeys::ChordOf(sequence);
    if (!chord)
        return std::nullopt;
    std::uint32_t keysym = chord->keysym;
    // Letters by their lower-case keysym: an upper-case one would name Shift as well.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    const char* name = XKeysymToString(keysym);
    if (name == nullptr)
        return std::nullopt;
    QStringList parts;
    const std::pair<Qt::KeyboardModifier, const char*> modifiers[] = {
        {Qt::ControlModifier, "CTRL"},
        {Qt::AltModifier, "ALT"},
        {Qt::ShiftModifier, "SHIFT"},
        {Qt::MetaModifier, "LOGO"},
    };
    for (const auto& [modifier, word] : modifiers) {
        if (chord->modifiers.testFlag(modifier))
            parts.append(QLatin1String(word));
    }
    parts.append(QLatin1String(name));
    return parts.join(u'+');
}

PortalHotkey::PortalHotkey(QDBusConnection bus, QObject* parent)
    : IGlobalHotkey(parent), mBus(std::move(bus))
{
    RegisterPortalShortcutTypes();
}

PortalHotkey::~PortalHotkey()
{
    CloseSession();
}

IGlobalHotkey::State PortalHotkey::Grab(const QKeySequence& sequence)
{
    constexpr const char* kFunction = "PortalHotkey::Grab";
    const bool sameAsBound = sequence == mSequence && mState == State::Active;
    mSequence = sequence;
    if (sameAsBound)
        return mState;
    ++mBindCount;
    if (sequence.isEmpty()) {
        CloseSession();
        mState = State::Off;
        Logging::LogInf(kFunction, "no hotkey");
        return mState;
    }
    if (!TriggerOf(sequence)) {
        mState = State::Unusable;
        Logging::LogErr(kFunction, "hotkey ", Text(sequence),
                        " not asked for: not a key the desktop can bind, or one that types "
                        "text without Ctrl, Alt or Meta");
        return mState;
    }
    mState = State::Pending;
    Logging::LogInf(kFunction, "hotkey ", Text(sequence), " asked of the desktop's portal as ",
                    *TriggerOf(sequence));
    if (!mSession.isEmpty())
        Bind();
    else if (!mSessionAsked && !mClosing)
        CreateSession();
    // else: the session's answer binds the combination asked for last, or the answer to the
    // Close asks for the session.
    return mState;
}

QString PortalHotkey::NextToken()
{
    return QStringLiteral("pellavo%1").arg(++mTokenCount);
}

void PortalHotkey::Ask(const QString& method, QVariantList arguments, QVariantMap options,
                       Answer answer)
{
    const QString token = NextToken();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // The Request object's path as the portal makes it: the caller's unique name without its
    // colon, dots as underscores, then the token.
    const QString sender = mBus.baseService().mid(1).replace(u'.', u'_');
    auto* response = new PortalResponse(mBus, std::move(answer), this);
    response->Listen(kPortalPath + QStringLiteral("/request/") + sender + u'/' + token);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortal, kPortalPath, kGlobalShortcuts, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(mBus.asyncCall(call), this);
    const QPointer<PortalResponse> waiting(response);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [waiting, watcher, method] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (!waiting)
            return;
        if (reply.isError()) {
            Logging::LogErr("PortalHotkey::Ask", method, " failed: ", reply.error().name(), " ",
                            reply.error().message());
            waiting->Response(2, {});
            return;
        }
        // An older portal may choose another path; its answer comes there.
        waiting->Listen(reply.value().path());
    });
}

QVariant PortalHotkey::Shortcuts() const
{
    QVariantMap properties;
    properties.insert(QStringLiteral("description"), QStringLiteral("Show or hide the panel"));
    properties.insert(QStringLiteral("preferred_trigger"),
                      TriggerOf(mSequence).value_or(QString()));
    return QVariant::fromValue(PortalShortcutList{{QString::fromLatin1(kShortcutId), properties}});
}

void PortalHotkey::CreateSession()
{
    mSessionAsked = true;
    mSessionSequence = mSequence;
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), QString::fromLatin1(kSessionToken));
    // Plasma 5.27 binds what the session is created with; later portals leave it out.
    options.insert(QStringLiteral("shortcuts"), Shortcuts());
    Ask(QStringLiteral("CreateSession"), {}, options,
        [this](uint response, const QVariantMap& results) { OnSessionAnswer(response, results); });
}

void PortalHotkey::OnSessionAnswer(uint response, const QVariantMap& results)
{
    constexpr const char* kFunction = "PortalHotkey::OnSessionAnswer";
    mSessionAsked = false;
    const QString session = PathText(results.value(QStringLiteral("session_handle")));
    if (response != 0 || session.isEmpty()) {
        Logging::LogErr(kFunction, "the desktop gave no session (", ResponseText(response), ")");
        Settle(State::Declined);
        return;
    }
    mSession = session;
    // Heard only while there is a session: the bus sends nothing here before.
    if (!mBus.connect(kPortal, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
                      SLOT(OnActivated(QDBusMessage))) ||
        !mBus.connect(kPortal, kPortalPath, kGlobalShortcuts, QStringLiteral("ShortcutsChanged"),
                      this, SLOT(OnShortcutsChanged(QDBusMessage))))
        Logging::LogErr(kFunction,
                        "the portal's signals cannot be heard: ", mBus.lastError().message());
    // No combination was left to ask for while the session was made: none is bound.
    if (mState != State::Pending) {
        CloseSession();
        return;
    }
    // Bound to a key with the session (Plasma 5.27), and the combination is still the one it
    // was made with: asking again would only open the desktop's shortcut settings.
    if (mSequence == mSessionSequence &&
        TakeBinding(results.value(QStringLiteral("shortcuts")), kFunction, true))
        return;
    Bind();
}

void PortalHotkey::Bind()
{
    const int bind = mBindCount;
    Ask(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(mSession)), Shortcuts(), QString()}, {},
        [this, bind](uint response, const QVariantMap& results) {
            // Only the answer to the latest Grab counts.
            if (bind == mBindCount)
                OnBindAnswer(response, results);
        });
}

void PortalHotkey::OnBindAnswer(uint response, const QVariantMap& results)
{
    constexpr const char* kFunction = "PortalHotkey::OnBindAnswer";
    if (response != 0) {
        Logging::LogErr(kFunction, "hotkey ", Text(mSequence), " declined by the desktop (",
                        ResponseText(response), ")");
        Settle(State::Declined);
        return;
    }
    if (TakeBinding(results.value(QStringLiteral("shortcuts")), kFunction, false))
        return;
    Logging::LogErr(kFunction, "hotkey ", Text(mSequence),
                    " declined by the desktop (the shortcut is not among those it bound)");
    Settle(State::Declined);
}

bool PortalHotkey::TakeBinding(const QVariant& shortcuts, const char* function,
                               bool onlyWithTrigger)
{
    for (const PortalShortcut& shortcut : PortalShortcutsOf(shortcuts)) {
        if (shortcut.id != QLatin1String(kShortcutId))
            continue;
        const QString trigger =
            shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        if (trigger.isEmpty() && onlyWithTrigger)
            return false;
        mTriggerDescription = trigger;
        if (mTriggerDescription.isEmpty())
            Logging::LogInf(function, "hotkey ", Text(mSequence),
                            " bound by the desktop's portal (no trigger described)");
        else if (DescribesAnother(mTriggerDescription, mSequence))
            // The desktop keeps the trigger its user chose for this session's token.
            Logging::LogInf(function, "hotkey ", Text(mSequence),
                            " asked of the desktop's portal, which binds ", mTriggerDescription,
                            " instead (the desktop's shortcut settings change it)");
        else
            Logging::LogInf(function, "hotkey ", Text(mSequence),
                            " bound by the desktop's portal (", mTriggerDescription, ")");
        Settle(State::Active);
        return true;
    }
    return false;
}

void PortalHotkey::OnActivated(const QDBusMessage& signal)
{
    // (session_handle o, shortcut_id s, timestamp t, options a{sv}); the portal speaks to every
    // session on the bus this way, and only ours counts.
    const QVariantList arguments = signal.arguments();
    if (arguments.size() < 2 || mState != State::Active ||
        arguments[0].value<QDBusObjectPath>().path() != mSession ||
        arguments[1].toString() != QLatin1String(kShortcutId))
        return;
    emit Activated();
}

void PortalHotkey::OnShortcutsChanged(const QDBusMessage& signal)
{
    const QVariantList arguments = signal.arguments();
    if (arguments.size() < 2 || mState != State::Active ||
        arguments[0].value<QDBusObjectPath>().path() != mSession)
        return;
    for (const PortalShortcut& shortcut : PortalShortcutsOf(arguments[1])) {
        if (shortcut.id != QLatin1String(kShortcutId))
            continue;
        const QString trigger =
            shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        if (trigger == mTriggerDescription)
            return;
        mTriggerDescription = trigger;
        Logging::LogInf("PortalHotkey::OnShortcutsChanged", "the desktop now binds hotkey ",
                        Text(mSequence), " as ",
                        trigger.isEmpty() ? QStringLiteral("no trigger") : trigger);
        emit StateChanged();
        return;
    }
}

void PortalHotkey::Settle(State state)
{
    mState = state;
    emit StateChanged();
}

void PortalHotkey::CloseSession()
{
    if (mSession.isEmpty())
        return;
    mBus.disconnect(kPortal, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"), this,
                    SLOT(OnActivated(QDBusMessage)));
    mBus.disconnect(kPortal, kPortalPath, kGlobalShortcuts, QStringLiteral("ShortcutsChanged"),
                    this, SLOT(OnShortcutsChanged(QDBusMessage)));
    // The next session has the same token, and Plasma 5.27 lets the old session's binding go
    // only after it has answered the Close: one made at once would find no trigger bound.
    mClosing = true;
    auto* watcher =
        new QDBusPendingCallWatcher(mBus.asyncCall(QDBusMessage::createMethodCall(
                                        kPortal, mSession, kSession, QStringLiteral("Close"))),
                                    this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        QTimer::singleShot(kSessionReuseDelayMs, this, [this] {
            mClosing = false;
            if (mState == State::Pending && mSession.isEmpty() && !mSessionAsked)
                CreateSession();
        });
    });
    mSession.clear();
    mTriggerDescription.clear();
}

} // namespace Pellavo::Platform

#include "PortalHotkey.moc"
