// The global hotkey's key grab on a real X server (run by run-under-x.sh): presses sent with
// xdotool reach it under every lock state, a combination another client holds is reported as
// held, and whatever it releases another client can take.

#include "platform/x11/GlobalHotkey.h"
#include "tests/e2e/support/Tools.h"
#include "tests/e2e/support/XTestRun.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PeerCheck.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Pellavo::Platform::GlobalHotkey;
using State = Pellavo::Platform::IGlobalHotkey::State;
using namespace Pellavo::Testing;

constexpr std::uint16_t kLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Long enough for a press to come back from the server as an event.
constexpr int kEventMs = 3000;
constexpr int kQuietMs = 400;

/** Another program on its own connection to the same server. */
class OtherClient
{
public:
    OtherClient() : mConnection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(mConnection) == 0)
            mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(mConnection); }

    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Connected() const { return mRoot != 0; }

    /** Grabs the key of the keysym with exactly these modifier bits; answers whether the
        server granted it. */
    bool Grab(xcb_keysym_t keysym, std::uint16_t modifiers)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(mConnection);
        xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t keycode = keycodes ? keycodes[0] : 0;
        std::free(keycodes);
        xcb_key_symbols_free(symbols);
        if (keycode == 0)
            return false;
        xcb_generic_error_t* error = xcb_request_check(
            mConnection, xcb_grab_key_checked(mConnection, 0, mRoot, modifiers, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* mConnection;
    xcb_window_t mRoot = 0;
};

class GlobalHotkeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto missing = MissingXFixture({"xdotool"}))
            PELLAVO_PEER_MISSING(*missing);
        mHotkey = GlobalHotkey::Create();
    }

    /** Presses the keys and answers how many activations followed. */
    int Activations(const char* keys)
    {
        QSignalSpy spy(mHotkey.get(), &GlobalHotkey::Activated);
        if (!Xdo({"key", QString::fromLatin1(keys)}))
            return -1;
        static_cast<void>(QTest::qWaitFor([&spy] { return spy.count() > 0; }, kEventMs));
        QTest::qWait(kQuietMs);
        return static_cast<int>(spy.count());
    }

    std::unique_ptr<GlobalHotkey> mHotkey;
};

const QKeySequence kDefault(Qt::CTRL | Qt::ALT | Qt::Key_Space);

TEST_F(GlobalHotkeyTest, APressActivatesOnceWhateverLocksAreOn)
{
    ASSERT_EQ(mHotkey->Grab(kDefault), State::Active);
    const struct
    {
        const char* name;
        QStringList locks;
    } cases[] = {
        {"no lock", {}},
        {"Caps Lock", {"Caps_Lock"}},
        {"Num Lock", {"Num_Lock"}},
        {"both", {"Caps_Lock", "Num_Lock"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& lock : c.locks)
            ASSERT_TRUE(Xdo({"key", lock}));
        EXPECT_EQ(Activations("ctrl+alt+space"), 1);
        EXPECT_EQ(Activations("ctrl+space"), 0) << "another combination of the same key";
        // The locks toggle: pressed again, they are off for the next case.
        for (const QString& lock : c.locks)
            ASSERT_TRUE(Xdo({"key", lock}));
    }
}

TEST_F(GlobalHotkeyTest, HoldingTheKeysDownActivatesOnce)
{
    ASSERT_EQ(mHotkey->Grab(kDefault), State::Active);
    QSignalSpy spy(mHotkey.get(), &GlobalHotkey::Activated);
    ASSERT_TRUE(Xdo({"keydown", "ctrl+alt+space"}));
    // Past the server's auto-repeat delay.
    QTest::qWait(1200);
    ASSERT_TRUE(Xdo({"keyup", "ctrl+alt+space"}));
    QTest::qWait(kQuietMs);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Activations("ctrl+alt+space"), 1) << "the next press counts again";
}

TEST_F(GlobalHotkeyTest, ACombinationAnotherProgramHoldsIsReportedAndLeftToIt)
{
    OtherClient holder;
    ASSERT_TRUE(holder.Connected());
    ASSERT_TRUE(holder.Grab(XK_space, kCtrlAlt));

    LogCapture log;
    EXPECT_EQ(mHotkey->Grab(kDefault), State::HeldByOther);
    EXPECT_NE(log.Text().find(", ERR, GlobalHotkey::Grab() # hotkey Ctrl+Alt+Space not taken: "
                              "held by another program"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(mHotkey->GetState(), State::HeldByOther);
    EXPECT_EQ(mHotkey->Sequence(), kDefault);
    EXPECT_EQ(Activations("ctrl+alt+space"), 0);

    // The lock variants the failed grab did take were given back: another client gets them.
    OtherClient next;
    ASSERT_TRUE(next.Connected());
    for (const std::uint16_t lock :
         {kLock, std::uint16_t(XCB_MOD_MASK_2), std::uint16_t(kLock | XCB_MOD_MASK_2)})
        EXPECT_TRUE(next.Grab(XK_space, kCtrlAlt | lock)) << lock;
}

TEST_F(GlobalHotkeyTest, ANewCombinationReleasesTheOldOne)
{
    ASSERT_EQ(mHotkey->Grab(kDefault), State::Active);
    // (Not Ctrl+Alt+F1 to F12: the server's keymap switches consoles with them.)
    ASSERT_EQ(mHotkey->Grab(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)), State::Active);
    EXPECT_EQ(Activations("ctrl+alt+p"), 1);
    EXPECT_EQ(Activations("ctrl+alt+space"), 0);
    {
        OtherClient other;
        EXPECT_TRUE(other.Grab(XK_space, kCtrlAlt)) << "the old combination is free again";
    }

    EXPECT_EQ(mHotkey->Grab(QKeySequence()), State::Off);
    EXPECT_EQ(Activations("ctrl+alt+p"), 0);
    OtherClient other;
    EXPECT_TRUE(other.Grab(XK_p, kCtrlAlt)) << "no hotkey holds nothing";
}

TEST_F(GlobalHotkeyTest, UnusableAndUnavailableCombinationsSaySo)
{
    EXPECT_EQ(mHotkey->Grab(QKeySequence(Qt::Key_A)), State::Unusable);
    EXPECT_EQ(Activations("a"), 0);
    GlobalHotkey withoutX(nullptr);
    EXPECT_EQ(withoutX.Grab(kDefault), State::NotAvailable);
    EXPECT_EQ(withoutX.Grab(QKeySequence()), State::Off);
}

} // namespace

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunXTests<QGuiApplication>(argc, argv);
}
