// The real program on a real X server (run by run-under-x.sh), driven with xdotool as a person
// drives it: the slide, the hotkey, launching, dragging shortcuts and groups, drops from another
// program, auto-hide and what a close stores. Screenshots go to the build tree for a person to
// look at.

#include "tests/e2e/support/Describe.h"
#include "tests/e2e/support/FirstRunLayout.h"
#include "tests/e2e/support/ForeignWindow.h"
#include "tests/e2e/support/IniText.h"
#include "tests/e2e/support/Polling.h"
#include "tests/e2e/support/ProgramLog.h"
#include "tests/e2e/support/ScreenLayout.h"
#include "tests/e2e/support/Screenshots.h"
#include "tests/e2e/support/Tools.h"
#include "tests/e2e/support/XTestRun.h"
#include "tests/e2e/support/XWindows.h"
#include "tests/support/PeerCheck.h"
#include "tests/support/PrivateHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

using namespace Pellavo::Testing;

// Long enough for a foreign activation to reach us and a slide to finish.
constexpr int kSettleMs = 1000;

const char* const kTimerLine = "------------------ Timer ---------------> ";
const char* const kCloseLine =
    "============================== Close Loggers ==============================";

std::optional<QRect> WindowNamed(const QString& title)
{
    return WindowGeometry({QStringLiteral("-name"), title});
}

std::optional<QRect> WindowWithId(unsigned long id)
{
    return WindowGeometry({QStringLiteral("-id"), QString::number(id)});
}

std::optional<QRect> Panel()
{
    return WindowNamed(QStringLiteral("Pellavo"));
}

std::optional<QRect> Button()
{
    return WindowNamed(QStringLiteral("EdgeForm"));
}

/** Where the panel is, or an empty rectangle when the server has no such window. */
QRect PanelRect()
{
    return Panel().value_or(QRect());
}

QRect ButtonRect()
{
    return Button().value_or(QRect());
}

bool RightClickAt(QPoint p)
{
    return ClickAt(p, 3);
}

/** Over a menu's first item, and over its last (no separator ends a menu). */
QPoint FirstMenuItem(QRect menu)
{
    return {menu.left() + 40, menu.top() + 12};
}

QPoint LastMenuItem(QRect menu)
{
    return {menu.left() + 40, menu.bottom() - 12};
}

