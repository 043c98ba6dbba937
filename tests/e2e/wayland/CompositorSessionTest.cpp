// The real program in a Wayland session, through XWayland, as a desktop user meets it: run by
// run-under-compositor.sh under headless mutter, sway or KWin. The X side is driven with
// xdotool and read with xwininfo; native Wayland windows are foot terminals; pixels come from
// grim under sway and from KWin's own screenshot interface under KWin (mutter offers neither).
//
// The tests named Remote* drive the running program from the command line (--toggle, --show);
// those named KdePortal* bind the hotkey through Plasma's real GlobalShortcuts portal, under
// KWin only.

#include "tests/e2e/support/Describe.h"
#include "tests/e2e/support/FirstRunLayout.h"
#include "tests/e2e/support/Polling.h"
#include "tests/e2e/support/ProgramLog.h"
#include "tests/e2e/support/Tools.h"
#include "tests/e2e/support/XTestRun.h"
#include "tests/e2e/support/XWindows.h"
#include "tests/support/KdePortal.h"
#include "tests/support/PeerCheck.h"
#include "tests/support/PrivateHome.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace Pellavo::Testing;

// Where the first preset group's first cell is, in the panel's client area.
constexpr QPoint kFirstCell =
    QPoint(40, 48) + kGridOffset + QPoint(kLargeCell.width() / 2, kLargeCell.height() / 2);
// Long enough for an activation to reach the program and a slide to finish.
constexpr int kSettleMs = 1500;
// Over the button's visible rows, where a person clicks it.
constexpr QPoint kButtonStrip(kButtonLeft + kButtonWidth / 2, kVisibleHeight - 3);
// In the Options dialog's client area: the hotkey field and the OK button.
constexpr QPoint kHotkeyField(300, 148);
constexpr QPoint kOkButton(278, 367);

QString Compositor()
{
    return qEnvironmentVariable("PELLAVO_E2E_COMPOSITOR");
}

// The programs it starts: as root the runner copies them where the session's user can read
// them (the build may lie in a private folder) and names the copies; else those of the build.
QString Program(const char* variable, const char* built)
{
    return qEnvironmentVariable(variable, QString::fromUtf8(built));
}

/** Whether the compositor gives screenshots: sway through grim; KWin through its ScreenShot2
    interface, which KWin 5.27 (Debian 12) offers whatever it composites with, and KWin 6.3
    (Debian 13) only when it composites with OpenGL, which a machine without a GPU does not. */
bool OffersScreenCapture()
{
    if (Compositor() == QStringLiteral("sway"))
        return true;
    if (Compositor() != QStringLiteral("kwin"))
        return false;
    static const bool offered = [] {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
            QStringLiteral("supportInformation"));
        const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
        const QString information = answer.arguments().value(0).toString();
        return !(information.contains(QStringLiteral("KWin version: 6.")) &&
                 information.contains(QStringLiteral("Compositing Type: QPainter")));
    }();
    return offered;
}

/** The whole screen as KWin captures it (org.kde.KWin.ScreenShot2, which the session allows
    without asking): the pixels come through a pipe, their layout in the answer. A null image
    where it gave none, and why in failure. */
QImage KWinScreenshot(QString& failure)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    QByteArray pixels;
    // Read while KWin writes, so that a screen larger than the pipe never stalls it.
    std::thread reader([&pixels, in = fds[0]] {
        char chunk[65536];
        ssize_t got = 0;
        while ((got = read(in, chunk, sizeof chunk)) > 0)
            pixels.append(chunk, got);
    });
    QDBusMessage answer;
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
        call << QVariantMap() << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
        close(fds[1]);
        answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
        // The message holds a copy of the pipe's end until it goes.
    }
    reader.join();
    close(fds[0]);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        failure = answer.errorName() + u' ' + answer.errorMessage();
        return {};
    }
    const QVariantMap layout = qdbus_cast<QVariantMap>(answer.arguments().constFirst());
    const int width = layout.value(QStringLiteral("width")).toInt();
    const int height = layout.value(QStringLiteral("height")).toInt();
    const int stride = layout.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(layout.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height) {
        failure = QStringLiteral("%1 bytes for %2x%3, stride %4")
                      .arg(pixels.size())
                      .arg(width)
                      .arg(height)
                      .arg(stride);
        return {};
    }
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, format)
        .convertToFormat(QImage::Format_RGB32);
}

std::optional<XwininfoReport> PanelReport()
{
    return Xwininfo({QStringLiteral("-name"), QStringLiteral("Pellavo")});
}

