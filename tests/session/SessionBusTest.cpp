// The program on a private session bus (on-private-bus.sh): the remote control's objects and
// name as callers meet them, the client without a running program, and the portal's hotkey
// against a stand-in that speaks the documented GlobalShortcuts interface (the real backend
// needs a whole Plasma session), with the choice between it and the X grab.

#include "platform/session/HotkeyChoice.h"
#include "platform/session/PortalHotkey.h"
#include "platform/session/RemoteClient.h"
#include "platform/session/RemoteControl.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtTestMain.h"
#include "tests/support/SavedEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace Pellavo::Platform {
namespace {

using Testing::LogCapture;
using State = IGlobalHotkey::State;

// The combination most portal tests grab; the trigger tests below show that the portal's text for
// it is "CTRL+ALT+space".
const QKeySequence kDefault(Qt::CTRL | Qt::ALT | Qt::Key_Space);

/** A connection of its own, as another process has. */
QDBusConnection OtherConnection(const QString& name)
{
    // A named connection is a peer of its own on the bus, with its own unique name. Names it
    // registers, and calls made from it, cross the bus as they would from another process. Each
    // test closes it again with disconnectFromBus under the same name, so the next test can reuse
    // that name.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

/** Calls without blocking this thread (the callee's objects live on it) and waits. */
QDBusMessage CallAndWait(QDBusConnection& bus, const QDBusMessage& call)
{
    // asyncCall returns at once. The spy's wait runs this thread's event loop, and that is what
    // lets a callee living on this thread answer; a blocking call would wait on itself.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // A reply that has already come in emits finished no more, so waiting on it would only use up
    // the whole 5000 ms.
    if (!watcher.isFinished())
        finished.wait(5000);
    return watcher.reply();
}

bool NameOwned(const QString& name)
{
    // isServiceRegistered asks the bus daemon. An invalid reply, as from a lost connection, counts
    // as not owned instead of reading a value that is not there.
    const QDBusReply<bool> owned =
        QDBusConnection::sessionBus().interface()->isServiceRegistered(name);
    return owned.isValid() && owned.value();
}

// ---- the remote control ------------------------------------------------------------------

// The login of the instance under test, as InstanceLock::LoginKey gives it for DISPLAY=:7.
const QString kLogin = QStringLiteral("display-7");

QString OwnerOf(const QString& name)
{
    // The owner is the unique name of the connection that holds the name, so it can be compared
    // with baseService(). A failed query, as for a name nobody holds, gives an empty string.
    const QDBusReply<QString> owner = QDBusConnection::sessionBus().interface()->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
}

// Plain keys map '-' to '_' ("display-10" becomes "display_10"). Keys whose plain form could not
// be a name element, or could meet another key's, are hashed behind a leading '_'. For example,
// "display-remote_0" would meet "display-remote-0", an element may not begin with a digit as "0"
// does, and '.' would split an element. The empty login gives the bare prefix.
TEST(RemoteNamesTest, EachLoginGetsAValidNameOfItsOwn)
{
    const struct
    {
        const char* login;
        const char* service;
    } cases[] = {
        {"display-0", "io.github.pellavo.Pellavo.display_0"},
        {"display-10", "io.github.pellavo.Pellavo.display_10"},
        {"session-c2", "io.github.pellavo.Pellavo.session_c2"},
        {"display-remote-0", "io.github.pellavo.Pellavo.display_remote_0"},
        // Keys a name element cannot hold as they are: their SHA-256 in hex.
        {"display-remote.example-0",
         "io.github.pellavo.Pellavo._"
         "e2788af1694bd8299915eff697a82e146884bc1f1b2d6ff6eb1540c074be4aef"},
        {"display-remote_0", "io.github.pellavo.Pellavo._"
                             "949c4b8d5b7d09bfd00b4c52d72b2ae2a2d5a1bf7d6e63ef7e2c6150e536c1ea"},
        {"display--0", "io.github.pellavo.Pellavo._"
                       "444c7f36f2fe2e756fadf84af8fd2464c6f6bec0e534ad0a36c113f7dc58be72"},
        {"0", "io.github.pellavo.Pellavo._"
              "5feceb66ffc86f38d952786c6d696c79c2dbc239dd4e91b46729d73a27fb57e9"},
        {"display-\xc3\xa9", "io.github.pellavo.Pellavo._"
                             "63f07137ec418feb289b66572fa2757d4024b137060d1f6f2f7ed587b69a33b0"},
        {"", "io.github.pellavo.Pellavo"},
    };
    // The bus alone decides whether a name is valid, so each expected name is registered through
    // this connection and released at once, leaving the next case a free bus.
    QDBusConnection owner = OtherConnection(QStringLiteral("owner"));
    for (const auto& c : cases) {
        const QString service = RemoteNames::ServiceOf(QString::fromUtf8(c.login));
        EXPECT_EQ(service.toStdString(), c.service) << c.login;
        // The bus itself is the judge of a valid name.
        EXPECT_TRUE(owner.registerService(service))
            << c.login << ": " << owner.lastError().message().toStdString();
        owner.unregisterService(service);
    }
    // Keys of the plain form too long for a name: hashed, and still apart.
    const QString longKey = QStringLiteral("display-") + QString(250, QLatin1Char('h'));
    const QString longName = RemoteNames::ServiceOf(longKey + QStringLiteral("-0"));
    EXPECT_TRUE(owner.registerService(longName)) << owner.lastError().message().toStdString();
    // Keys that differ only in their display number must still hash to different names, or two
    // displays would fight over one.
    EXPECT_NE(longName, RemoteNames::ServiceOf(longKey + QStringLiteral("-1")));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

// One method call on the remote object. request is the RemoteRequest the call must raise; when it
// is empty, the call must be answered with InvalidArgs and raise nothing.
struct CallCase
{
    const char* name;
    const char* interface;
    const char* method;
    QVariantList arguments;
    std::optional<RemoteRequest> request; // nothing: refused
};

// gtest prints a parameter through PrintTo, so failures name the case instead of dumping its
// bytes.
void PrintTo(const CallCase& c, std::ostream* out)
{
    *out << c.name;
}

class RemoteCallTest : public ::testing::TestWithParam<CallCase>
{
};

TEST_P(RemoteCallTest, EachCallBecomesItsRequestOrIsRefused)
{
    const CallCase& c = GetParam();
    LogCapture log;
    // The "instance" connection stands for the running program, and "caller" for another process.
    // The call therefore goes through the bus and carries the caller's unique name.
    RemoteControl control(OtherConnection(QStringLiteral("instance")), kLogin);
    ASSERT_EQ(control.Start(), RemoteControl::Outcome::Serving);
    QSignalSpy requested(&control, &RemoteControl::Requested);

    QDBusConnection caller = OtherConnection(QStringLiteral("caller"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(RemoteNames::ServiceOf(kLogin), RemoteNames::kObjectPath,
                                       QLatin1String(c.interface), QLatin1String(c.method));
    call.setArguments(c.arguments);
    // The control's objects live on this thread, so the call must not block it.
    const QDBusMessage answer = CallAndWait(caller, call);

    if (c.request) {
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        ASSERT_EQ(requested.size(), 1);
        EXPECT_EQ(requested[0][0].value<RemoteRequest>(), *c.request);
        // Each accepted call is logged exactly once, with the caller's unique name, so the log
        // shows who asked.
        EXPECT_EQ(log.CountLines(", INF, RemoteControl::Receive() # ",
                                 caller.baseService().toStdString()),
                  1)
            << log.Text();
    } else {
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
        // The refused case is answered with the bus's standard InvalidArgs error, and Requested
        // stays silent.
        EXPECT_EQ(answer.errorName().toStdString(), "org.freedesktop.DBus.Error.InvalidArgs");
        EXPECT_EQ(requested.size(), 0);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("instance"));
}

const QVariantMap kNoPlatformData;

// Activate and Open both raise Show; Open does so even when it is given a file. ActivateAction
// matches action names exactly, so "Show" in another case is refused just like the unknown "quit".
INSTANTIATE_TEST_SUITE_P(
    Calls, RemoteCallTest,
    ::testing::Values(
        CallCase{"Show", RemoteNames::kInterface, "Show", {}, RemoteRequest::Show},
        CallCase{"Hide", RemoteNames::kInterface, "Hide", {}, RemoteRequest::Hide},
        CallCase{"Toggle", RemoteNames::kInterface, "Toggle", {}, RemoteRequest::Toggle},
        CallCase{"Activate",
                 "org.freedesktop.Application",
                 "Activate",
                 {QVariant(kNoPlatformData)},
                 RemoteRequest::Show},
        CallCase{"Open",
                 "org.freedesktop.Application",
                 "Open",
                 {QStringList{"file:///tmp/x"}, QVariant(kNoPlatformData)},
                 RemoteRequest::Show},
        CallCase{"ActionShow",
                 "org.freedesktop.Application",
                 "ActivateAction",
                 {QStringLiteral("show"), QVariantList(), QVariant(kNoPlatformData)},
                 RemoteRequest::Show},
        CallCase{"ActionHide",
                 "org.freedesktop.Application",
                 "ActivateAction",
                 {QStringLiteral("hide"), QVariantList(), QVariant(kNoPlatformData)},
                 RemoteRequest::Hide},
        CallCase{"ActionToggle",
                 "org.freedesktop.Application",
                 "ActivateAction",
                 {QStringLiteral("toggle"), QVariantList(), QVariant(kNoPlatformData)},
                 RemoteRequest::Toggle},
        CallCase{"ActionUnknown",
                 "org.freedesktop.Application",
                 "ActivateAction",
                 {QStringLiteral("quit"), QVariantList(), QVariant(kNoPlatformData)},
                 std::nullopt},
        CallCase{"ActionOtherCase",
                 "org.freedesktop.Application",
                 "ActivateAction",
                 {QStringLiteral("Show"), QVariantList(), QVariant(kNoPlatformData)},
                 std::nullopt}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return info.param.name; });

TEST(RemoteControlTest, OnlyOneInstanceOwnsTheNameAndItIsGivenBackAtTheEnd)
{
    LogCapture log;
    // name is the name for this login, and id is the bare application id. The first instance to
    // start takes both.
    const QString name = RemoteNames::ServiceOf(kLogin);
    const QString id = QString::fromLatin1(RemoteNames::kService);
    {
        RemoteControl first(OtherConnection(QStringLiteral("first")), kLogin);
        ASSERT_EQ(first.Start(), RemoteControl::Outcome::Serving);
        EXPECT_TRUE(NameOwned(name));
        EXPECT_TRUE(NameOwned(id));
        RemoteControl second(OtherConnection(QStringLiteral("second")), kLogin);
        // A second instance of the same login gets NameTaken and logs it once, naming the
        // per-login name that the other process holds.
        EXPECT_EQ(second.Start(), RemoteControl::Outcome::NameTaken);
        EXPECT_EQ(log.CountLines("INF, RemoteControl::Start() # the name "
                                 "io.github.pellavo.Pellavo.display_7 belongs to another process"),
                  1)
            << log.Text();
    }
    // Both names are unowned once the instances leave the scope, which shows the control gives its
    // names back when it is destroyed.
    EXPECT_FALSE(NameOwned(name));
    EXPECT_FALSE(NameOwned(id));
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

// One user on two displays that share a session bus: each instance serves its own display,
// and the application's id goes to the first and then to the next.
TEST(RemoteControlTest, EachDisplayOnOneBusHasItsOwnInstance)
{
    LogCapture log;
    const QString id = QString::fromLatin1(RemoteNames::kService);
    QDBusConnection firstBus = OtherConnection(QStringLiteral("first"));
    QDBusConnection secondBus = OtherConnection(QStringLiteral("second"));
    // Held through a pointer so that the first instance can be destroyed partway through the test,
    // while the second lives on.
    auto first = std::make_unique<RemoteControl>(firstBus, QStringLiteral("display-1"));
    RemoteControl second(secondBus, QStringLiteral("display-2"));
    ASSERT_EQ(first->Start(), RemoteControl::Outcome::Serving);
    ASSERT_EQ(second.Start(), RemoteControl::Outcome::Serving);
    EXPECT_EQ(OwnerOf(first->Service()), firstBus.baseService());
    EXPECT_EQ(OwnerOf(second.Service()), secondBus.baseService());
    // Both start Serving, each with its own display name. Only the first holds the id, and the
    // second logs once that the id belongs to an instance of another login.
    EXPECT_EQ(OwnerOf(id), firstBus.baseService());
    EXPECT_EQ(log.CountLines("RemoteControl::AskForApplicationId() # the name "
                             "io.github.pellavo.Pellavo belongs to an instance of another login"),
              1)
        << log.Text();

    QSignalSpy firstRequested(first.get(), &RemoteControl::Requested);
    QSignalSpy secondRequested(&second, &RemoteControl::Requested);
    QDBusConnection caller = OtherConnection(QStringLiteral("caller"));
    const struct
    {
        const char* login;
        int first;
        int second;
    } calls[] = {{"display-2", 0, 1}, {"display-1", 1, 1}, {"display-2", 1, 2}};
    for (const auto& c : calls) {
        // The client is used only to name the service. The Toggle call is built by hand with
        // MethodOf so its answer can be checked.
        const RemoteClient client(caller, QString::fromLatin1(c.login));
        const QDBusMessage answer =
            CallAndWait(caller, QDBusMessage::createMethodCall(
                                    client.Service(), RemoteNames::kObjectPath,
                                    RemoteNames::kInterface, MethodOf(RemoteRequest::Toggle)));
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << c.login;
        EXPECT_EQ(firstRequested.size(), c.first) << c.login;
        EXPECT_EQ(secondRequested.size(), c.second) << c.login;
    }

    // The first ends: the next in the queue serves the id.
    first.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return OwnerOf(id) == secondBus.baseService(); }, 5000))
        << OwnerOf(id).toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

TEST(RemoteClientTest, WithoutAnInstanceTheCallFindsNoneAndTheWaitEndsWhenOneComes)
{
    // With no instance on the bus, Send reports NoInstance instead of an error, and a wait of 100
    // ms ends with false.
    const RemoteClient client(QDBusConnection::sessionBus(), kLogin);
    const RemoteClient::Result result = client.Send(RemoteRequest::Toggle);
    EXPECT_EQ(result.outcome, RemoteClient::Outcome::NoInstance) << result.error.toStdString();
    EXPECT_FALSE(client.WaitForInstance(100));

    // A start that holds the lock takes the name a moment later.
    RemoteControl late(OtherConnection(QStringLiteral("late")), kLogin);
    // The timer fires on this thread. WaitForInstance can therefore see the name appear only if it
    // lets this thread's events run while it waits.
    QTimer::singleShot(200, [&late] { late.Start(); });
    EXPECT_TRUE(client.WaitForInstance(5000));
    QDBusConnection::disconnectFromBus(QStringLiteral("late"));
}

TEST(RemoteWithoutBusTest, TheProgramGoesOnWithoutRemoteControlAndTheClientSaysSo)
{
    LogCapture log;
    // An address with a socket path that does not exist gives a connection that is not connected,
    // as when there is no session bus at all.
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/pellavo-bus"), QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());

    RemoteControl control(none, kLogin);
    // Start reports NoBus and logs once that there is no remote control; it does not fail the
    // program.
    EXPECT_EQ(control.Start(), RemoteControl::Outcome::NoBus);
    EXPECT_EQ(log.CountLines("INF, RemoteControl::Start() # no session bus", "no remote control"),
              1)
        << log.Text();
    // The client reports NoBus with a non-empty error text, and waiting on such a connection ends
    // with false.
    const RemoteClient::Result result = RemoteClient(none, kLogin).Send(RemoteRequest::Show);
    EXPECT_EQ(result.outcome, RemoteClient::Outcome::NoBus);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(RemoteClient(none, kLogin).WaitForInstance(100));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

// ---- the portal's hotkey -------------------------------------------------------------------

/** The stand-in portal, started with its behaviour, gone with this object. */
class StandInPortal
{
public:
    explicit StandInPortal(const QStringList& options)
    {
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(QStringLiteral(PELLAVO_PORTAL_STAND_IN), options);
        mReady = mProcess.waitForReadyRead(10000) &&
                 mProcess.readLine().trimmed() == QByteArrayLiteral("ready");
    }
    ~StandInPortal()
    {
        mProcess.terminate();
        mProcess.waitForFinished(5000);
    }

    bool IsReady() const { return mReady; }

    /** Calls the stand-in's control object; its answer's first value. */
    QVariant Control(const QString& method, const QVariantList& arguments = {})
    {
        // The control object sits at /control under the portal's own service name. value(0) gives
        // an invalid QVariant when the answer carries no arguments, such as an error.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
            QStringLiteral("io.github.pellavo.PortalStandIn"), method);
        call.setArguments(arguments);
        QDBusConnection bus = QDBusConnection::sessionBus();
        return CallAndWait(bus, call).arguments().value(0);
    }

private:
    QProcess mProcess;
    bool mReady = false;
};

/** Waits for the hotkey's state to leave Pending. */
State Settled(PortalHotkey& hotkey)
{
    // The spy is made before the state is read, so a change delivered during the wait is caught.
    // If the state is already settled, it is returned at once; otherwise the function waits for
    // one change, up to 5000 ms.
    QSignalSpy changed(&hotkey, &IGlobalHotkey::StateChanged);
    if (hotkey.GetState() == State::Pending)
        changed.wait(5000);
    return hotkey.GetState();
}

TEST(PortalHotkeyTest, BindsTheCombinationAndActivatedFollowsItsPressesOnly)
{
    LogCapture log;
    StandInPortal portal({});
    ASSERT_TRUE(portal.IsReady());
    // The portal is looked for with a 3000 ms limit.
    EXPECT_TRUE(PortalHotkey::IsOffered(QDBusConnection::sessionBus(), 3000));

    PortalHotkey hotkey(QDBusConnection::sessionBus());
    // Grab returns Pending at once. Active comes only with the portal's answer to the bind.
    EXPECT_EQ(hotkey.Grab(kDefault), State::Pending);
    ASSERT_EQ(Settled(hotkey), State::Active) << log.Text();
    EXPECT_EQ(portal.Control(QStringLiteral("Trigger")).toString(), "CTRL+ALT+space");
    EXPECT_EQ(hotkey.BoundTrigger(), "CTRL+ALT+space");
    EXPECT_EQ(log.CountLines("INF, PortalHotkey::OnBindAnswer() # hotkey Ctrl+Alt+Space bound "
                             "by the desktop's portal (CTRL+ALT+space)"),
              1)
        << log.Text();

    QSignalSpy activated(&hotkey, &IGlobalHotkey::Activated);
    // Only presses of the hotkey's own shortcut id raise Activated. A press of any other id,
    // checked next with a 300 ms window, must stay silent.
    portal.Control(QStringLiteral("Press"), {QStringLiteral("toggle-panel")});
    // The signal may come in while the control call is answered.
    EXPECT_TRUE(activated.size() == 1 || activated.wait(5000));
    EXPECT_EQ(activated.size(), 1);
    portal.Control(QStringLiteral("Press"), {QStringLiteral("another-shortcut")});
    EXPECT_FALSE(activated.wait(300));

    // The same combination again is kept as it is; another is bound anew.
    EXPECT_EQ(hotkey.Grab(kDefault), State::Active);
    EXPECT_EQ(hotkey.Grab(QKeySequence(Qt::META | Qt::Key_F2)), State::Pending);
    EXPECT_EQ(Settled(hotkey), State::Active);
    EXPECT_EQ(portal.Control(QStringLiteral("Trigger")).toString(), "LOGO+F2");

    // No combination: the session closes, which unbinds it.
    EXPECT_EQ(hotkey.Grab(QKeySequence()), State::Off);
    EXPECT_EQ(portal.Control(QStringLiteral("Closed")).toInt(), 1);
}

TEST(PortalHotkeyTest, NoCombinationLeftWhileTheSessionIsMadeClosesIt)
{
    StandInPortal portal({});
    ASSERT_TRUE(portal.IsReady());
    PortalHotkey hotkey(QDBusConnection::sessionBus());
    // Cleared while the session is still being created: Grab gives Off at once, although the
    // portal has not answered yet.
    EXPECT_EQ(hotkey.Grab(kDefault), State::Pending);
    EXPECT_EQ(hotkey.Grab(QKeySequence()), State::Off);

    // The session's answer comes, and the session goes: nothing stays bound.
    EXPECT_TRUE(QTest::qWaitFor(
        [&portal] { return portal.Control(QStringLiteral("Closed")).toInt() == 1; }, 5000));
    // An empty trigger shows no bind was ever sent for the late session, and the hotkey stays Off.
    EXPECT_EQ(portal.Control(QStringLiteral("Trigger")).toString(), "");
    EXPECT_EQ(hotkey.GetState(), State::Off);
}

struct RefusalCase
{
    const char* name;
    QStringList options;
    const char* logged;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortalRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(PortalRefusalTest, ARefusalLeavesTheHotkeyDeclinedAndLogged)
{
    const RefusalCase& c = GetParam();
    LogCapture log;
    StandInPortal portal(c.options);
    ASSERT_TRUE(portal.IsReady());
    PortalHotkey hotkey(QDBusConnection::sessionBus());
    QSignalSpy activated(&hotkey, &IGlobalHotkey::Activated);

    EXPECT_EQ(hotkey.Grab(kDefault), State::Pending);
    // Every refusal ends in Declined, not in Off or Pending, with one error logged that gives the
    // reason.
    EXPECT_EQ(Settled(hotkey), State::Declined);
    EXPECT_EQ(log.CountLines(", ERR, ", c.logged), 1) << log.Text();

    portal.Control(QStringLiteral("Press"), {QStringLiteral("toggle-panel")});
    // A press after the refusal must not raise Activated.
    EXPECT_FALSE(activated.wait(300));
}

// The response codes 1 and 2 are logged with their meaning. With --bind-nothing, the bind is
// answered but the shortcut is left out of the bound ones, and that also counts as a refusal.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PortalRefusalTest,
    ::testing::Values(
        RefusalCase{"UserCancelled",
                    {"--bind-response", "1"},
                    "hotkey Ctrl+Alt+Space declined by the desktop (response 1: cancelled by "
                    "the user)"},
        RefusalCase{"DesktopEnded",
                    {"--bind-response", "2"},
                    "declined by the desktop (response 2: ended by the desktop)"},
        RefusalCase{"NoSession",
                    {"--session-response", "2"},
                    "the desktop gave no session (response 2: ended by the desktop)"},
        RefusalCase{
            "NotAmongTheBound", {"--bind-nothing"}, "(the shortcut is not among those it bound)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

struct ChoiceCase
{
    const char* name;
    const char* waylandDisplay; // nullptr: unset
    const char* sessionType;    // nullptr: unset
    bool withPortal;
    bool portalChosen;
    bool onlyXWindows;
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class HotkeyChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(HotkeyChoiceTest, ThePortalInAWaylandSessionWhereItAnswersElseTheXGrab)
{
    const ChoiceCase& c = GetParam();
    // The two variables are restored when the test ends, so later tests see the environment they
    // started with.
    Testing::SavedEnvironment saved({"WAYLAND_DISPLAY", "XDG_SESSION_TYPE"});
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    set("WAYLAND_DISPLAY", c.waylandDisplay);
    set("XDG_SESSION_TYPE", c.sessionType);
    std::unique_ptr<StandInPortal> portal;
    // Without: a portal of other interfaces only, as GNOME 43's, so that the bus starts no
    // real one, whatever backends this machine has.
    QDBusConnection otherPortal = OtherConnection(QStringLiteral("other-portal"));
    if (c.withPortal) {
        portal = std::make_unique<StandInPortal>(QStringList());
        ASSERT_TRUE(portal->IsReady());
    } else {
        ASSERT_TRUE(otherPortal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    // The log is captured only after setup, so only Create's own lines are counted.
    LogCapture log;

    const std::unique_ptr<IGlobalHotkey> hotkey =
        HotkeyChoice::Create(QDBusConnection::sessionBus());

    // The dynamic_cast tells which implementation Create chose.
    EXPECT_EQ(dynamic_cast<PortalHotkey*>(hotkey.get()) != nullptr, c.portalChosen);
    EXPECT_EQ(hotkey->ReachesOnlyXWindows(), c.onlyXWindows);
    EXPECT_EQ(log.CountLines("INF, HotkeyChoice::Create() # Wayland session without the "
                             "GlobalShortcuts portal",
                             "should run `pellavo --toggle`"),
              c.onlyXWindows ? 1 : 0)
        << log.Text();
    QDBusConnection::disconnectFromBus(QStringLiteral("other-portal"));
}

// An X11 session takes the X grab even when the portal answers. Either WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland alone marks a Wayland session. Wayland without the portal falls back to
// the X grab and logs the advice once.
INSTANTIATE_TEST_SUITE_P(
    Sessions, HotkeyChoiceTest,
    ::testing::Values(ChoiceCase{"X11", nullptr, "x11", true, false, false},
                      ChoiceCase{"WaylandWithPortal", "wayland-0", nullptr, true, true, false},
                      ChoiceCase{"WaylandByTypeWithPortal", nullptr, "wayland", true, true, false},
                      ChoiceCase{"WaylandWithoutPortal", "wayland-0", "wayland", false, false,
                                 true}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// ---- the portal's text of a combination ----------------------------------------------------

struct TriggerCase
{
    // A null trigger means TriggerOf must give nothing for that sequence.
    const char* name;
    QKeySequence sequence;
    const char* trigger; // nullptr: none
};

void PrintTo(const TriggerCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortalTriggerTest : public ::testing::TestWithParam<TriggerCase>
{
};

TEST_P(PortalTriggerTest, CombinationsInThePortalsTextForm)
{
    const TriggerCase& c = GetParam();
    const std::optional<QString> trigger = PortalHotkey::TriggerOf(c.sequence);
    // gtest evaluates the streamed message only when the check fails, which is when trigger holds
    // a value, so the dereference reads a value that is there.
    if (c.trigger == nullptr)
        EXPECT_FALSE(trigger) << trigger->toStdString();
    else
        EXPECT_EQ(trigger.value_or("(none)").toStdString(), c.trigger);
}

// Meta is written as LOGO, and named keys keep their names, as in "Return". A lone function key is
// accepted. A lone typing key, an empty sequence and a two-chord sequence give no trigger.
INSTANTIATE_TEST_SUITE_P(
    Combinations, PortalTriggerTest,
    ::testing::Values(
        TriggerCase{"Default", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space), "CTRL+ALT+space"},
        // A letter by its lower-case name: an upper-case one would mean Shift too.
        TriggerCase{"Letter", QKeySequence(Qt::CTRL | Qt::Key_K), "CTRL+k"},
        TriggerCase{"ShiftLetter", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), "CTRL+SHIFT+k"},
        TriggerCase{"Meta", QKeySequence(Qt::META | Qt::Key_F2), "LOGO+F2"},
        TriggerCase{"AloneFunctionKey", QKeySequence(Qt::Key_F12), "F12"},
        TriggerCase{"Named", QKeySequence(Qt::ALT | Qt::Key_Return), "ALT+Return"},
        TriggerCase{"Digit", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1), "CTRL+ALT+1"},
        TriggerCase{"TypingKey", QKeySequence(Qt::Key_A), nullptr},
        TriggerCase{"None", QKeySequence(), nullptr},
        TriggerCase{"TwoChords", QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_L),
                    nullptr}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return info.param.name; });

} // namespace
} // namespace Pellavo::Platform

int main(int argc, char** argv)
{
    // The Qt core application supplies the event loop that the bus calls, timers and signal spies
    // above rely on; no GUI is needed.
    return Pellavo::Testing::RunQtTests<QCoreApplication>(argc, argv);
}