/** Presses the left button at from, moves through the points, releases at the last one. */
bool DragThrough(QPoint from, const std::vector<QPoint>& through)
{
    if (!MovePointer(from) || !Xdo({"mousedown", "1"}))
        return false;
    for (const QPoint& p : through) {
        if (!MovePointer(p))
            return false;
    }
    return Xdo({"mouseup", "1"});
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

bool IsYellow(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

/** A preset group: where the first run puts it (client coordinates) and its size. */
struct GroupPlace
{
    QPoint topLeft;
    QSize size;
};

// Empty Large groups of five columns: 5 x 60 + 38 wide, 48 + 47 high.
const GroupPlace kFirstGroup{{40, 48}, {338, 95}};
const GroupPlace kFifthGroup{{440, 48}, {338, 95}};
const GroupPlace kSixthGroup{{40, 408}, {338, 95}};

class PellavoEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto missing = MissingXFixture({"xdotool", "xwininfo", "xlogo", "import"}))
            PELLAVO_PEER_MISSING(*missing);
        ASSERT_TRUE(mHome.IsValid());
        // The script below quotes paths in single quotes.
        ASSERT_FALSE(Home().contains(u'\''));
        ASSERT_TRUE(QDir().mkpath(QDir(ShotFolder()).absolutePath()));
        // Park the pointer off both windows, so no test starts with a hover.
        ASSERT_TRUE(MovePointer({1200, 900}));
    }

    void TearDown() override
    {
        if (mProgram.state() != QProcess::NotRunning) {
            mProgram.terminate();
            if (!mProgram.waitForFinished(5000)) {
                mProgram.kill();
                mProgram.waitForFinished(2000);
            }
        }
        if (HasFailure()) {
            std::printf(
                "program output:\n%s\nlog of its last run, last lines:\n%s\n",
                ProgramOutput().constData(),
                qPrintable(LogOfLastRun().mid(qMax(0, LogOfLastRun().size() - 40)).join(u'\n')));
        }
        Xdo({"mouseup", "1"});
    }

    QString Home() const { return mHome.Path(); }
    QString AppFolder() const { return mHome.AppFolder(); }
    QString DataFolder() const { return AppFolder() + QStringLiteral("/Data"); }
    QString LogFolder() const { return AppFolder() + QStringLiteral("/Log"); }
    QString FilesFolder() const { return Home() + QStringLiteral("/Files"); }
    QString MarkerPath() const { return Home() + QStringLiteral("/launched.txt"); }
    static QString ShotFolder() { return QStringLiteral(PELLAVO_E2E_SCREENSHOTS); }

    /** The group folders in list order, as groups.txt holds them. */
    QStringList GroupFolders() const
    {
        return IniText::Read(DataFolder() + QStringLiteral("/groups.txt"))
            .List(QStringLiteral("Group"));
    }

    QString GroupPath(int index) const { return DataFolder() + u'/' + mGroups.value(index); }

    QStringList Shortcuts(int group) const
    {
        return IniText::Read(GroupPath(group) + QStringLiteral("/config.txt"))
            .List(QStringLiteral("Link"));
    }

    /** The first run's six groups (made by pellavo-render), three shortcuts in the first: an
        executable script that writes a marker file, a text file and a report. */
    void Seed()
    {
        const ToolResult render = RunTool(QStringLiteral(PELLAVO_RENDER_TOOL),
                                          {DataFolder(), Home() + QStringLiteral("/first.png")});
        ASSERT_TRUE(render.ran && render.exitCode == 0);
        mGroups = GroupFolders();
        ASSERT_EQ(mGroups.size(), 6);

        ASSERT_TRUE(QDir().mkpath(FilesFolder()));
        const QString script = FilesFolder() + QStringLiteral("/write-marker.sh");
        ASSERT_TRUE(
            WriteFile(script, "#!/bin/sh\npwd > '" + QFile::encodeName(MarkerPath()) + "'\n"));
        ASSERT_TRUE(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(WriteFile(FilesFolder() + QStringLiteral("/Notes.txt"), "notes\n"));
        ASSERT_TRUE(WriteFile(FilesFolder() + QStringLiteral("/Report.pdf"), "%PDF-1.4\n"));

        const QStringList names = {"Script.lnk", "Notes.lnk", "Report.lnk"};
        const QStringList targets = {script, FilesFolder() + QStringLiteral("/Notes.txt"),
                                     FilesFolder() + QStringLiteral("/Report.pdf")};
        QByteArray config = "[Link]\r\nCount=3\r\n";
        QByteArray tips = "[LinkIsShowingToolTip]\r\n";
        for (int i = 0; i < names.size(); ++i) {
            const ToolResult made = RunTool(QStringLiteral(PELLAVO_SHORTCUT_TOOL),
                                            {"create", GroupPath(0) + u'/' + names[i], targets[i]});
            ASSERT_TRUE(made.ran && made.exitCode == 0) << names[i].toStdString();
            config += QByteArray::number(i) + '=' + names[i].toLatin1() + "\r\n";
            tips += QByteArray::number(i) + "=1\r\n";
        }
        ASSERT_TRUE(WriteFile(GroupPath(0) + QStringLiteral("/config.txt"), config + tips));
    }

    /** Starts the program on the home folder (the test's own, which it inherits) and waits
        until its first slide has hidden the panel (at hiddenTop). */
    void Start(int hiddenTop = kHiddenTop)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        mProgram.setProcessEnvironment(environment);
        mProgram.setWorkingDirectory(Home());
        mProgram.setProcessChannelMode(QProcess::MergedChannels);
        mProgram.setStandardOutputFile(Home() + QStringLiteral("/program-output.txt"),
                                       QIODevice::Append);
        mProgram.start(QStringLiteral(PELLAVO_BINARY), {});
        ASSERT_TRUE(mProgram.waitForStarted(5000));
        ASSERT_TRUE(PollFor([] { return Panel() && Button(); })) << "the program showed no windows";
        ExpectPanelTop(hiddenTop, "after the start");
    }

    /** Ends the program as a session manager or kill(1) does. */
    void Stop()
    {
        mProgram.terminate();
        ASSERT_TRUE(mProgram.waitForFinished(10000)) << "the program did not end on SIGTERM";
        EXPECT_EQ(mProgram.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mProgram.exitCode(), 0);
    }

    QByteArray ProgramOutput() const
    {
        QFile file(Home() + QStringLiteral("/program-output.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /** Waits until the panel's top (xwininfo) is the wanted one. */
    void ExpectPanelTop(int top, const char* when)
    {
        EXPECT_TRUE(PollFor([top] {
            const auto panel = Panel();
            return panel && panel->top() == top;
        })) << "panel at "
            << Text(PanelRect()) << " instead of top " << top << " " << when;
    }

    /** Over the lowest visible rows of the button, where a person clicks it. */
    static QPoint ButtonStrip(int left = kButtonLeft)
    {
        return {left + kButtonWidth / 2, kVisibleHeight - 3};
    }

    void ShowPanel(int buttonLeft = kButtonLeft)
    {
        // A second click within the double-click time is a double-click, which toggles
        // nothing; a person's next click on the button comes later.
        if (mSinceButtonClick.isValid() && mSinceButtonClick.elapsed() < kDoubleClickMs)
            QThread::msleep(
                static_cast<unsigned long>(kDoubleClickMs - mSinceButtonClick.elapsed()));
        ASSERT_TRUE(ClickAt(ButtonStrip(buttonLeft)));
        mSinceButtonClick.start();
        ExpectPanelTop(kShownTop, "after a click on the button");
    }

    /** A point of the panel's client area on the screen, the panel where it is now. */
    static QPoint OnScreen(QPoint client)
    {
        const auto panel = Panel();
        return panel ? panel->topLeft() + QPoint(kBorder, kBorder) + client : QPoint();
    }

    /** The centre of shortcut cell i of a Large group, in client coordinates. */
    static QPoint CellCentre(const GroupPlace& group, int i)
    {
        return group.topLeft + kGridOffset +
               QPoint(i * kLargeCell.width() + kLargeCell.width() / 2, kLargeCell.height() / 2);
    }

    /** The log's lines since the program last started. */
    QStringList LogOfLastRun() const { return Pellavo::Testing::LogOfLastRun(LogFolder()); }

    int TimerLines() const { return LogOfLastRun().filter(QLatin1String(kTimerLine)).size(); }

    /** The whole screen, saved under the test's name for a person to look at. */
    static QImage Screenshot(const QString& step)
    {
        return Pellavo::Testing::Screenshot(ShotFolder(), step);
    }

    /** The program's windows the server shows now (by their _NET_WM_PID); a menu or a dialog
        that opens is a new one among them. */
    QSet<unsigned long> ShownWindows() const
    {
        const ToolResult found =
            RunTool(QStringLiteral("xdotool"),
                    {"search", "--onlyvisible", "--pid", QString::number(mProgram.processId())});
        QSet<unsigned long> ids;
        for (const QString& line : found.out.split(u'\n', Qt::SkipEmptyParts))
            ids.insert(line.trimmed().toULong());
        return ids;
    }

    /** Waits for a window of the program that was not shown before and answers where it is. */
    std::optional<QRect> NewWindow(const QSet<unsigned long>& before) const
    {
        std::optional<QRect> found;
        PollFor([&] {
            for (const unsigned long id : ShownWindows()) {
                if (!before.contains(id) && (found = WindowWithId(id)))
                    return true;
            }
            return false;
        });
        return found;
    }

    /** Right-clicks at p and waits for the menu that opens there. */
    std::optional<QRect> OpenMenuAt(QPoint p) const
    {
        const QSet<unsigned long> before = ShownWindows();
        if (!RightClickAt(p))
            return std::nullopt;
        return NewWindow(before);
    }

    /** Starts the drag source on the files (with its options first), its window out of the
        panel's way; answers where the window settled. */
    static std::optional<QRect> StartDragSource(QProcess& source, const QStringList& files,
                                                const QStringList& options = {})
    {
        QStringList arguments = options;
        for (const QString& file : files)
            arguments.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        source.start(QStringLiteral(PELLAVO_DRAG_SOURCE), arguments);
        if (!source.waitForStarted(5000) || !source.waitForReadyRead(10000))
            return std::nullopt;
        const QString ready = QString::fromLocal8Bit(source.readLine()).trimmed();
        if (!ready.startsWith(QStringLiteral("ready ")))
            return std::nullopt;
        const unsigned long sourceId = ready.section(u' ', 1).toULong();
        // Out of the panel's way, then until the manager leaves it alone.
        if (!Xdo({"windowmove", "--sync", QString::number(sourceId), "1130", "700"}))
            return std::nullopt;
        std::optional<QRect> sourceAt;
        if (!PollFor([&] {
                const auto before = WindowWithId(sourceId);
                QThread::msleep(100);
                sourceAt = WindowWithId(sourceId);
                return before && sourceAt && before->topLeft() == sourceAt->topLeft();
            }))
            return std::nullopt;
        return sourceAt;
    }

    Pellavo::Testing::PrivateHome mHome;
    QProcess mProgram;
    QStringList mGroups;
    QElapsedTimer mSinceButtonClick;
};

TEST_F(PellavoEndToEndTest, FirstStartCreatesThePresetsAndSlidesThePanelOutOfView)
{
    Start();
    const QStringList groups = GroupFolders();
    ASSERT_EQ(groups.size(), 6);
    for (const QString& name : groups) {
        EXPECT_TRUE(QFileInfo(DataFolder() + u'/' + name).isDir()) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(DataFolder() + u'/' + name + QStringLiteral("/settings.txt")))
            << name.toStdString();
    }
    const IniText first = IniText::Read(DataFolder() + u'/' + groups[0] + "/settings.txt");
    EXPECT_EQ(Text(first.Value("Rect", "X")), "40");
    EXPECT_EQ(Text(first.Value("Rect", "Y")), "48");

    // From its stored top 0 to -610 in steps of 200: four ticks.
    EXPECT_TRUE(PollFor([this] { return TimerLines() == 4; }, 3000)) << TimerLines();
    const auto panel = Panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*panel), Text(QRect(kPanelLeft, kHiddenTop, kPanelWidth, kPanelHeight)));
    const auto button = Button();
    ASSERT_TRUE(button);
    EXPECT_EQ(Text(*button), Text(QRect(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight)));

    // Only the button's lowest five rows show, yellow, and nothing of the panel.
    const QImage screen = Screenshot(QStringLiteral("hidden"));
    ASSERT_FALSE(screen.isNull());
    for (const QPoint p : {QPoint(kButtonLeft, 0), QPoint(kButtonLeft + 50, 2),
                           QPoint(kButtonLeft + kButtonWidth - 1, kVisibleHeight - 1)})
        EXPECT_TRUE(IsYellow(screen.pixelColor(p))) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(kButtonLeft + 50, kVisibleHeight), QPoint(kButtonLeft - 1, 2),
                           QPoint(kButtonLeft + kButtonWidth, 2), QPoint(kPanelLeft + 500, 300)})
        EXPECT_FALSE(IsYellow(screen.pixelColor(p))) << p.x() << "," << p.y();
}

TEST_F(PellavoEndToEndTest, AClickOnTheButtonSlidesThePanelDownBelowIt)
{
    Seed();
    Start();
    ASSERT_TRUE(PollFor([this] { return TimerLines() == 4; }, 3000));
    ShowPanel();
    // 615 pixels to go: one tick.
    EXPECT_TRUE(PollFor([this] { return TimerLines() == 5; }, 3000)) << TimerLines();
    const auto panel = Panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Text(*panel), Text(QRect(kPanelLeft, kShownTop, kPanelWidth, kPanelHeight)));
    EXPECT_EQ(Text(ButtonRect().topLeft()), Text(QPoint(kButtonLeft, kButtonTop)));

    // The pointer away from the groups, so no hover mark shows.
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage screen = Screenshot(QStringLiteral("shown"));
    ASSERT_FALSE(screen.isNull());
    // The button's rows, then right below them the panel's border.
    EXPECT_TRUE(IsYellow(screen.pixelColor(kButtonLeft + 50, kVisibleHeight - 1)));
    EXPECT_EQ(Text(screen.pixelColor(kButtonLeft + 50, kShownTop)), "#404040");
    EXPECT_EQ(Text(screen.pixelColor(kPanelLeft, 300)), "#404040");
    EXPECT_NE(Text(screen.pixelColor(kPanelLeft + kBorder, 300)), "#404040");
}

