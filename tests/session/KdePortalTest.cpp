// The portal's hotkey against Plasma's real GlobalShortcuts portal (xdg-desktop-portal with
// xdg-desktop-portal-kde), inside a headless KWin session that run-under-compositor.sh kwin
// starts; KWin holds the bindings (org.kde.kglobalaccel) and triggers them as a pressed key
// does. Each hotkey has a bus connection of its own, as a program start has.

#include "platform/session/PortalHotkey.h"
#include "tests/support/KdePortal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PeerCheck.h"
#include "tests/support/QtTestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace Pellavo::Platform {
namespace {

using Testing::KdePortal;
using Testing::LogCapture;
using State = IGlobalHotkey::State;

const QKeySequence kDefault(Qt::CTRL | Qt::ALT | Qt::Key_Space);
const QString kComponent = QString::fromLatin1(PortalHotkey::kSessionToken);
const QString kShortcut = QString::fromLatin1(PortalHotkey::kShortcutId);

QString PortalLogPath()
{
    return QDir::home().filePath(QStringLiteral("portals.log"));
}

QByteArray PortalLog()
{
    QFile log(PortalLogPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

/** A hotkey on a bus connection of its own, gone with this object, as a program start. */
class Start
{
public:
    explicit Start(const QString& name)
        : mName(name), mHotkey(std::make_unique<PortalHotkey>(
                           QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)))
    {}
    ~Start()
    {
        mHotkey.reset();
        QDBusConnection::disconnectFromBus(mName);
    }

    PortalHotkey& Hotkey() { return *mHotkey; }

    /** Grabs and waits for the desktop's answer. */
    State Grab(const QKeySequence& sequence)
    {
        QSignalSpy changed(mHotkey.get(), &IGlobalHotkey::StateChanged);
        if (mHotkey->Grab(sequence) == State::Pending)
            changed.wait(10000);
        return mHotkey->GetState();
    }

    /** Whether the desktop's trigger reaches this hotkey (once). */
    bool Triggered()
    {
        QSignalSpy activated(mHotkey.get(), &IGlobalHotkey::Activated);
        if (!KdePortal::Invoke(kComponent, kShortcut))
            return false;
        if (activated.isEmpty())
            activated.wait(5000);
        return activated.size() == 1 && !activated.wait(300);
    }

private:
    QString mName;
    std::unique_ptr<PortalHotkey> mHotkey;
};

class KdePortalTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (KdePortal::Missing().isEmpty())
            sPortal = std::make_unique<KdePortal>(PortalLogPath());
    }
    static void TearDownTestSuite() { sPortal.reset(); }

    void SetUp() override
    {
        if (!KdePortal::Missing().isEmpty())
            PELLAVO_PEER_MISSING(KdePortal::Missing().toStdString());
        ASSERT_TRUE(sPortal->IsReady()) << sPortal->Failure().toStdString();
        // Every case starts from the desktop's binding the program's first start makes.
        if (!KdePortal::Bound(kComponent, kShortcut).isEmpty()) {
            ASSERT_TRUE(KdePortal::Rebind(kComponent, kShortcut, kDefault));
        }
    }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("portals' output, last part:\n%s\n", PortalLog().right(3000).constData());
    }

    static std::unique_ptr<KdePortal> sPortal;
};

std::unique_ptr<KdePortal> KdePortalTest::sPortal;

// Plasma 5.27 binds the shortcut given with the session and names it in its answer: nothing
// more is asked, as its BindShortcuts would open its shortcut settings.
TEST_F(KdePortalTest, TheSessionBindsTheCombinationAndTheDesktopsTriggerReachesTheProgram)
{
    const qsizetype portalLogBefore = PortalLog().size();
    LogCapture log;
    Start start(QStringLiteral("first"));
    ASSERT_EQ(start.Grab(kDefault), State::Active) << log.Text();
    EXPECT_EQ(start.Hotkey().BoundTrigger(), "Ctrl+Alt+Space");
    EXPECT_EQ(log.CountLines("INF, PortalHotkey::OnSessionAnswer() # hotkey Ctrl+Alt+Space bound "
                             "by the desktop's portal (Ctrl+Alt+Space)"),
              1)
        << log.Text();
    EXPECT_EQ(KdePortal::Bound(kComponent, kShortcut), kDefault);
    EXPECT_TRUE(start.Triggered());
    const QByteArray portalLog = PortalLog().mid(portalLogBefore);
    EXPECT_FALSE(portalLog.contains("Wrong global shortcuts type")) << portalLog.constData();
    EXPECT_FALSE(portalLog.contains("BindShortcuts called")) << portalLog.constData();
    EXPECT_TRUE(portalLog.contains("/session/") && portalLog.contains("/pellavo\""))
        << "the session's token is not the program's own";
}

