// The global hotkey as an X key grab on the root window.

#include "platform/x11/GlobalHotkey.h"
#include "platform/x11/XcbRoot.h"

#include "toolkit/logging/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace Pellavo::Platform {

namespace {

namespace Logging = Corvex::Common::Logging;

constexpr std::uint8_t kBadAccess = 10;
constexpr int kFirstModN = 3; // the rows Mod1 to Mod5 of the modifier map

struct FreeDeleter
{
    void operator()(void* p) const noexcept { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct KeySymbolsDeleter
{
    void operator()(xcb_key_symbols_t* symbols) const noexcept { xcb_key_symbols_free(symbols); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

/** Which of Mod1 to Mod5 hold Alt, Super and Num Lock; the usual ones where the map has none. */
ModifierMasks ReadModifierMasks(xcb_connection_t* connection, xcb_key_symbols_t* symbols)
{
    ModifierMasks masks;
    const Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return masks;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    bool alt = false;
    bool super = false;
    bool numLock = false;
    for (int row = kFirstModN; row < 8; ++row) {
        const auto bit = static_cast<std::uint16_t>(1U << row);
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[row * perModifier + i];
            if (keycode == 0)
                continue;
            const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, keycode, 0);
            if (!alt && (keysym == XK_Alt_L || keysym == XK_Alt_R)) {
                masks.alt = bit;
                alt = true;
            } else if (!super && (keysym == XK_Super_L || keysym == XK_Super_R)) {
                masks.super = bit;
                super = true;
            } else if (!numLock && keysym == XK_Num_Lock) {
                masks.numLock = bit;
                numLock = true;
            }
        }
    }
    return masks;
}

QString Text(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace

std::unique_ptr<GlobalHotkey> GlobalHotkey::Create()
{
    // A plain QCoreApplication (a command-line client, a test) has no display to ask.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return std::make_unique<GlobalHotkey>(x11 ? x11->connection() : nullptr);
}

GlobalHotkey::GlobalHotkey(xcb_connection_t* connection, QObject* parent)
    : IGlobalHotkey(parent), mConnection(connection)
{
    if (mConnection == nullptr)
        return;
    mRoot = DefaultRootWindow(mConnection);
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotkey::~GlobalHotkey()
{
    Release();
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

IGlobalHotkey::State GlobalHotkey::Grab(const QKeySequence& sequence)
{
    Release();
    mSequence = sequence;
    QString reason;
    mState = Take(sequence, reason);
    switch (mState) {
    case State::Off:
        Logging::LogInf("GlobalHotkey::Grab", "no hotkey");
        break;
    case State::Active:
        Logging::LogInf("GlobalHotkey::Grab", "hotkey ", Text(sequence));
        break;
    case State::NotAvailable:
        // What the platform lacks is no fault of the run.
        Logging::LogInf("GlobalHotkey::Grab", "hotkey ", Text(sequence), " not taken: ", reason);
        break;
    case State::HeldByOther:
    case State::Unusable:
    case State::Pending:
    case State::Declined:
        Logging::LogErr("GlobalHotkey::Grab", "hotkey ", Text(sequence), " not taken: ", reason);
        break;
    }
    return mState;
}

IGlobalHotkey::State GlobalHotkey::Take(const QKeySequence& sequence, QString& reason)
{
    if (sequence.isEmpty())
        return State::Off;
    if (mConnection == nullptr || mRoot == 0) {
        reason = QStringLiteral("no X11 connection (Qt platform %1)")
                     .arg(QGuiApplication::platformName());
        return State::NotAvailable;
    }
    const std::optional<HotkeyChord> chord = HotkeyKeys::ChordOf(sequence);
    if (!chord) {
        reason = QStringLiteral("not a key X can grab, or one that types text without Ctrl, Alt "
                                "or Meta");
        return State::Unusable;
    }
    const KeySymbols symbols(xcb_key_symbols_alloc(mConnection));
    if (!symbols) {
        reason = QStringLiteral("the keyboard mapping could not be read");
        return State::NotAvailable;
    }
    mMasks = ReadModifierMasks(mConnection, symbols.get());
    if (const Reply<xcb_keycode_t> keycodes(
            xcb_key_symbols_get_keycode(symbols.get(), chord->keysym));
        keycodes) {
        for (const xcb_keycode_t* k = keycodes.get(); *k != XCB_NO_SYMBOL; ++k) {
            if (std::find(mKeycodes.begin(), mKeycodes.end(), *k) == mKeycodes.end())
                mKeycodes.push_back(*k);
        }
    }
    if (mKeycodes.empty()) {
        reason =
            QStringLiteral("no key of this keyboard has keysym 0x%1").arg(chord->keysym, 0, 16);
        return State::Unusable;
    }
    mMask = HotkeyKeys::MaskOf(chord->modifiers, mMasks);

    // All requests first, then the checks: one round trip for the lot.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint8_t keycode : mKeycodes) {
        for (const std::uint16_t variant : HotkeyKeys::LockVariants(mMask, mMasks))
            cookies.push_back(xcb_grab_key_checked(mConnection, 0, mRoot, variant, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool held = false;
    int otherError = 0;
    for (const xcb_void_cookie_t cookie : cookies) {
        const Reply<xcb_generic_error_t> error(xcb_request_check(mConnection, cookie));
        if (!error)
            continue;
        if (error->error_code == kBadAccess)
            held = true;
        else
            otherError = error->error_code;
    }
    if (!held && otherError == 0)
        return State::Active;
    // Ungrabbing touches only this client's grabs: the other program keeps its own.
    Release();
    if (held) {
        reason = QStringLiteral("held by another program (BadAccess)");
        return State::HeldByOther;
    }
    reason = QStringLiteral("the X server refused the grab (error %1)").arg(otherError);
    return State::Unusable;
}

void GlobalHotkey::Release()
{
    if (mConnection != nullptr && !mKeycodes.empty()) {
        for (const std::uint8_t keycode : mKeycodes) {
            for (const std::uint16_t variant : HotkeyKeys::LockVariants(mMask, mMasks))
                xcb_ungrab_key(mConnection, keycode, mRoot, variant);
        }
        xcb_flush(mConnection);
    }
    mKeycodes.clear();
    mIsHeldDown = false;
}

bool GlobalHotkey::nativeEventFilter(const QByteArray& eventType, void* message,
                                     qintptr* /*result*/)
{
    if (mKeycodes.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release have the same layout.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != mRoot ||
        std::find(mKeycodes.begin(), mKeycodes.end(), key->detail) == mKeycodes.end())
        return false;
    if (type == XCB_KEY_RELEASE) {
        mIsHeldDown = false;
        mLastReleaseTime = key->time;
        return true;
    }
    if (HotkeyKeys::GrabbedBits(key->state, mMasks) != mMask)
        return false;
    // A key held down repeats as a release and a press of the same server time (a grab gets
    // no detectable auto-repeat); only a press after a real release counts.
    const bool repeat = mIsHeldDown || (mLastReleaseTime != 0 && key->time == mLastReleaseTime);
    mIsHeldDown = true;
    if (!repeat)
        emit Activated();
    return true;
}

} // namespace Pellavo::Platform