TEST_F(PellavoEndToEndTest, TheHotkeyShowsThePanelWithTheKeyboardFromAnywhereAndHidesIt)
{
    Seed();
    ForeignWindow other;
    ASSERT_TRUE(other.Start(QStringLiteral("OtherApplication"), {1060, 700}));
    Start();
    // The grab follows the first show; the log says when it is in place.
    ASSERT_TRUE(PollFor([this] {
        return !LogOfLastRun()
                    .filter(QStringLiteral("GlobalHotkey::Grab() # hotkey Ctrl+Alt+Space"))
                    .isEmpty();
    })) << "the default hotkey was not taken";
    const ToolResult found =
        RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Pellavo$"});
    const unsigned long panelId = found.out.section('\n', 0, 0).trimmed().toULong();
    ASSERT_NE(panelId, 0u);
    auto focused = [] {
        return RunTool(QStringLiteral("xdotool"), {"getwindowfocus"}).out.trimmed().toULong();
    };

    // Another program has the keyboard.
    ASSERT_TRUE(Xdo({"windowactivate", "--sync", QString::number(other.Id())}));
    ASSERT_TRUE(PollFor([&] { return focused() == other.Id(); }));
    ASSERT_TRUE(Xdo({"key", "ctrl+alt+space"}));
    ExpectPanelTop(kShownTop, "after the hotkey");
    EXPECT_TRUE(PollFor([&] { return focused() == panelId; }, 3000))
        << "the keyboard is with " << focused() << ", not the panel " << panelId;
    QThread::msleep(300);
    Screenshot(QStringLiteral("shown"));

    ASSERT_TRUE(Xdo({"key", "ctrl+alt+space"}));
    ExpectPanelTop(kHiddenTop, "after the hotkey again");
    Screenshot(QStringLiteral("hidden"));

    // And once more from the hidden state, now that the panel had the keyboard last.
    ASSERT_TRUE(Xdo({"key", "ctrl+alt+space"}));
    ExpectPanelTop(kShownTop, "after the hotkey a third time");
}

TEST_F(PellavoEndToEndTest, AClickOnAShortcutStartsItAndHidesThePanel)
{
    Seed();
    Start();
    ShowPanel();
    ASSERT_TRUE(MovePointer(OnScreen(CellCentre(kFirstGroup, 0))));
    QThread::msleep(100);
    Screenshot(QStringLiteral("hover"));
    ASSERT_TRUE(Xdo({"click", "1"}));

    ASSERT_TRUE(PollFor([this] { return QFileInfo::exists(MarkerPath()); }))
        << "the script did not run";
    QFile marker(MarkerPath());
    ASSERT_TRUE(PollFor([&marker] { return QFileInfo(marker).size() > 0; }, 3000));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // Started in its own folder.
    EXPECT_EQ(QString::fromLocal8Bit(marker.readAll()).trimmed().toStdString(),
              QFileInfo(FilesFolder()).canonicalFilePath().toStdString());
    ExpectPanelTop(kHiddenTop, "after a click on a shortcut");
}

TEST_F(PellavoEndToEndTest, RestingOnAShortcutShowsItsTipAboveThePanelUntilThePointerLeavesTheGroup)
{
    Seed();
    Start();
    ShowPanel();
    const ToolResult found =
        RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Pellavo$"});
    const unsigned long panelId = found.out.section('\n', 0, 0).trimmed().toULong();
    ASSERT_NE(panelId, 0u) << "no panel window";
    const QSet<unsigned long> before = ShownWindows();
    // Where a shortcut's tip goes: its cell's left edge, 35 above the group's top.
    const auto tipPoint = [](int cell) {
        return OnScreen(
            QPoint(kFirstGroup.topLeft.x() + kGridOffset.x() + cell * kLargeCell.width(),
                   kFirstGroup.topLeft.y() - 35));
    };
    // Qt puts a tip below its point, by 16 pixels on Qt 6.4 (Debian 12) and by the pointer's
    // height, 24 on X11, on Qt 6.8 (Debian 13).
    constexpr int kBelowPoint = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? 24 : 16;
    const auto nearPoint = [](QRect tip, QPoint point) {
        const QPoint d = tip.topLeft() - point;
        return d.x() >= 0 && d.x() <= 8 && d.y() >= 0 && d.y() <= kBelowPoint + 4;
    };

    // Right onto the shortcut from outside the group, as a quick hand gets there.
    ASSERT_TRUE(MovePointer(OnScreen(CellCentre(kFirstGroup, 1))));
    unsigned long tipId = 0;
    EXPECT_TRUE(PollFor(
        [&] {
            for (const unsigned long id : ShownWindows()) {
                if (!before.contains(id))
                    tipId = id;
            }
            return tipId != 0;
        },
        3000))
        << "no tip window was mapped";
    Screenshot(QStringLiteral("tip"));
    ASSERT_NE(tipId, 0u);
    std::optional<QRect> tip = WindowWithId(tipId);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(nearPoint(*tip, tipPoint(1)))
        << "tip at " << Text(*tip) << ", the point at " << Text(tipPoint(1));
    const QList<unsigned long> stacking = StackingOrder();
    EXPECT_TRUE(stacking.contains(tipId) && stacking.contains(panelId) &&
                stacking.indexOf(tipId) < stacking.indexOf(panelId))
        << "the tip is not above the panel";

    // On to the first shortcut: the tip moves to it.
    ASSERT_TRUE(MovePointer(OnScreen(CellCentre(kFirstGroup, 0))));
    EXPECT_TRUE(PollFor(
        [&] {
            tip = WindowWithId(tipId);
            return tip && ShownWindows().contains(tipId) && nearPoint(*tip, tipPoint(0));
        },
        3000))
        << "tip at " << Text(tip.value_or(QRect()));

    // The empty part of the group keeps it; leaving the group hides it.
    ASSERT_TRUE(MovePointer(OnScreen(CellCentre(kFirstGroup, 4))));
    QThread::msleep(500);
    EXPECT_TRUE(ShownWindows().contains(tipId)) << "the tip went over the empty grid";
    ASSERT_TRUE(MovePointer(OnScreen({900, 450})));
    EXPECT_TRUE(PollFor([&] { return !ShownWindows().contains(tipId); }, 3000))
        << "the tip stayed after the pointer left the group";
}

TEST_F(PellavoEndToEndTest, TypingDimsTheOtherShortcutsAndEnterStartsTheMatch)
{
    Seed();
    Start();
    ShowPanel();
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage before = Screenshot(QStringLiteral("before"));
    ASSERT_FALSE(before.isNull());

    // The script's caption is its target's name, "write-marker"; Notes and Report differ.
    ASSERT_TRUE(Xdo({"type", "--delay", "60", "MARK"}));
    QThread::msleep(400);
    const QImage typed = Screenshot(QStringLiteral("typed"));
    ASSERT_FALSE(typed.isNull());
    // Each cell's 32-pixel icon, and a patch of the group's background above the grid.
    const auto icon = [](int i) {
        const QPoint centre = OnScreen(CellCentre(kFirstGroup, i));
        return QRect(centre.x() - 16, centre.y() - 16, 32, 32);
    };
    const QPoint patch = OnScreen(kFirstGroup.topLeft + QPoint(12, 14));
    EXPECT_EQ(DifferingPixels(before, typed, icon(0)), 0) << "the match changed";
    for (int i : {1, 2}) {
        EXPECT_GT(DifferingPixels(before, typed, icon(i)), 100) << i << " is not dimmed";
        EXPECT_LT(Contrast(typed, icon(i)), Contrast(before, icon(i)) * 0.6)
            << i << " did not fade into the background";
    }
    EXPECT_EQ(Text(typed.pixelColor(patch)), Text(before.pixelColor(patch)));
    // The query field: pixels at the bottom, left of the stick button, changed.
    const QRect field(OnScreen({kClientWidth - 37 - 23 - 8 - 60, kClientHeight - 22}),
                      QSize(60, 20));
    EXPECT_GT(DifferingPixels(before, typed, field), 100) << "no query field";

    ASSERT_TRUE(Xdo({"key", "Return"}));
    ASSERT_TRUE(PollFor([this] { return QFileInfo::exists(MarkerPath()); }))
        << "the script did not run";
    ExpectPanelTop(kHiddenTop, "after Enter");
}

