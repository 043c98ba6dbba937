#pragma once

// The global hotkey on X11: a passive key grab on the root window through the application's
// xcb connection, in all four Caps Lock / Num Lock variants. A grab another client already
// holds fails with BadAccess, which each checked request reports. Without an X connection
// (another Qt platform) every Grab answers NotAvailable.

#include "platform/x11/HotkeyKeys.h"
#include "platform/x11/IGlobalHotkey.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace Pellavo::Platform {

class GlobalHotkey final : public IGlobalHotkey, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    /** On the running application's X connection, or none on another Qt platform. */
    static std::unique_ptr<GlobalHotkey> Create();

    /** Works on this connection (null: not available), which must outlive this object; the
        key presses come through the application's native event filters. */
    explicit GlobalHotkey(xcb_connection_t* connection, QObject* parent = nullptr);
    /** Releases the grab. */
    ~GlobalHotkey() override;

    State Grab(const QKeySequence& sequence) override;
    QKeySequence Sequence() const override { return mSequence; }
    State GetState() const override { return mState; }
    bool ReachesOnlyXWindows() const override { return mInWaylandSession; }
    /** The program runs through XWayland: the grab sees keys sent to X windows only. */
    void SetInWaylandSession(bool inWaylandSession) { mInWaylandSession = inWaylandSession; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    /** Grabs every keycode of the combination in its lock variants; on a failure releases
        what it took and sets the reason for the log. */
    State Take(const QKeySequence& sequence, QString& reason);
    void Release();

    xcb_connection_t* mConnection;
    std::uint32_t mRoot = 0;
    QKeySequence mSequence;
    State mState = State::Off;
    ModifierMasks mMasks;
    std::uint16_t mMask = 0;
    std::vector<std::uint8_t> mKeycodes;
    bool mIsHeldDown = false;
    std::uint32_t mLastReleaseTime = 0;
    bool mInWaylandSession = false;
};

} // namespace Pellavo::Platform