std::optional<QRect> Panel()
{
    return WindowGeometry({QStringLiteral("-name"), QStringLiteral("Pellavo")});
}

std::optional<QRect> Button()
{
    return WindowGeometry({QStringLiteral("-name"), QStringLiteral("EdgeForm")});
}

QRect PanelRect()
{
    return Panel().value_or(QRect());
}

QPoint OnScreen(QPoint client)
{
    return PanelRect().topLeft() + QPoint(kBorder, kBorder) + client;
}

bool IsYellow(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

/** The button's yellow as the compositor shows it: KWin honours the button's window opacity
    (180/255), over the black of an empty desktop; sway draws it opaque. */
bool IsButtonColour(QColor c)
{
    if (Compositor() == QStringLiteral("kwin"))
        return Text(c) == "#b4b400";
    return IsYellow(c);
}

/** The root's child that holds the window (its frame under a window manager, or itself). */
unsigned long TopLevelOf(unsigned long window)
{
    for (int depth = 0; depth < 8; ++depth) {
        const ToolResult tree =
            RunTool(QStringLiteral("xwininfo"), {"-id", QString::number(window), "-tree"});
        static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
        static const QRegularExpression root(QStringLiteral("Root window id: (0x[0-9a-f]+)"));
        const auto p = parent.match(tree.out);
        const auto r = root.match(tree.out);
        if (!p.hasMatch() || !r.hasMatch())
            return 0;
        if (p.captured(1) == r.captured(1))
            return window;
        window = p.captured(1).toULong(nullptr, 16);
    }
    return 0;
}

/** The first shown window whose name matches, now. */
std::optional<unsigned long> FindWindow(const QString& pattern)
{
    const ToolResult found =
        RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", pattern});
    bool ok = false;
    const unsigned long id = found.out.section('\n', 0, 0).trimmed().toULong(&ok);
    if (!found.ran || found.exitCode != 0 || !ok)
        return std::nullopt;
    return id;
}

/** The first shown window whose name matches, once there is one. */
std::optional<unsigned long> AwaitWindow(const QString& pattern)
{
    std::optional<unsigned long> id;
    PollFor([&] { return (id = FindWindow(pattern)).has_value(); });
    return id;
}

/** A program started for a test, ended with it. */
class Peer final
{
public:
    ~Peer() { Stop(); }

    bool Start(const QString& program, const QStringList& arguments)
    {
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(program, arguments);
        return mProcess.waitForStarted(5000);
    }

    void Stop()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(3000)) {
            mProcess.kill();
            mProcess.waitForFinished(2000);
        }
    }

    QProcess& Process() { return mProcess; }

private:
    QProcess mProcess;
};

class CompositorSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Compositor().isEmpty())
            PELLAVO_PEER_MISSING("no Wayland session; run this test through "
                                 "tests/e2e/wayland/run-under-compositor.sh");
        if (const auto missing =
                MissingXFixture({"xdotool", "xwininfo", "xlogo", "foot", "import"}))
            PELLAVO_PEER_MISSING(*missing);
        if (OffersScreenCapture() && QStandardPaths::findExecutable("grim").isEmpty())
            PELLAVO_PEER_MISSING("grim is not installed (scripts/install-deps.sh)");
        ASSERT_TRUE(mHome.IsValid());
        mShots = qEnvironmentVariable("PELLAVO_E2E_SHOTS", QDir::tempPath());
        ASSERT_TRUE(MovePointer({1500, 950}));
    }

    void TearDown() override
    {
        Xdo({"mouseup", "1"});
        if (HasFailure()) {
            // Without the painting's trace, which would fill the lines shown.
            static const QRegularExpression painting(
                QStringLiteral("Paint|DecorateRect|UpdateLayout|ExitFunc"));
            QStringList log = LogOfLastRun();
            log.removeIf([](const QString& line) { return painting.match(line).hasMatch(); });
            std::printf("program output:\n%s\nlog of its last run, last lines:\n%s\n",
                        ProgramOutput().constData(),
                        qPrintable(log.mid(qMax(0, log.size() - 60)).join(u'\n')));
        }
        StopProgram();
    }

    QString AppFolder() const { return mHome.AppFolder(); }
    QString DataFolder() const { return AppFolder() + QStringLiteral("/Data"); }
    QString LogFolder() const { return AppFolder() + QStringLiteral("/Log"); }

    static QProcessEnvironment ProgramEnvironment()
    {
        // As a desktop session starts it: both displays set, no platform chosen for it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return environment;
    }

    /** Starts the program with these arguments, its debug lines on; waits for its windows. */
    void StartProgram(const QStringList& arguments = {})
    {
        ASSERT_TRUE(QDir().mkpath(LogFolder()));
        QFile debug(LogFolder() + QStringLiteral("/debug.txt"));
        ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
        debug.close();
        mProgram.setProcessEnvironment(ProgramEnvironment());
        mProgram.setWorkingDirectory(mHome.Path());
        mProgram.setProcessChannelMode(QProcess::MergedChannels);
        mProgram.setStandardOutputFile(mHome.FilePath(QStringLiteral("program-output.txt")),
                                       QIODevice::Append);
        mProgram.start(Program("PELLAVO_BINARY", PELLAVO_BINARY), arguments);
        ASSERT_TRUE(mProgram.waitForStarted(5000));
        ASSERT_TRUE(PollFor([] { return Panel() && Button(); })) << "the program showed no windows";
    }

    /** Starts the program and waits until its first slide has hidden the panel. */
    void Start()
    {
        StartProgram();
        ExpectPanelTop(kHiddenTop, "after the start");
    }

    void StopProgram()
    {
        // An instance another command started is found by its window.
        if (const auto button = FindWindow(QStringLiteral("^EdgeForm$"))) {
            const ToolResult pid =
                RunTool(QStringLiteral("xdotool"), {"getwindowpid", QString::number(*button)});
            const qint64 id = pid.out.trimmed().toLongLong();
            if (id > 0 && id != mProgram.processId())
                QProcess::execute(QStringLiteral("kill"), {QString::number(id)});
        }
        if (mProgram.state() == QProcess::NotRunning)
            return;
        // As a session manager ends it: it ends cleanly, its Wayland connection included.
        mProgram.terminate();
        const bool ended = mProgram.waitForFinished(5000);
        EXPECT_TRUE(ended) << "the program did not end on SIGTERM";
        if (!ended) {
            mProgram.kill();
            mProgram.waitForFinished(2000);
            return;
        }
        EXPECT_EQ(mProgram.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mProgram.exitCode(), 0);
    }

    /** Runs the program as a command that ends by itself. */
    static ToolResult RunCommand(const QStringList& arguments)
    {
        return RunTool(Program("PELLAVO_BINARY", PELLAVO_BINARY), arguments, 10000);
    }

    /** The shortcut files of every group. */
    QStringList ShortcutFiles() const
    {
        QStringList files;
        const QDir data(DataFolder());
        for (const QString& group : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            files += QDir(data.filePath(group)).entryList({"*.lnk"}, QDir::Files);
        return files;
    }

    QByteArray ProgramOutput() const
    {
        QFile file(mHome.FilePath(QStringLiteral("program-output.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList LogOfLastRun() const { return Pellavo::Testing::LogOfLastRun(LogFolder()); }

    void ExpectPanelTop(int top, const char* when, int timeoutMs = 10000)
    {
        EXPECT_TRUE(PollFor(
            [top] {
                const auto panel = Panel();
                return panel && panel->top() == top;
            },
            timeoutMs))
            << "panel at " << Text(PanelRect()) << " instead of top " << top << " " << when;
    }

    /** The panel is down, mapped, and stays there for the time given. */
    void ExpectPanelStaysShown(int forMs, const char* when)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < forMs) {
            const auto panel = PanelReport();
            ASSERT_TRUE(panel) << "the panel is gone " << when;
            ASSERT_TRUE(panel->viewable) << "the panel is unmapped " << when;
            ASSERT_EQ(panel->topLeft.y(), kShownTop)
                << "the panel left after " << clock.elapsed() << " ms " << when;
            QThread::msleep(100);
        }
    }

    /** Waits until the button is the X window under the pointer. xdotool's input goes where
        the X server's stacking says, not where the compositor draws: a window the compositor
        just stacked stays above the button until the program puts it back on top (within
        50 ms). Real input goes where the compositor draws. Under mutter the server names no
        window under a pointer that only xdotool moved; nothing is there to wait for. */
    static void AwaitButtonUnderPointer()
    {
        const auto button = FindWindow(QStringLiteral("^EdgeForm$"));
        ASSERT_TRUE(button);
        EXPECT_TRUE(PollFor(
            [&button] {
                const ToolResult location =
                    RunTool(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
                return location.out.contains(QStringLiteral("WINDOW=%1\n").arg(*button)) ||
                       location.out.contains(QStringLiteral("WINDOW=0\n"));
            },
            3000))
            << "another window stays above the button";
    }

    void ShowPanel()
    {
        if (mSinceButtonClick.isValid() && mSinceButtonClick.elapsed() < kDoubleClickMs)
            QThread::msleep(
                static_cast<unsigned long>(kDoubleClickMs - mSinceButtonClick.elapsed()));
        ASSERT_TRUE(MovePointer(kButtonStrip));
        AwaitButtonUnderPointer();
        ASSERT_TRUE(Xdo({"click", "1"}));
        mSinceButtonClick.start();
        ExpectPanelTop(kShownTop, "after a click on the button");
    }

    void ClickStick()
    {
        // 23 x 24, 37 from the client's right edge and 2 from its bottom.
        ASSERT_TRUE(ClickAt(OnScreen({kClientWidth - 37 - 23 / 2, kClientHeight - 2 - 24 / 2})));
        QThread::msleep(300);
    }

    /** A native Wayland window, which the compositor gives the focus as it maps. */
    static bool StartFoot(Peer& foot, const QString& title)
    {
        return foot.Start(QStringLiteral("foot"), {"--title", title, "sleep", "60"});
    }

    /** The whole output as grim captures it, kept for a person to look at; a null image where
        the compositor offers no capture. */
    QImage Screenshot(const QString& step) const
    {
        if (!OffersScreenCapture())
            return {};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = QString::fromLatin1(info->name());
        name.replace(u'/', u'-');
        const QString path =
            QStringLiteral("%1/%2-%3-%4.png").arg(mShots, Compositor(), name, step);
        if (Compositor() == QStringLiteral("kwin")) {
            QString failure;
            const QImage screen = KWinScreenshot(failure);
            EXPECT_FALSE(screen.isNull()) << "KWin gave no screenshot: " << failure.toStdString();
            EXPECT_TRUE(screen.isNull() || screen.save(path)) << path.toStdString();
            return screen;
        }
        const ToolResult shot = RunTool(QStringLiteral("grim"), {path});
        EXPECT_TRUE(shot.ran && shot.exitCode == 0) << "no screenshot " << path.toStdString();
        return QImage(path);
    }

    /** Starts the drag source on a new file and waits until the compositor has placed (or
        tiled) its window; answers where. */
    std::optional<QRect> StartDragSource(Peer& source, const QString& file)
    {
        QFile content(file);
        if (!content.open(QIODevice::WriteOnly) || content.write("dragged\n") < 0)
            return std::nullopt;
        content.close();
        if (!source.Start(Program("PELLAVO_DRAG_SOURCE", PELLAVO_DRAG_SOURCE),
                          {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}) ||
            !source.Process().waitForReadyRead(10000))
            return std::nullopt;
        const QString ready = QString::fromLocal8Bit(source.Process().readLine()).trimmed();
        if (!ready.startsWith(QStringLiteral("ready ")))
            return std::nullopt;
        mSourceId = ready.section(u' ', 1).toULong();
        std::optional<QRect> at;
        const bool rests = PollFor([&] {
            const auto before = WindowGeometry({"-id", QString::number(mSourceId)});
            QThread::msleep(200);
            at = WindowGeometry({"-id", QString::number(mSourceId)});
            return before && at && *before == *at;
        });
        return rests ? at : std::nullopt;
    }

    /** As a person does: presses in the other program and drags over the button, which
        brings the panel out; the button stays held. */
    void DragOverTheButton(QPoint from)
    {
        ASSERT_FALSE(QRect(kButtonLeft, 0, kButtonWidth, 20).contains(from));
        ASSERT_TRUE(MovePointer(from));
        ASSERT_TRUE(Xdo({"mousedown", "1"}));
        QThread::msleep(200);
        ASSERT_TRUE(MovePointer(from + QPoint(20, 20)));
        QThread::msleep(200);
        ASSERT_TRUE(MovePointer(kButtonStrip));
        AwaitButtonUnderPointer();
        ASSERT_TRUE(MovePointer(kButtonStrip + QPoint(4, 1)));
        ExpectPanelTop(kShownTop, "when a drag came over the button");
    }

    /** Shows the panel, pins it, and opens the Options dialog from the background's menu. */
    std::optional<unsigned long> OpenOptions()
    {
        if (PanelRect().top() != kShownTop) {
            ShowPanel();
            ClickStick();
        }
        // The background menu's first item opens the Options dialog.
        const QPoint background = OnScreen({kClientWidth - 100, kClientHeight - 100});
        if (!ClickAt(background, 3))
            return std::nullopt;
        QThread::msleep(500);
        if (!Xdo({"key", "Down"}) || !Xdo({"key", "Return"}))
            return std::nullopt;
        return AwaitWindow(QStringLiteral("^Options$"));
    }

    PrivateHome mHome;
    QProcess mProgram;
    unsigned long mSourceId = 0;
    QString mShots;
    QElapsedTimer mSinceButtonClick;
};

TEST_F(CompositorSessionTest, AClickOnTheButtonOpensThePanelAndItStays)
{
    Start();
    ShowPanel();
    EXPECT_EQ(Text(PanelRect()), Text(QRect(kPanelLeft, kShownTop, kPanelWidth, kPanelHeight)));
    ExpectPanelStaysShown(3000, "after the click");

    const QImage screen = Screenshot(QStringLiteral("shown"));
    if (screen.isNull())
        return;
    EXPECT_TRUE(IsButtonColour(screen.pixelColor(kButtonLeft + 50, kVisibleHeight - 1)))
        << Text(screen.pixelColor(kButtonLeft + 50, kVisibleHeight - 1));
    EXPECT_EQ(Text(screen.pixelColor(kPanelLeft, 300)), "#404040");
}

struct FocusTaker
{
    const char* name;
    bool native; // a Wayland window (foot), else an X window (xlogo)
};

void PrintTo(const FocusTaker& taker, std::ostream* out)
{
    *out << taker.name;
}

class FocusTakerTest : public CompositorSessionTest,
                       public ::testing::WithParamInterface<FocusTaker>
{
protected:
    /** Starts the application, which takes the focus as it maps. */
    static bool StartOther(Peer& other, const QString& title)
    {
        if (GetParam().native)
            return StartFoot(other, title);
        return other.Start(QStringLiteral("xlogo"), {"-title", title});
    }
};

TEST_P(FocusTakerTest, AnotherApplicationTakingTheFocusHidesThePanel)
{
    Start();
    ShowPanel();
    Peer other;
    ASSERT_TRUE(StartOther(other, QStringLiteral("Other")));
    ExpectPanelTop(kHiddenTop, "after another application took the focus");
}

TEST_P(FocusTakerTest, APinnedPanelStaysWhenAnotherApplicationTakesTheFocus)
{
    Start();
    ShowPanel();
    ClickStick();
    Peer other;
    ASSERT_TRUE(StartOther(other, QStringLiteral("Pinned")));
    QThread::msleep(kSettleMs);
    ExpectPanelStaysShown(1000, "while pinned and another application has the focus");
    const QImage screen =
        Screenshot(QStringLiteral("pinned-over-%1").arg(QLatin1String(GetParam().name)));
    if (!screen.isNull()) {
        EXPECT_EQ(Text(screen.pixelColor(kPanelLeft, 300)), "#404040")
            << "the other application covers the panel";
    }

    // Up again: the next window that takes the focus hides it.
    ClickStick();
    Peer next;
    ASSERT_TRUE(StartOther(next, QStringLiteral("Next")));
    ExpectPanelTop(kHiddenTop, "after the stick button was released");
}

INSTANTIATE_TEST_SUITE_P(Applications, FocusTakerTest,
                         ::testing::Values(FocusTaker{"NativeWayland", true},
                                           FocusTaker{"X11", false}),
                         [](const ::testing::TestParamInfo<FocusTaker>& info) {
                             return info.param.name;
                         });

TEST_F(CompositorSessionTest, AFileDraggedFromAnXApplicationOntoAGroupBecomesAShortcut)
{
    Peer source;
    const QString dropped = mHome.FilePath(QStringLiteral("Dropped file.txt"));
    const std::optional<QRect> sourceAt = StartDragSource(source, dropped);
    ASSERT_TRUE(sourceAt) << "the drag source did not show";

    Start();
    DragOverTheButton(sourceAt->center());
    const QPoint t = OnScreen(kFirstCell);
    ASSERT_TRUE(MovePointer(t));
    QThread::msleep(200);
    ASSERT_TRUE(MovePointer(t + QPoint(4, 4)));
    QThread::msleep(200);
    ASSERT_TRUE(Xdo({"mouseup", "1"}));

    EXPECT_TRUE(source.Process().waitForReadyRead(5000));
    EXPECT_EQ(source.Process().readLine().trimmed().toStdString(), "finished link");
    // The presets hold no shortcut: the new one is the only one.
    EXPECT_TRUE(PollFor([this] { return ShortcutFiles().size() == 1; })) << "no shortcut was made";
    Screenshot(QStringLiteral("dropped"));
}

// A drag brings the panel out without activating it; the next window to take the focus must
// hide it, also when the window last heard of was a native one as well.
TEST_F(CompositorSessionTest, ANativeWindowHidesAPanelThatADragBroughtOut)
{
    Peer source;
    const std::optional<QRect> sourceAt =
        StartDragSource(source, mHome.FilePath(QStringLiteral("Dragged file.txt")));
    ASSERT_TRUE(sourceAt) << "the drag source did not show";
    Start();
    ShowPanel();
    Peer first;
    ASSERT_TRUE(StartFoot(first, QStringLiteral("First")));
    ExpectPanelTop(kHiddenTop, "after foot took the focus");

    const auto at = WindowGeometry({"-id", QString::number(mSourceId)});
    ASSERT_TRUE(at);
    DragOverTheButton(at->center());
    // Dropped on the panel's background, which takes nothing.
    ASSERT_TRUE(MovePointer(OnScreen({kClientWidth - 60, kClientHeight - 60})));
    QThread::msleep(200);
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    QThread::msleep(500);
    ASSERT_EQ(PanelRect().top(), kShownTop) << "the drop hid the panel";

    Peer second;
    ASSERT_TRUE(StartFoot(second, QStringLiteral("Second")));
    ExpectPanelTop(kHiddenTop, "after a second foot took the focus");
}

TEST_F(CompositorSessionTest, ThePanelAndItsDialogStayAboveOtherApplications)
{
    Peer xlogo;
    ASSERT_TRUE(xlogo.Start(QStringLiteral("xlogo"), {"-title", "OtherX"}));
    const auto other = AwaitWindow(QStringLiteral("^OtherX$"));
    ASSERT_TRUE(other);
    Peer foot;
    ASSERT_TRUE(StartFoot(foot, QStringLiteral("OtherNative")));
    QThread::msleep(500);

    Start();
    const auto dialog = OpenOptions();
    ASSERT_TRUE(dialog) << "the Options dialog did not open";
    QThread::msleep(kSettleMs);
    ExpectPanelStaysShown(500, "with the dialog open");

    // On the X server: the panel and the dialog above the other X application. Between the
    // two, both compositors draw unmanaged X windows above all managed ones (mutter also keeps
    // them so on the X server), so the panel covers the dialog where they overlap.
    const QList<unsigned long> order = StackingOrder();
    const qsizetype dialogAt = order.indexOf(TopLevelOf(*dialog));
    const qsizetype panelAt =
        order.indexOf(TopLevelOf(FindWindow(QStringLiteral("^Pellavo$")).value_or(0)));
    const qsizetype otherAt = order.indexOf(TopLevelOf(*other));
    ASSERT_GE(dialogAt, 0);
    ASSERT_GE(panelAt, 0);
    ASSERT_GE(otherAt, 0);
    EXPECT_LT(dialogAt, otherAt) << "the dialog is below another application";
    EXPECT_LT(panelAt, otherAt) << "the panel is below another application";

    // On screen (sway): the panel over the other applications, and the dialog shown as it
    // draws itself where the panel leaves it room (sway centres a floating dialog).
    const QImage screen = Screenshot(QStringLiteral("dialog"));
    if (!screen.isNull()) {
        EXPECT_EQ(Text(screen.pixelColor(kPanelLeft, 300)), "#404040")
            << "another application covers the panel";
        const QRect at = WindowGeometry({"-id", QString::number(*dialog)}).value_or(QRect());
        const QString own = mShots + QStringLiteral("/dialog-itself.png");
        const ToolResult shot =
            RunTool(QStringLiteral("import"), {"-window", QString::number(*dialog), own});
        ASSERT_TRUE(shot.ran && shot.exitCode == 0);
        const QImage itself(own);
        const QPoint inside(at.width() / 2, at.height() - 8);
        ASSERT_GT(at.bottom(), PanelRect().bottom()) << "the panel covers all of the dialog";
        EXPECT_EQ(Text(screen.pixelColor(at.topLeft() + inside)), Text(itself.pixelColor(inside)))
            << "the dialog does not show below the panel";
    }
    ASSERT_TRUE(Xdo({"key", "Escape"}));
}

TEST_F(CompositorSessionTest, RemoteToggleShowsAndHidesThePanel)
{
    Start();
    const ToolResult show = RunCommand({"--toggle"});
    ASSERT_TRUE(show.ran);
    EXPECT_EQ(show.exitCode, 0);
    ExpectPanelTop(kShownTop, "after --toggle");
    ExpectPanelStaysShown(1000, "after --toggle");
    const ToolResult hide = RunCommand({"--toggle"});
    ASSERT_TRUE(hide.ran);
    EXPECT_EQ(hide.exitCode, 0);
    ExpectPanelTop(kHiddenTop, "after the second --toggle");
}

// With an X application active, sway's window manager hands the focus the panel asks for back
// to that application at once; the panel must not take that for the application coming to the
// front. A show while shown asks for the focus again, as a key bound to --show does.
TEST_F(CompositorSessionTest, RemoteShowWhileShownKeepsThePanelWhenAnXApplicationWasActive)
{
    Peer xlogo;
    ASSERT_TRUE(xlogo.Start(QStringLiteral("xlogo"), {"-title", "ActiveX"}));
    ASSERT_TRUE(AwaitWindow(QStringLiteral("^ActiveX$")));
    QThread::msleep(500);
    Start();
    for (const char* when : {"after --show", "after a second --show"}) {
        const ToolResult show = RunCommand({"--show"});
        ASSERT_TRUE(show.ran);
        EXPECT_EQ(show.exitCode, 0);
        ExpectPanelTop(kShownTop, when);
        ExpectPanelStaysShown(1500, when);
    }
}

TEST_F(CompositorSessionTest, RemoteShowWithNoInstanceStartsOneWithThePanelShown)
{
    StartProgram({"--show"});
    ExpectPanelTop(kShownTop, "after --show started the program");
    ExpectPanelStaysShown(3000, "after --show started the program");
}

// ---- the hotkey through Plasma's real GlobalShortcuts portal ----------------------------------

const QString kPortalComponent = QStringLiteral("pellavo");
const QString kPortalShortcut = QStringLiteral("toggle-panel");

/** Under KWin, with Plasma's portal started for each case and ended after it. */
class KdePortalTest : public CompositorSessionTest
{
protected:
    void SetUp() override
    {
        if (Compositor() != QStringLiteral("kwin"))
            GTEST_SKIP() << "Plasma's portal runs under KWin only";
        CompositorSessionTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (const QString missing = KdePortal::Missing(); !missing.isEmpty())
            PELLAVO_PEER_MISSING(missing.toStdString());
        mPortal = std::make_unique<KdePortal>(mHome.FilePath(QStringLiteral("portals.log")));
        ASSERT_TRUE(mPortal->IsReady()) << mPortal->Failure().toStdString();
        // Every case starts from the binding the program's first start makes.
        if (!KdePortal::Bound(kPortalComponent, kPortalShortcut).isEmpty()) {
            ASSERT_TRUE(KdePortal::Rebind(kPortalComponent, kPortalShortcut,
                                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space)));
        }
    }

    void TearDown() override
    {
        if (Compositor() != QStringLiteral("kwin"))
            return;
        if (HasFailure() && mPortal)
            std::printf("%s\n", qPrintable(mPortal->Failure()));
        CompositorSessionTest::TearDown();
        mPortal.reset();
    }

    /** Waits for a line of the program's log holding every part; answers it. */
    QString AwaitLogLine(const QStringList& parts, int timeoutMs = 10000) const
    {
        QString found;
        PollFor(
            [&] {
                for (const QString& line : LogOfLastRun()) {
                    if (std::all_of(parts.begin(), parts.end(),
                                    [&line](const QString& part) { return line.contains(part); })) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    /** Moves a dialog off the panel, which covers whatever lies below it, as a person drags
        it away; answers where it is then (nothing if it stays). */
    static QRect MovedOffThePanel(unsigned long dialog)
    {
        const QPoint clear(kPanelLeft + kPanelWidth + 20, kShownTop + kPanelHeight - 30);
        if (!Xdo({"windowmove", QString::number(dialog), QString::number(clear.x()),
                  QString::number(clear.y())}))
            return {};
        QRect at;
        const bool moved = PollFor([&] {
            at = WindowGeometry({"-id", QString::number(dialog)}).value_or(QRect());
            return at.topLeft() == clear;
        });
        return moved ? at : QRect();
    }

    /** The desktop triggers the program's shortcut, as its key does. */
    static void Trigger()
    {
        ASSERT_TRUE(KdePortal::Invoke(kPortalComponent, kPortalShortcut))
            << "KWin has no component " << kPortalComponent.toStdString();
    }

    std::unique_ptr<KdePortal> mPortal;
};

TEST_F(KdePortalTest, TheDesktopBindsTheHotkeyAndItsTriggerTogglesThePanel)
{
    Start();
    EXPECT_FALSE(AwaitLogLine({"PortalHotkey::OnSessionAnswer() # hotkey Ctrl+Alt+Space bound by "
                               "the desktop's portal (Ctrl+Alt+Space)"})
                     .isEmpty())
        << "the log names no combination the desktop bound";
    EXPECT_EQ(KdePortal::Bound(kPortalComponent, kPortalShortcut),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));

    Trigger();
    ExpectPanelTop(kShownTop, "after the desktop's trigger");
    ExpectPanelStaysShown(1500, "after the desktop's trigger");
    const QImage screen = Screenshot(QStringLiteral("triggered"));
    if (!screen.isNull()) {
        EXPECT_TRUE(IsButtonColour(screen.pixelColor(kButtonLeft + 50, kVisibleHeight - 1)))
            << Text(screen.pixelColor(kButtonLeft + 50, kVisibleHeight - 1));
        EXPECT_EQ(Text(screen.pixelColor(kPanelLeft, 300)), "#404040");
    }
    Trigger();
    ExpectPanelTop(kHiddenTop, "after the desktop's trigger again");
}

// The desktop keeps the binding under the program's session token: a second start finds it as
// the first left it, with the trigger the desktop's user chose.
TEST_F(KdePortalTest, ASecondStartKeepsTheDesktopsBinding)
{
    Start();
    ASSERT_FALSE(AwaitLogLine({"OnSessionAnswer() # hotkey Ctrl+Alt+Space bound"}).isEmpty());
    // As the desktop's shortcut settings change it.
    ASSERT_TRUE(KdePortal::Rebind(kPortalComponent, kPortalShortcut,
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J)));
    EXPECT_FALSE(AwaitLogLine({"OnShortcutsChanged() # the desktop now binds hotkey Ctrl+Alt+Space "
                               "as Ctrl+Alt+J"})
                     .isEmpty());
    StopProgram();

    Start();
    EXPECT_FALSE(AwaitLogLine({"OnSessionAnswer() # hotkey Ctrl+Alt+Space asked of the desktop's "
                               "portal, which binds Ctrl+Alt+J instead"})
                     .isEmpty())
        << "the second start did not find the binding the first left";
    EXPECT_EQ(KdePortal::Bound(kPortalComponent, kPortalShortcut),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J));
    Trigger();
    ExpectPanelTop(kShownTop, "after the desktop's trigger in the second start");
}

// A combination changed in the Options dialog is asked of the desktop again; Plasma 5.27 keeps
// its own binding (its shortcut settings change it), and the dialog says which.
TEST_F(KdePortalTest, ACombinationChangedInOptionsIsAskedOfTheDesktopAgain)
{
    Start();
    ASSERT_FALSE(AwaitLogLine({"OnSessionAnswer() # hotkey Ctrl+Alt+Space bound"}).isEmpty());
    const auto dialog = OpenOptions();
    ASSERT_TRUE(dialog) << "the Options dialog did not open";
    const QRect at = MovedOffThePanel(*dialog);
    ASSERT_FALSE(at.isNull());
    ASSERT_TRUE(ClickAt(at.topLeft() + kHotkeyField));
    QThread::msleep(300);
    ASSERT_TRUE(Xdo({"key", "ctrl+alt+k"}));
    QThread::msleep(1500);
    Screenshot(QStringLiteral("options-typed"));
    ASSERT_TRUE(ClickAt(at.topLeft() + kOkButton));

    EXPECT_FALSE(AwaitLogLine({"PortalHotkey::Grab() # hotkey Ctrl+Alt+K asked of the desktop's "
                               "portal as CTRL+ALT+k"})
                     .isEmpty())
        << "the changed combination was not asked of the desktop";
    EXPECT_FALSE(AwaitLogLine({"OnBindAnswer() # hotkey Ctrl+Alt+K asked of the desktop's portal, "
                               "which binds Ctrl+Alt+Space instead"})
                     .isEmpty());
    QFile portalLog(mHome.FilePath(QStringLiteral("portals.log")));
    ASSERT_TRUE(portalLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        portalLog.readAll().contains("\"preferred_trigger\", QVariant(QString, \"CTRL+ALT+k\")"))
        << "the portal was not asked for the changed combination";

    // The dialog again: it names the combination the desktop bound.
    const auto again = OpenOptions();
    ASSERT_TRUE(again);
    ASSERT_FALSE(MovedOffThePanel(*again).isNull());
    QThread::msleep(kSettleMs);
    Screenshot(QStringLiteral("options-bound"));
    ASSERT_TRUE(Xdo({"key", "Escape"}));
    Trigger();
    ExpectPanelTop(kHiddenTop, "after the desktop's trigger");
}

} // namespace

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunXTests<QCoreApplication>(argc, argv);
}