TEST_F(PellavoEndToEndTest, DraggingAShortcutOntoAnotherGroupMovesItsFile)
{
    Seed();
    Start();
    ShowPanel();
    const QPoint from = OnScreen(CellCentre(kFirstGroup, 1));
    const QPoint into = OnScreen(kFifthGroup.topLeft + QPoint(160, 55));
    ASSERT_TRUE(
        DragThrough(from, {from + QPoint(8, 0), from + QPoint(150, 0), into, into + QPoint(2, 2)}));

    // The file goes first, then each group saves its list.
    const QString moved = GroupPath(4) + QStringLiteral("/Notes.lnk");
    EXPECT_TRUE(PollFor([&] {
        return QFileInfo::exists(moved) &&
               !QFileInfo::exists(GroupPath(0) + QStringLiteral("/Notes.lnk")) &&
               Shortcuts(0).size() == 2 && Shortcuts(4).size() == 1;
    })) << "the shortcut did not move";
    EXPECT_TRUE(QFileInfo::exists(moved));
    EXPECT_FALSE(QFileInfo::exists(GroupPath(0) + QStringLiteral("/Notes.lnk")));
    EXPECT_EQ(Text(Shortcuts(0)), "Script.lnk|Report.lnk");
    EXPECT_EQ(Text(Shortcuts(4)), "Notes.lnk");
    const IniText target = IniText::Read(GroupPath(4) + QStringLiteral("/config.txt"));
    EXPECT_EQ(Text(target.Value("LinkIsShowingToolTip", "0")), "1");
    // The drag brought the first group to the front: it is last in the list now.
    EXPECT_EQ(GroupFolders().value(5).toStdString(), mGroups[0].toStdString());
    // A drag is no click: the panel stays.
    EXPECT_EQ(PanelRect().top(), kShownTop);
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(200);
    Screenshot(QStringLiteral("moved"));
}

TEST_F(PellavoEndToEndTest, AFileDroppedFromAnotherProgramBecomesAShortcutWhereDropped)
{
    Seed();
    const QString dropped = FilesFolder() + QStringLiteral("/Dropped file.txt");
    ASSERT_TRUE(WriteFile(dropped, "dropped\n"));

    QProcess source;
    const std::optional<QRect> sourceAt = StartDragSource(source, {dropped});
    ASSERT_TRUE(sourceAt) << "the drag source did not show";

    Start();
    // As a person does: press in the other program, drag over the button, which brings the
    // panel out, then on to the second cell's left half of the first group.
    const QPoint s = sourceAt->topLeft() + QPoint(60, 60);
    ASSERT_TRUE(MovePointer(s));
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    QThread::msleep(200);
    ASSERT_TRUE(MovePointer(s + QPoint(20, 20)));
    QThread::msleep(200);
    ASSERT_TRUE(MovePointer(ButtonStrip()));
    QThread::msleep(200);
    ASSERT_TRUE(MovePointer(ButtonStrip() + QPoint(4, 1)));
    ExpectPanelTop(kShownTop, "when a drag came over the button");
    const QPoint t = OnScreen(CellCentre(kFirstGroup, 1) - QPoint(24, 0));
    ASSERT_TRUE(MovePointer(t));
    QThread::msleep(200);
    ASSERT_TRUE(MovePointer(t + QPoint(4, 4)));
    QThread::msleep(200);
    Screenshot(QStringLiteral("over-group"));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));

    EXPECT_TRUE(source.waitForReadyRead(5000));
    EXPECT_EQ(source.readLine().trimmed().toStdString(), "finished link");
    EXPECT_TRUE(PollFor([this] { return Shortcuts(0).size() == 4; })) << "nothing was added";
    const QStringList links = Shortcuts(0);
    ASSERT_EQ(links.size(), 4);
    EXPECT_EQ(links[0].toStdString(), "Script.lnk");
    EXPECT_EQ(Text(links.mid(2)), "Notes.lnk|Report.lnk");
    const QString added = GroupPath(0) + u'/' + links[1];
    EXPECT_TRUE(added.endsWith(QStringLiteral(".lnk"))) << added.toStdString();
    EXPECT_TRUE(QFileInfo(added).isFile()) << added.toStdString();
    const ToolResult info = RunTool(QStringLiteral(PELLAVO_SHORTCUT_TOOL), {"info", added});
    EXPECT_TRUE(info.ran && info.exitCode == 0);
    EXPECT_TRUE(info.out.contains(QStringLiteral("  Target: ") + dropped + u'\n'))
        << info.out.toStdString();
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(200);
    Screenshot(QStringLiteral("dropped"));
    source.kill();
    source.waitForFinished(2000);
}

// A file manager deletes the original after a drop answered with move; a source that offers
// no link must get copy, on the panel and on the button alike.
TEST_F(PellavoEndToEndTest, ASourceOfferingOnlyCopyOrMoveGetsCopyAndKeepsItsFile)
{
    Seed();
    const QString dropped = FilesFolder() + QStringLiteral("/Kept file.txt");
    ASSERT_TRUE(WriteFile(dropped, "kept\n"));
    QProcess source;
    const std::optional<QRect> sourceAt =
        StartDragSource(source, {dropped}, {QStringLiteral("--copy-or-move")});
    ASSERT_TRUE(sourceAt) << "the drag source did not show";
    Start();

    const struct
    {
        const char* name;
        QPoint target;
        int shortcuts; // in the first group afterwards
    } drops[] = {
        {"on the button", ButtonStrip() + QPoint(10, 0), 3},
        // The right half of the second cell: the new shortcut goes third.
        {"on a group",
         QPoint(kPanelLeft + kBorder, kShownTop + kBorder) + CellCentre(kFirstGroup, 1), 4},
    };
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.name);
        const QPoint s = sourceAt->topLeft() + QPoint(60, 60);
        ASSERT_TRUE(MovePointer(s));
        ASSERT_TRUE(Xdo({"mousedown", "1"}));
        QThread::msleep(200);
        for (const QPoint p : {s + QPoint(20, 20), ButtonStrip(), ButtonStrip() + QPoint(4, 1),
                               drop.target, drop.target + QPoint(4, 2)}) {
            ASSERT_TRUE(MovePointer(p));
            QThread::msleep(200);
        }
        ExpectPanelTop(kShownTop, "when a drag came over the button");
        ASSERT_TRUE(Xdo({"mouseup", "1"}));

        EXPECT_TRUE(source.waitForReadyRead(5000));
        EXPECT_EQ(source.readLine().trimmed().toStdString(), "finished copy");
        EXPECT_TRUE(QFileInfo(dropped).isFile()) << "the source deleted its file";
        EXPECT_TRUE(PollFor([&] { return Shortcuts(0).size() == drop.shortcuts; }, 3000))
            << Text(Shortcuts(0));
    }
    const ToolResult info = RunTool(QStringLiteral(PELLAVO_SHORTCUT_TOOL),
                                    {"info", GroupPath(0) + u'/' + Shortcuts(0).value(2)});
    EXPECT_TRUE(info.out.contains(QStringLiteral("  Target: ") + dropped + u'\n'))
        << info.out.toStdString();
    source.kill();
    source.waitForFinished(2000);
}

TEST_F(PellavoEndToEndTest, MovingAndResizingAGroupStoresTheSnappedPlaceAndColumns)
{
    Seed();
    Start();
    ShowPanel();
    const QString settings = GroupPath(5) + QStringLiteral("/settings.txt");
    auto stored = [&settings] {
        const IniText ini = IniText::Read(settings);
        return QStringList({ini.Value("Rect", "X").value_or("-"),
                            ini.Value("Rect", "Y").value_or("-"),
                            ini.Value("Rect", "Column").value_or("-")});
    };
    ASSERT_EQ(Text(stored()), "40|408|0");

    // By (53, -37) from (40, 408) on its move strip: (93, 371) lands on (88, 368).
    const QPoint strip = OnScreen(kSixthGroup.topLeft + QPoint(150, 10));
    ASSERT_TRUE(DragThrough(
        strip, {strip + QPoint(6, 0), strip + QPoint(30, -20), strip + QPoint(53, -37)}));
    EXPECT_TRUE(PollFor([&] {
        return stored() == QStringList({"88", "368", "0"});
    })) << Text(stored());

    // The grip, 130 to the left: the right edge at 296 leaves 198 inside for two columns.
    const QPoint grip =
        OnScreen(QPoint(88, 368) + QPoint(kSixthGroup.size.width(), kSixthGroup.size.height()) -
                 QPoint(10, 10));
    ASSERT_TRUE(
        DragThrough(grip, {grip - QPoint(6, 0), grip - QPoint(60, -10), grip - QPoint(130, -20)}));
    EXPECT_TRUE(PollFor([&] {
        return stored() == QStringList({"88", "368", "2"});
    })) << Text(stored());
    EXPECT_EQ(PanelRect().top(), kShownTop);
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(200);
    Screenshot(QStringLiteral("moved-and-resized"));
}