// The desktop keeps its binding per session token: a later start finds it, also when it asks
// for another combination; one changed while running is asked of the desktop again, which
// keeps its own (its shortcut settings change it).
TEST_F(KdePortalTest, ALaterStartKeepsTheBindingAndAChangedCombinationIsAskedAgain)
{
    {
        Start first(QStringLiteral("first"));
        ASSERT_EQ(first.Grab(kDefault), State::Active);
    }
    LogCapture log;
    Start second(QStringLiteral("second"));
    const QKeySequence other(Qt::CTRL | Qt::ALT | Qt::Key_K);
    ASSERT_EQ(second.Grab(other), State::Active) << log.Text();
    EXPECT_EQ(second.Hotkey().BoundTrigger(), "Ctrl+Alt+Space");
    EXPECT_EQ(log.CountLines("INF, PortalHotkey::OnSessionAnswer() # hotkey Ctrl+Alt+K asked of "
                             "the desktop's portal, which binds Ctrl+Alt+Space instead"),
              1)
        << log.Text();
    EXPECT_TRUE(second.Triggered());

    ASSERT_EQ(second.Grab(QKeySequence(Qt::META | Qt::Key_F2)), State::Active) << log.Text();
    EXPECT_TRUE(PortalLog().contains("\"preferred_trigger\", QVariant(QString, \"LOGO+F2\")"))
        << "the changed combination was not asked of the desktop";
    EXPECT_EQ(log.CountLines("INF, PortalHotkey::OnBindAnswer() # hotkey Meta+F2 asked of the "
                             "desktop's portal, which binds Ctrl+Alt+Space instead"),
              1)
        << log.Text();
    EXPECT_TRUE(second.Triggered());
}

// Its user gives the shortcut another key in the desktop's settings: the program hears which.
TEST_F(KdePortalTest, AKeyChosenInTheDesktopsSettingsIsHeard)
{
    LogCapture log;
    Start start(QStringLiteral("first"));
    ASSERT_EQ(start.Grab(kDefault), State::Active);
    QSignalSpy changed(&start.Hotkey(), &IGlobalHotkey::StateChanged);
    ASSERT_TRUE(
        KdePortal::Rebind(kComponent, kShortcut, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J)));
    EXPECT_TRUE(changed.wait(5000));
    EXPECT_EQ(start.Hotkey().BoundTrigger(), "Ctrl+Alt+J");
    EXPECT_EQ(start.Hotkey().GetState(), State::Active);
    EXPECT_EQ(log.CountLines("INF, PortalHotkey::OnShortcutsChanged() # the desktop now binds "
                             "hotkey Ctrl+Alt+Space as Ctrl+Alt+J"),
              1)
        << log.Text();
    EXPECT_TRUE(start.Triggered());
}

// The session closes when the combination is cleared; a new one, with the same token, binds
// again once the desktop has let the old one go.
TEST_F(KdePortalTest, ClearedAndChosenAgainTheHotkeyIsBoundAgain)
{
    Start start(QStringLiteral("first"));
    ASSERT_EQ(start.Grab(kDefault), State::Active);
    // Chosen again at once, while the desktop still lets the old session go.
    EXPECT_EQ(start.Hotkey().Grab(QKeySequence()), State::Off);
    ASSERT_EQ(start.Grab(kDefault), State::Active);
    EXPECT_EQ(start.Hotkey().BoundTrigger(), "Ctrl+Alt+Space");
    EXPECT_TRUE(start.Triggered());
    EXPECT_EQ(start.Hotkey().Grab(QKeySequence()), State::Off);
    EXPECT_FALSE(start.Triggered());
}

} // namespace
} // namespace Pellavo::Platform

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunQtTests<QCoreApplication>(argc, argv);
}
