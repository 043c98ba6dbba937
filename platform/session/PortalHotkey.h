#pragma once

// The global hotkey through the desktop's GlobalShortcuts portal (org.freedesktop.portal.Desktop
// on the session bus), for Wayland sessions, where no program may grab keys: one session, one
// shortcut "toggle-panel" bound with the chosen combination as its preferred trigger. The
// desktop may ask its user first and may bind another trigger; every answer comes later as a
// Response signal, so Grab answers Pending and StateChanged follows. Presses come as
// Activated signals of the portal, and the desktop's later changes of the trigger as
// ShortcutsChanged; nothing is polled.
//
// The session's token is the same at every start: Plasma keeps a binding per token, so that
// the trigger its user chose survives a restart. Plasma 5.27 binds the shortcuts given with
// CreateSession and answers with them; its BindShortcuts binds nothing and opens its shortcut
// settings instead, so it is asked only where the session's answer did not bind ours, and
// when the combination changes.

#include "platform/x11/IGlobalHotkey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace Pellavo::Platform {

class PortalHotkey final : public IGlobalHotkey
{
    Q_OBJECT

public:
    /** The id of the one shortcut the program binds. */
    static constexpr const char* kShortcutId = "toggle-panel";
    /** The token of the program's session, the same at every start. */
    static constexpr const char* kSessionToken = "pellavo";

    /** Whether the bus has a portal that offers GlobalShortcuts (its version property
        answers within timeoutMs). */
    static bool IsOffered(const QDBusConnection& bus, int timeoutMs);

    /** The combination in the portal's text form ("CTRL+ALT+space"); nothing for one that
        cannot be a hotkey. */
    static std::optional<QString> TriggerOf(const QKeySequence& sequence);

    /** Nothing is asked of the portal before the first Grab. */
    explicit PortalHotkey(QDBusConnection bus, QObject* parent = nullptr);
    /** Closes the session, which unbinds the shortcut. */
    ~PortalHotkey() override;

    State Grab(const QKeySequence& sequence) override;
    QKeySequence Sequence() const override { return mSequence; }
    State GetState() const override { return mState; }
    /** How the desktop describes the trigger it bound, once Active. */
    QString BoundTrigger() const override { return mTriggerDescription; }

private slots:
    /** The portal's Activated signal (session_handle o, shortcut_id s, timestamp t,
        options a{sv}), read whole. */
    void OnActivated(const QDBusMessage& signal);
    /** The portal's ShortcutsChanged signal (session_handle o, shortcuts a(sa{sv})): the
        desktop's user gave the shortcut another trigger. */
    void OnShortcutsChanged(const QDBusMessage& signal);

private:
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    /** Calls a portal method that answers through a Request object; answer runs once on its
        Response. The Response is listened for before the call, on the path the token
        gives, as the portal may answer before the call returns. */
    void Ask(const QString& method, QVariantList arguments, QVariantMap options, Answer answer);
    /** The one shortcut as the portal takes it, with the combination asked for. */
    QVariant Shortcuts() const;
    void CreateSession();
    void Bind();
    void OnSessionAnswer(uint response, const QVariantMap& results);
    void OnBindAnswer(uint response, const QVariantMap& results);
    /** Takes the trigger the desktop bound to the shortcut, as an answer lists it; false
        where the list has no such shortcut, or (onlyWithTrigger) one bound to no key. */
    bool TakeBinding(const QVariant& shortcuts, const char* function, bool onlyWithTrigger);
    void CloseSession();
    void Settle(State state);
    QString NextToken();

    QDBusConnection mBus;
    QKeySequence mSequence;
    State mState = State::Off;
    QString mSession;
    bool mSessionAsked = false;
    /** A Close not yet answered: a session with the same token waits for it. */
    bool mClosing = false;
    /** The combination given with the session asked for. */
    QKeySequence mSessionSequence;
    QString mTriggerDescription;
    int mTokenCount = 0;
    /** Counts the Grabs: an answer to an older one is dropped. */
    int mBindCount = 0;
};

} // namespace Pellavo::Platform