struct Activation
{
    const char* name;
    // How the other application's window becomes active.
    std::function<bool(unsigned long window, QRect at)> activate;
};

TEST_F(PellavoEndToEndTest, AnotherApplicationBecomingActiveHidesThePanelUnlessStuck)
{
    Seed();
    ForeignWindow other;
    ASSERT_TRUE(other.Start(QStringLiteral("OtherApplication"), {1060, 700}));
    const auto otherAt = WindowWithId(other.Id());
    ASSERT_TRUE(otherAt);
    Start();

    const Activation activations[] = {
        {"a click in it", [](unsigned long, QRect at) { return ClickAt(at.center()); }},
        {"a request to the window manager",
         [](unsigned long w, QRect) {
             return Xdo({"windowactivate", "--sync", QString::number(w)});
         }},
    };
    for (const Activation& activation : activations) {
        SCOPED_TRACE(activation.name);
        ShowPanel();
        ASSERT_TRUE(activation.activate(other.Id(), *otherAt));
        ExpectPanelTop(kHiddenTop, "after another application became active");
    }

    ShowPanel();
    // The stick button: 23 x 24, 37 from the client's right edge and 2 from its bottom.
    const QPoint stick = OnScreen(QPoint(kClientWidth - 37 - 23 / 2, kClientHeight - 2 - 24 / 2));
    ASSERT_TRUE(ClickAt(stick));
    QThread::msleep(200);
    Screenshot(QStringLiteral("stuck"));
    for (const Activation& activation : activations) {
        SCOPED_TRACE(activation.name);
        ASSERT_TRUE(activation.activate(other.Id(), *otherAt));
        QThread::msleep(kSettleMs);
        EXPECT_EQ(PanelRect().top(), kShownTop) << "a stuck panel slid away";
        // A click on the panel's background, which asks to hide, is refused as well.
        ASSERT_TRUE(ClickAt(OnScreen({900, 450})));
        QThread::msleep(kSettleMs / 2);
        EXPECT_EQ(PanelRect().top(), kShownTop) << "a stuck panel slid away after a click in it";
    }

    // Up again: auto-hide is back.
    ASSERT_TRUE(ClickAt(stick));
    ASSERT_TRUE(activations[1].activate(other.Id(), *otherAt));
    ExpectPanelTop(kHiddenTop, "after the stick button was released");
}

TEST_F(PellavoEndToEndTest, TerminationStoresThePlacesAndTheNextStartUsesThem)
{
    Seed();
    Start();
    // Sideways by 50: more than 4 pixels starts the drag, the next move moves the button.
    const QPoint press = ButtonStrip();
    ASSERT_TRUE(DragThrough(press, {press + QPoint(6, 0), press + QPoint(56, 0)}));
    EXPECT_TRUE(PollFor([] { return ButtonRect().left() == kButtonLeft + 50; }))
        << "the button did not follow the drag";
    EXPECT_EQ(ButtonRect().top(), kButtonTop);
    // Released away from the press: no toggle.
    QThread::msleep(300);
    EXPECT_EQ(PanelRect().top(), kHiddenTop);

    // Narrower by 50 through the panel's right border.
    ShowPanel(kButtonLeft + 50);
    const QPoint border = OnScreen({kClientWidth + 1, 300});
    ASSERT_TRUE(DragThrough(border, {border - QPoint(20, 0), border - QPoint(50, 0)}));
    EXPECT_TRUE(PollFor([] { return PanelRect().width() == kPanelWidth - 50; }))
        << "the panel was not resized";
    EXPECT_EQ(Text(PanelRect().topLeft()), Text(QPoint(kPanelLeft, kShownTop)));

    Stop();
    const IniText ini = IniText::Read(AppFolder() + QStringLiteral("/Settings.ini"));
    ASSERT_TRUE(ini.Exists());
    // x * 100000 + y, the y part of the button always 500.
    EXPECT_EQ(Text(ini.Value("StartButtonForm", "StartButtonPos")), "35000500");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowPos")), "10000005");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowSize")), "95000600");
    EXPECT_EQ(Text(ini.Value("EdgeForm", "VisbleHeight")), "5");
    const QStringList log = LogOfLastRun();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().endsWith(QLatin1String(kCloseLine))) << log.last().toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Signal 15: closing")).size(), 1);

    // The next start puts both windows back, and stores a hidden panel's place as it is.
    Start();
    EXPECT_EQ(Text(ButtonRect().topLeft()), Text(QPoint(kButtonLeft + 50, kButtonTop)));
    EXPECT_EQ(Text(PanelRect()),
              Text(QRect(kPanelLeft, kHiddenTop, kPanelWidth - 50, kPanelHeight)));
    Stop();
    const IniText second = IniText::Read(AppFolder() + QStringLiteral("/Settings.ini"));
    EXPECT_EQ(Text(second.Value("MainForm", "WindowPosX")), "100");
    EXPECT_EQ(Text(second.Value("MainForm", "WindowPosY")), std::to_string(kHiddenTop));
    EXPECT_EQ(Text(second.Value("StartButtonForm", "StartButtonPos")), "35000500");
}

TEST_F(PellavoEndToEndTest, SmallFromTheGroupMenuLaysTheGroupOutAgainAndStoresTheStyle)
{
    Seed();
    Start();
    ShowPanel();
    const QString settings = GroupPath(0) + QStringLiteral("/settings.txt");
    auto style = [&settings] {
        const IniText ini = IniText::Read(settings);
        return QStringList({ini.Value("IconStyle", "IsLarge").value_or("-"),
                            ini.Value("IconStyle", "IsTitleVisible").value_or("-")});
    };
    ASSERT_EQ(Text(style()), "1|0");
    // Between the first group and the fifth: the panel's background while the first group has
    // its five Large columns, inside it once its five Small ones (120 wide each) are laid out.
    const QPoint between = OnScreen(QPoint(410, kFirstGroup.topLeft.y() + 20));
    // Near its bottom: inside it while Large (95 high), the background once Small (71 high).
    const QPoint nearBottom = OnScreen(kFirstGroup.topLeft + QPoint(20, 85));
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage before = Screenshot(QStringLiteral("large"));
    ASSERT_FALSE(before.isNull());

    // The fifth cell of the first group is empty grid: the group's menu, not a shortcut's.
    const auto menu = OpenMenuAt(OnScreen(CellCentre(kFirstGroup, 4)));
    ASSERT_TRUE(menu) << "no group menu opened";
    const QSet<unsigned long> withMenu = ShownWindows();
    // "Icon Style" is the first item; resting on it opens its submenu.
    ASSERT_TRUE(MovePointer(FirstMenuItem(*menu)));
    ASSERT_TRUE(MovePointer(FirstMenuItem(*menu) + QPoint(2, 0)));
    const auto styles = NewWindow(withMenu);
    ASSERT_TRUE(styles) << "the Icon Style submenu did not open";
    Screenshot(QStringLiteral("menu"));
    // Large, Large With Text, Small: the third of three items of one height.
    const QPoint smallItem(styles->left() + 40, styles->top() + styles->height() * 5 / 6);
    ASSERT_TRUE(MovePointer(QPoint(styles->left() + 40, FirstMenuItem(*styles).y())));
    ASSERT_TRUE(MovePointer(smallItem));
    QThread::msleep(100);
    ASSERT_TRUE(Xdo({"click", "1"}));

    EXPECT_TRUE(PollFor([&style] { return style() == QStringList({"0", "1"}); })) << Text(style());
    // Only the style changed; the group keeps its place, columns and colour.
    const IniText after = IniText::Read(settings);
    EXPECT_EQ(Text(after.Value("Rect", "X")), "40");
    EXPECT_EQ(Text(after.Value("Rect", "Y")), "48");
    EXPECT_EQ(Text(after.Value("Rect", "Column")), "0");
    EXPECT_EQ(Text(after.Value("Background", "Index")), "5");
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage laidOut = Screenshot(QStringLiteral("small"));
    ASSERT_FALSE(laidOut.isNull());
    EXPECT_EQ(Text(laidOut.pixelColor(OnScreen({20, 20}))),
              Text(before.pixelColor(OnScreen({20, 20}))))
        << "the panel's background changed";
    EXPECT_NE(Text(laidOut.pixelColor(between)), Text(before.pixelColor(between)))
        << "the group did not grow to the right";
    EXPECT_NE(Text(laidOut.pixelColor(nearBottom)), Text(before.pixelColor(nearBottom)))
        << "the group did not shrink to one Small row";
    EXPECT_EQ(PanelRect().top(), kShownTop);
}

TEST_F(PellavoEndToEndTest, RenameGroupEditsTheNameInItsStripEnterKeepsEscCancelsEmptyRemoves)
{
    Seed();
    Start();
    ShowPanel();
    const QString settings = GroupPath(0) + QStringLiteral("/settings.txt");
    auto title = [&settings] { return IniText::Read(settings).Value("Title", "Text"); };
    ASSERT_FALSE(title()) << "a preset group is unnamed";
    // The name's place in the top strip, and each shortcut's 32-pixel icon below it.
    const QRect strip(OnScreen(kFirstGroup.topLeft + QPoint(19, 9)),
                      QSize(kFirstGroup.size.width() - 38, 16));
    const auto icon = [](int i) {
        const QPoint centre = OnScreen(CellCentre(kFirstGroup, i));
        return QRect(centre.x() - 16, centre.y() - 16, 32, 32);
    };
    const auto shot = [](const QString& step) {
        MovePointer({1200, 900});
        QThread::msleep(400);
        return Screenshot(step);
    };
    // The group's menu on its empty fifth cell; Icon Style, Background, then Rename Group.
    const auto openEditor = [&] {
        const auto menu = OpenMenuAt(OnScreen(CellCentre(kFirstGroup, 4)));
        if (!menu)
            return false;
        const bool chosen = Xdo({"key", "--delay", "100", "Down", "Down", "Down", "Return"});
        QThread::msleep(300);
        return chosen;
    };
    const QImage unnamed = shot(QStringLiteral("rename-unnamed"));
    ASSERT_FALSE(unnamed.isNull());

    ASSERT_TRUE(openEditor()) << "no group menu opened";
    ASSERT_TRUE(Xdo({"type", "--delay", "60", "Work"}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    EXPECT_TRUE(PollFor([&] { return title() == QStringLiteral("Work"); })) << Text(title());
    const QImage named = shot(QStringLiteral("rename-named"));
    EXPECT_GT(DifferingPixels(unnamed, named, strip), 30) << "the name is not shown";
    for (int i : {0, 1, 2})
        EXPECT_EQ(DifferingPixels(unnamed, named, icon(i)), 0) << "shortcut " << i << " moved";
    EXPECT_EQ(PanelRect().top(), kShownTop);

    // Esc gives the edit up, and only the edit: the panel stays.
    ASSERT_TRUE(openEditor()) << "no group menu opened";
    ASSERT_TRUE(Xdo({"type", "--delay", "60", "Games"}));
    ASSERT_TRUE(Xdo({"key", "Escape"}));
    QThread::msleep(500);
    EXPECT_EQ(Text(title()), "Work");
    EXPECT_EQ(PanelRect().top(), kShownTop) << "Esc in the editor hid the panel";
    const QImage cancelled = shot(QStringLiteral("rename-cancelled"));
    EXPECT_EQ(DifferingPixels(named, cancelled, strip), 0) << "the strip shows something else";

    // The editor opens with the whole name selected: one key empties it, Enter removes it.
    ASSERT_TRUE(openEditor()) << "no group menu opened";
    ASSERT_TRUE(Xdo({"key", "BackSpace"}));
    ASSERT_TRUE(Xdo({"key", "Return"}));
    EXPECT_TRUE(PollFor([&] { return !title(); })) << Text(title());
    const QImage removed = shot(QStringLiteral("rename-removed"));
    EXPECT_EQ(DifferingPixels(unnamed, removed, strip), 0) << "the strip is not as before";
}

TEST_F(PellavoEndToEndTest, OptionsFromTheBackgroundMenuMovesTheButtonToTheNewHeightAtOnce)
{
    Seed();
    Start();
    ShowPanel();
    const auto menu = OpenMenuAt(OnScreen({900, 450}));
    ASSERT_TRUE(menu) << "no background menu opened";
    Screenshot(QStringLiteral("menu"));
    // "Options ..." is the first item.
    ASSERT_TRUE(ClickAt(FirstMenuItem(*menu)));
    const ToolResult found = RunTool(QStringLiteral("xdotool"),
                                     {"search", "--sync", "--onlyvisible", "--name", "^Options$"});
    ASSERT_TRUE(found.ran && found.exitCode == 0) << "the Options dialog did not open";
    const unsigned long dialogId = found.out.section('\n', 0, 0).trimmed().toULong();
    const auto dialog = WindowWithId(dialogId);
    ASSERT_TRUE(dialog);
    QThread::msleep(200);
    Screenshot(QStringLiteral("dialog"));

    // The dialog has the keyboard, on its page tabs; the height's spin box is next. All of its
    // text replaced by 20, then Enter for OK.
    EXPECT_TRUE(PollFor([dialogId] {
        const ToolResult active = RunTool(QStringLiteral("xdotool"), {"getactivewindow"});
        return active.out.trimmed().toULong() == dialogId;
    })) << "the dialog is not the active window";
    ASSERT_TRUE(Xdo({"key", "Tab"}));
    ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "ctrl+a"}));
    ASSERT_TRUE(Xdo({"type", "--delay", "50", "20"}));
    ASSERT_TRUE(Xdo({"key", "Return"}));

    EXPECT_TRUE(PollFor([dialogId] { return !WindowWithId(dialogId); }, 3000))
        << "the dialog stayed open";
    QThread::msleep(300);
    ASSERT_EQ(mProgram.state(), QProcess::Running) << "closing the dialog ended the program";
    constexpr int kNewHeight = 20;
    EXPECT_TRUE(PollFor([] { return ButtonRect().top() == kNewHeight - kButtonHeight; }))
        << "button at " << Text(ButtonRect());
    EXPECT_EQ(Text(ButtonRect()),
              Text(QRect(kButtonLeft, kNewHeight - kButtonHeight, kButtonWidth, kButtonHeight)));
    const QString ini = AppFolder() + QStringLiteral("/Settings.ini");
    EXPECT_TRUE(PollFor([&ini] {
        return IniText::Read(ini).Value("EdgeForm", "VisbleHeight") == QStringLiteral("20");
    })) << Text(IniText::Read(ini).Value("EdgeForm", "VisbleHeight"));
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    Screenshot(QStringLiteral("moved"));
}

TEST_F(PellavoEndToEndTest, ExitApplicationFromTheBackgroundMenuEndsTheProgramAndStoresThePlaces)
{
    Seed();
    Start();
    ShowPanel();
    const auto menu = OpenMenuAt(OnScreen({900, 450}));
    ASSERT_TRUE(menu) << "no background menu opened";
    // "Exit Application" is the last item.
    ASSERT_TRUE(MovePointer(LastMenuItem(*menu)));
    QThread::msleep(100);
    Screenshot(QStringLiteral("menu"));
    ASSERT_TRUE(Xdo({"click", "1"}));

    ASSERT_TRUE(mProgram.waitForFinished(10000)) << "the program did not end";
    EXPECT_EQ(mProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(mProgram.exitCode(), 0);
    const IniText ini = IniText::Read(AppFolder() + QStringLiteral("/Settings.ini"));
    ASSERT_TRUE(ini.Exists());
    EXPECT_EQ(Text(ini.Value("StartButtonForm", "StartButtonPos")), "30000500");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowPos")), "10000005");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowSize")), "100000600");
    const QStringList log = LogOfLastRun();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().endsWith(QLatin1String(kCloseLine))) << log.last().toStdString();
    // Ended by the command, not by a signal.
    EXPECT_FALSE(log.filter(QStringLiteral("TMainForm::mMenuItemExitApplicationClick")).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("Signal 15")).isEmpty());
}

// Settings.ini replaced by a folder while the program runs: the places cannot be stored, but
// Exit and a termination signal still end the program (and so free its instance lock).
TEST_F(PellavoEndToEndTest, WhenSettingsIniCannotBeWrittenExitAndSignalsStillEndTheProgram)
{
    Seed();
    const QString settings = AppFolder() + QStringLiteral("/Settings.ini");
    const struct
    {
        const char* name;
        bool fromMenu;
    } endings[] = {{"Exit from the background menu", true}, {"SIGTERM", false}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        Start();
        ASSERT_TRUE(QFile::remove(settings));
        ASSERT_TRUE(QDir().mkdir(settings));
        QElapsedTimer sinceEnd;
        if (ending.fromMenu) {
            ShowPanel();
            const auto menu = OpenMenuAt(OnScreen({900, 450}));
            ASSERT_TRUE(menu) << "no background menu opened";
            ASSERT_TRUE(MovePointer(LastMenuItem(*menu)));
            QThread::msleep(100);
            ASSERT_TRUE(Xdo({"click", "1"}));
            sinceEnd.start();
        } else {
            sinceEnd.start();
            mProgram.terminate();
        }
        ASSERT_TRUE(mProgram.waitForFinished(2000))
            << "still running " << sinceEnd.elapsed() << " ms later";
        EXPECT_EQ(mProgram.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mProgram.exitCode(), 0);
        const QStringList log = LogOfLastRun();
        EXPECT_FALSE(log.filter(QStringLiteral(", ERR, ")).filter(settings).isEmpty())
            << "no error line names " << settings.toStdString();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().endsWith(QLatin1String(kCloseLine))) << log.last().toStdString();
        ASSERT_TRUE(QDir().rmdir(settings));
    }
}

/** Skips, or fails on CI, when xrandr is missing or the server offers no RandR output. */
#define REQUIRE_XRANDR(layout)                                                                     \
    do {                                                                                           \
        if (const auto missing = MissingXFixture({"xrandr"}))                                      \
            PELLAVO_PEER_MISSING(*missing);                                                        \
        ASSERT_TRUE((layout).Read()) << "the X server reports no connected RandR output";          \
    } while (false)

// Stored for the whole screen of 1280 x 1024: the button at 1150, a panel of 1200 x 900.
constexpr int kStoredButtonLeft = 1150;
constexpr QRect kStoredPanel(50, kShownTop, 1200, 900);
const QByteArray kStoredSettings = "[StartButtonForm]\r\nStartButtonPos=115000500\r\n"
                                   "[MainForm]\r\nWindowPos=5000005\r\nWindowSize=120000900\r\n";

TEST_F(PellavoEndToEndTest, AScreenThatShrinksKeepsTheButtonVisibleAndTheStoredPlaces)
{
    ScreenLayout layout;
    REQUIRE_XRANDR(layout);
    ASSERT_TRUE(QDir().mkpath(AppFolder()));
    const QString settings = AppFolder() + QStringLiteral("/Settings.ini");
    ASSERT_TRUE(WriteFile(settings, kStoredSettings));
    Start(-10 - kStoredPanel.height());
    EXPECT_EQ(Text(ButtonRect()),
              Text(QRect(kStoredButtonLeft, kButtonTop, kButtonWidth, kButtonHeight)));
    // The first start adds the first-run day; nothing is written after that until the end.
    const QByteArray stored = FileBytes(settings);
    ASSERT_FALSE(stored.isEmpty());

    // 1024 x 768: the button's stored column is off the screen, the panel too large.
    constexpr QSize kSmall(1024, 768);
    const QRect shrunkButton(kSmall.width() - kButtonWidth, kButtonTop, kButtonWidth,
                             kButtonHeight);
    const QRect shrunkPanel(0, kShownTop, kSmall.width(), kSmall.height() - kVisibleHeight);
    ASSERT_TRUE(layout.SetMode(kSmall));
    EXPECT_TRUE(PollFor([&] { return ButtonRect() == shrunkButton; }))
        << "button at " << Text(ButtonRect());
    EXPECT_TRUE(QRect(QPoint(0, kButtonTop), kSmall).contains(ButtonRect()))
        << "button at " << Text(ButtonRect());
    // Still hidden, above the top edge.
    EXPECT_TRUE(PollFor([&] {
        return PanelRect() == shrunkPanel.translated(0, -10 - shrunkPanel.height() - kShownTop);
    })) << "panel at "
        << Text(PanelRect());
    const QImage small = Screenshot(QStringLiteral("shrunk"));
    ASSERT_EQ(small.size(), kSmall);
    for (const QPoint p : {QPoint(shrunkButton.left(), 0), QPoint(kSmall.width() - 1, 2)})
        EXPECT_TRUE(IsYellow(small.pixelColor(p))) << p.x() << "," << p.y();
    EXPECT_FALSE(IsYellow(small.pixelColor(shrunkButton.left() - 1, 2)));
    EXPECT_EQ(FileBytes(settings), stored) << "the change of screen wrote Settings.ini";

    // The panel comes down inside the smaller screen, right below the button.
    ShowPanel(shrunkButton.left());
    EXPECT_TRUE(PollFor([&] { return PanelRect() == shrunkPanel; }))
        << "panel at " << Text(PanelRect());
    ASSERT_TRUE(MovePointer({10, 700}));
    QThread::msleep(300);
    Screenshot(QStringLiteral("shrunk-shown"));

    // The resolution back: both return to their stored places, the panel still shown.
    ASSERT_TRUE(layout.RestoreMode());
    EXPECT_TRUE(PollFor([] {
        return ButtonRect() == QRect(kStoredButtonLeft, kButtonTop, kButtonWidth, kButtonHeight);
    })) << "button at "
        << Text(ButtonRect());
    EXPECT_TRUE(PollFor([] { return PanelRect() == kStoredPanel; }))
        << "panel at " << Text(PanelRect());
    ASSERT_TRUE(MovePointer({10, 1000}));
    QThread::msleep(300);
    Screenshot(QStringLiteral("restored"));
    EXPECT_EQ(FileBytes(settings), stored) << "the change of screen wrote Settings.ini";

    // Ended while the screen is small, it stores the places the user left, not the fitted ones.
    ASSERT_TRUE(layout.SetMode(kSmall));
    EXPECT_TRUE(PollFor([&] { return PanelRect() == shrunkPanel; }))
        << "panel at " << Text(PanelRect());
    Stop();
    const IniText ini = IniText::Read(settings);
    EXPECT_EQ(Text(ini.Value("StartButtonForm", "StartButtonPos")), "115000500");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowPos")), "5000005");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowSize")), "120000900");
}

TEST_F(PellavoEndToEndTest, WithTwoMonitorsTheButtonHangsFromItsOwnAndComesBackWithIt)
{
    ScreenLayout layout;
    REQUIRE_XRANDR(layout);
    // A left monitor of 640 x 1024 and a right one of 640 x 800, their bottom edges level.
    const QRect left(0, 0, 640, 1024);
    const QRect right(640, 224, 640, 800);
    ASSERT_TRUE(layout.AddMonitor(QStringLiteral("left"), left, true));
    ASSERT_TRUE(layout.AddMonitor(QStringLiteral("right"), right, false));
    ASSERT_TRUE(QDir().mkpath(AppFolder()));
    const QString settings = AppFolder() + QStringLiteral("/Settings.ini");
    // The button at 900 on the right monitor, a panel of 500 x 400 at 700.
    ASSERT_TRUE(WriteFile(settings, "[StartButtonForm]\r\nStartButtonPos=90000500\r\n"
                                    "[MainForm]\r\nWindowPos=70000229\r\nWindowSize=50000400\r\n"));
    const QRect onRight(900, right.top() + kButtonTop, kButtonWidth, kButtonHeight);
    const QRect hiddenOnRight(700, right.top() - 10 - 400, 500, 400);
    Start(hiddenOnRight.top());
    EXPECT_EQ(Text(ButtonRect()), Text(onRight));
    EXPECT_EQ(Text(PanelRect()), Text(hiddenOnRight));
    const QByteArray stored = FileBytes(settings);
    QImage shot = Screenshot(QStringLiteral("two-monitors"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(IsYellow(shot.pixelColor(950, right.top() + 2)));
    EXPECT_FALSE(IsYellow(shot.pixelColor(950, right.top() + kVisibleHeight)));

    // The panel shows below the button, on the right monitor.
    const QPoint strip(onRight.center().x(), onRight.bottom() - 2);
    ASSERT_TRUE(ClickAt(strip));
    ExpectPanelTop(right.top() + kVisibleHeight, "below the button on the right monitor");
    ASSERT_TRUE(MovePointer({10, 1000}));
    Screenshot(QStringLiteral("two-monitors-shown"));
    // Hidden again by another click on the button.
    QThread::msleep(kDoubleClickMs);
    ASSERT_TRUE(ClickAt(strip));
    ExpectPanelTop(hiddenOnRight.top(), "after the second click");

    // Unplugged: the button moves wholly onto the left monitor, the hidden panel with it.
    ASSERT_TRUE(layout.RemoveMonitor(QStringLiteral("right")));
    const QRect onLeft(left.right() + 1 - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
    EXPECT_TRUE(PollFor([&] { return ButtonRect() == onLeft; }))
        << "button at " << Text(ButtonRect());
    EXPECT_TRUE(PollFor([] { return PanelRect() == QRect(140, -10 - 400, 500, 400); }))
        << "panel at " << Text(PanelRect());
    shot = Screenshot(QStringLiteral("right-unplugged"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(IsYellow(shot.pixelColor(onLeft.center().x(), 2)));
    EXPECT_EQ(FileBytes(settings), stored) << "the change of screen wrote Settings.ini";

    // Plugged back: where the user left them.
    ASSERT_TRUE(layout.AddMonitor(QStringLiteral("right"), right, false));
    EXPECT_TRUE(PollFor([&] { return ButtonRect() == onRight; }))
        << "button at " << Text(ButtonRect());
    EXPECT_TRUE(PollFor([&] { return PanelRect() == hiddenOnRight; }))
        << "panel at " << Text(PanelRect());
    Screenshot(QStringLiteral("right-plugged-back"));
    EXPECT_EQ(FileBytes(settings), stored) << "the change of screen wrote Settings.ini";
    Stop();
    EXPECT_EQ(Text(IniText::Read(settings).Value("StartButtonForm", "StartButtonPos")), "90000500");
}

TEST_F(PellavoEndToEndTest, CtrlZAfterDeletingAGroupBringsItBackWithItsShortcutsAndItsPlace)
{
    Seed();
    Start();
    ShowPanel();
    const QString folder = GroupPath(0);
    ASSERT_EQ(Text(Shortcuts(0)), "Script.lnk|Notes.lnk|Report.lnk");
    // Inside the first group, left of its first icon; and the panel's background beside it.
    const QPoint inGroup = OnScreen(kFirstGroup.topLeft + QPoint(8, 60));
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage before = Screenshot(QStringLiteral("before"));
    ASSERT_FALSE(before.isNull());

    // The fifth cell of the first group is empty grid: the group's menu; "Delete Group" last.
    const auto menu = OpenMenuAt(OnScreen(CellCentre(kFirstGroup, 4)));
    ASSERT_TRUE(menu) << "no group menu opened";
    ASSERT_TRUE(MovePointer(LastMenuItem(*menu)));
    QThread::msleep(100);
    ASSERT_TRUE(Xdo({"click", "1"}));
    ASSERT_TRUE(PollFor([this] { return GroupFolders() == mGroups.mid(1); }))
        << Text(GroupFolders());
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString trashed =
        Home() + QStringLiteral("/.local/share/Trash/files/") + mGroups[0] + "/Script.lnk";
    EXPECT_TRUE(QFileInfo(trashed).isFile());
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage deleted = Screenshot(QStringLiteral("deleted"));
    ASSERT_FALSE(deleted.isNull());
    EXPECT_NE(Text(deleted.pixelColor(inGroup)), Text(before.pixelColor(inGroup)))
        << "the group still shows";

    // Ctrl+Z with the panel focused.
    const ToolResult found =
        RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Pellavo$"});
    ASSERT_TRUE(found.ran && found.exitCode == 0) << "no panel window";
    const QString panelId = found.out.section('\n', 0, 0).trimmed();
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", panelId}));
    ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "ctrl+z"}));

    EXPECT_TRUE(PollFor([this] { return GroupFolders() == mGroups; })) << Text(GroupFolders());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Text(Shortcuts(0)), "Script.lnk|Notes.lnk|Report.lnk");
    for (const QString& name : Shortcuts(0))
        EXPECT_TRUE(QFileInfo(folder + u'/' + name).isFile()) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/settings.txt")));
    EXPECT_FALSE(QFileInfo::exists(trashed));
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("/.local/share/Trash/info/") +
                                   mGroups[0] + QStringLiteral(".trashinfo")));
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage restored = Screenshot(QStringLiteral("restored"));
    ASSERT_FALSE(restored.isNull());
    EXPECT_EQ(Text(restored.pixelColor(inGroup)), Text(before.pixelColor(inGroup)))
        << "the group does not show again";
    EXPECT_EQ(PanelRect().top(), kShownTop);

    // Nothing more to undo: a second Ctrl+Z changes nothing.
    ASSERT_TRUE(Xdo({"key", "--clearmodifiers", "ctrl+z"}));
    QThread::msleep(300);
    EXPECT_EQ(GroupFolders(), mGroups);
    EXPECT_FALSE(LogOfLastRun().filter(QStringLiteral("TMainForm::mMenuItemUndoClick")).isEmpty());
}

TEST_F(PellavoEndToEndTest, AShortcutCopiedIntoAGroupFolderShowsOnTheOpenPanelWithinASecond)
{
    Seed();
    Start();
    ShowPanel();
    ASSERT_TRUE(MovePointer({1200, 900}));
    QThread::msleep(300);
    const QImage before = Screenshot(QStringLiteral("before"));
    ASSERT_FALSE(before.isNull());
    // The first group holds three shortcuts: its fourth cell is empty until the copy shows.
    const QPoint centre = OnScreen(CellCentre(kFirstGroup, 3));
    const QRect icon(centre.x() - 16, centre.y() - 16, 32, 32);

    // A shortcut made outside the data folder, copied in as a person (or a sync engine) does.
    const QString made = Home() + QStringLiteral("/Notes again.lnk");
    const ToolResult create =
        RunTool(QStringLiteral(PELLAVO_SHORTCUT_TOOL),
                {"create", made, FilesFolder() + QStringLiteral("/Notes.txt")});
    ASSERT_TRUE(create.ran && create.exitCode == 0);
    const QByteArray listBefore = FileBytes(GroupPath(0) + QStringLiteral("/config.txt"));
    QElapsedTimer clock;
    clock.start();
    const ToolResult copied = RunTool(QStringLiteral("cp"), {made, GroupPath(0)});
    ASSERT_TRUE(copied.ran && copied.exitCode == 0);
    const QString line =
        QStringLiteral("Reloaded group ") + mGroups[0] + QStringLiteral(" after an outside change");
    ASSERT_TRUE(PollFor([&] { return !LogOfLastRun().filter(line).isEmpty(); }, 1000))
        << "no reload within a second";
    QImage shown;
    EXPECT_TRUE(PollFor(
        [&] {
            shown = Pellavo::Testing::Screenshot(ShotFolder(), QStringLiteral("copied"));
            return !shown.isNull() && DifferingPixels(before, shown, icon) > 100;
        },
        1000 - static_cast<int>(std::min<qint64>(clock.elapsed(), 900))))
        << "the copy's icon is not on the panel";
    EXPECT_LT(clock.elapsed(), 1000) << "shown only after " << clock.elapsed() << " ms";
    // The first three cells stay as they were.
    for (int i : {0, 1, 2}) {
        const QPoint c = OnScreen(CellCentre(kFirstGroup, i));
        EXPECT_EQ(DifferingPixels(before, shown, QRect(c.x() - 16, c.y() - 16, 32, 32)), 0) << i;
    }
    // The unlisted copy is written into the list at once, after the listed three: a restart
    // shows it as well.
    const QByteArray listAfter = FileBytes(GroupPath(0) + QStringLiteral("/config.txt"));
    EXPECT_NE(listAfter, listBefore);
    EXPECT_TRUE(listAfter.contains("Count=4") && listAfter.contains("3=Notes again.lnk"))
        << listAfter.toStdString();
    EXPECT_EQ(PanelRect().top(), kShownTop);
}

/** Context switches of every thread of the process so far, from /proc. */
long ContextSwitches(qint64 pid)
{
    long total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return total;
}

TEST_F(PellavoEndToEndTest, WatchingTheDataFolderAddsNoWakeUpsWhileNothingChanges)
{
    Seed();
    Start();
    // The first slide is over; what the start does in the background settles.
    QThread::msleep(3000);
    const long before = ContextSwitches(mProgram.processId());
    ASSERT_GT(before, 0) << "no threads of the program in /proc";
    QThread::msleep(20000);
    const long woken = ContextSwitches(mProgram.processId()) - before;
    EXPECT_EQ(woken, 0) << woken << " context switches in 20 s with the panel hidden";
    // The watch is on all the same: a change still shows.
    ASSERT_TRUE(WriteFile(GroupPath(1) + QStringLiteral("/Touched.lnk"),
                          FileBytes(GroupPath(0) + QStringLiteral("/Notes.lnk"))));
    const QString line =
        QStringLiteral("Reloaded group ") + mGroups[1] + QStringLiteral(" after an outside change");
    EXPECT_TRUE(PollFor([&] { return !LogOfLastRun().filter(line).isEmpty(); }, 2000));
}

} // namespace

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunXTests<QCoreApplication>(argc, argv);
}
