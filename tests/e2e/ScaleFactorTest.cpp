// The real program at the scale factors a HiDPI screen gives Qt (QT_SCALE_FACTOR, a screen's
// own factor, the X resources' Xft.dpi), checked in the X server's device pixels with
// xwininfo and screenshots: the button shows its five logical rows, the hidden panel not one
// device pixel, a click opens the panel below the button, a drop lands in the group under the
// pointer, a group dragged by its strip lands where it does at scale 1, and Settings.ini and the
// group's settings.txt hold the same logical places as at scale 1.

#include "tests/e2e/support/Describe.h"
#include "tests/e2e/support/FirstRunLayout.h"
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
#include "tests/support/ScaledPicture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

using namespace Pellavo::Testing;

/** One way a desktop hands Qt a scale factor, and the factor it gives. */
struct ScaleCase
{
    const char* name;
    const char* variable; // an environment variable of the program, or "Xft.dpi"
    const char* value;
    double factor;
};

constexpr const char* kXftDpi = "Xft.dpi";

const ScaleCase kCases[] = {
    {"Factor1", "QT_SCALE_FACTOR", "1", 1.0},
    {"Factor1_25", "QT_SCALE_FACTOR", "1.25", 1.25},
    {"Factor1_5", "QT_SCALE_FACTOR", "1.5", 1.5},
    {"Factor1_75", "QT_SCALE_FACTOR", "1.75", 1.75},
    {"Factor2", "QT_SCALE_FACTOR", "2", 2.0},
    {"Factor3", "QT_SCALE_FACTOR", "3", 3.0},
    {"ScreenFactor2", "QT_SCREEN_SCALE_FACTORS", "2", 2.0},
    {"XftDpi144", kXftDpi, "144", 1.5},
    {"XftDpi192", kXftDpi, "192", 2.0},
};

// A place a 1x machine stored: the button further right, the panel further left and smaller
// than the first run's, both in logical pixels (x * 100000 + y).
constexpr int kStoredButtonLeft = 500;
constexpr QPoint kStoredPanel(60, 5);
constexpr QSize kStoredPanelSize(900, 560);

// The sixth preset group's first cell, in client coordinates: 40, 408 is the group's corner.
constexpr QPoint kSixthGroupFirstCell(40 + 19 + 12, 408 + 26 + 24);

bool IsYellow(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

std::optional<QRect> Panel()
{
    return WindowGeometry({QStringLiteral("-name"), QStringLiteral("Pellavo")});
}

std::optional<QRect> Button()
{
    return WindowGeometry({QStringLiteral("-name"), QStringLiteral("EdgeForm")});
}

bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QByteArray Packed(QPoint p)
{
    return QByteArray::number(p.x() * 100000 + p.y());
}

class ScaleFactorTest : public ::testing::TestWithParam<ScaleCase>
{
protected:
    void SetUp() override
    {
        if (const auto missing = MissingXFixture({"xdotool", "xwininfo", "xrdb", "import"}))
            PELLAVO_PEER_MISSING(*missing);
        ASSERT_TRUE(mHome.IsValid());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(PELLAVO_E2E_SCREENSHOTS)));
        const QSize screen = QGuiApplication::primaryScreen()->size();
        mParking = QPoint(screen.width() - 20, screen.height() - 20);
        ASSERT_TRUE(MovePointer(mParking));
        if (std::string(GetParam().variable) == kXftDpi) {
            ASSERT_TRUE(SetXResources(QByteArray("Xft.dpi: ") + GetParam().value + '\n'));
        }
    }

    void TearDown() override
    {
        if (mProgram.state() != QProcess::NotRunning) {
            mProgram.kill();
            mProgram.waitForFinished(2000);
        }
        if (HasFailure()) {
            const QStringList log = LogOfLastRun(mHome.AppFolder() + QStringLiteral("/Log"));
            std::printf("log of the last run, last lines:\n%s\n",
                        qPrintable(log.mid(qMax(0, log.size() - 30)).join(u'\n')));
        }
        Xdo({"mouseup", "1"});
        SetXResources({});
    }

    static bool SetXResources(const QByteArray& resources)
    {
        QProcess xrdb;
        xrdb.start(QStringLiteral("xrdb"), resources.isEmpty()
                                               ? QStringList{QStringLiteral("-remove")}
                                               : QStringList{QStringLiteral("-merge")});
        xrdb.write(resources);
        xrdb.closeWriteChannel();
        return xrdb.waitForFinished(5000) && xrdb.exitCode() == 0;
    }

    double Factor() const { return GetParam().factor; }

    /** A logical coordinate in device pixels, rounded away from the screen's corner (0, 0). */
    int Device(int logical) const
    {
        return static_cast<int>(std::lround(logical * Factor()));
    }

    /** A logical length in device pixels, as Qt sizes a window. */
    int DeviceLength(int logical) const { return qRound(logical * Factor()); }

    QPoint Device(QPoint logical) const { return {Device(logical.x()), Device(logical.y())}; }

    void StartProgram() { StartProgram(GetParam()); }

    void StartProgram(const ScaleCase& scale)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (std::string(scale.variable) != kXftDpi)
            environment.insert(QString::fromLatin1(scale.variable),
                               QString::fromLatin1(scale.value));
        mProgram.setProcessEnvironment(environment);
        mProgram.setWorkingDirectory(mHome.Path());
        mProgram.setProcessChannelMode(QProcess::MergedChannels);
        mProgram.start(QStringLiteral(PELLAVO_BINARY), {});
        ASSERT_TRUE(mProgram.waitForStarted(5000));
        ASSERT_TRUE(PollFor([] { return Panel() && Button(); })) << "the program showed no windows";
    }

    void StopProgram()
    {
        mProgram.terminate();
        ASSERT_TRUE(mProgram.waitForFinished(10000)) << "the program did not end on SIGTERM";
        EXPECT_EQ(mProgram.exitCode(), 0);
    }

    /** Waits until the panel's top is where the server should have it. */
    void ExpectPanelTop(int deviceTop, const char* when)
    {
        EXPECT_TRUE(PollFor([deviceTop] {
            const auto panel = Panel();
            return panel && panel->top() == deviceTop;
        })) << "panel at "
            << Text(Panel().value_or(QRect())) << " instead of top " << deviceTop << " " << when;
    }

    /** The button and the hidden panel where a first run at this scale puts them. */
    void ExpectHiddenLayout(int buttonLeft, QPoint panelLeftTop, QSize panelSize)
    {
        const int hiddenTop = -Device(10 + panelSize.height());
        ExpectPanelTop(hiddenTop, "once hidden");
        const QRect panel = Panel().value_or(QRect());
        EXPECT_EQ(Text(panel), Text(QRect(Device(panelLeftTop.x()), hiddenTop,
                                          DeviceLength(panelSize.width()),
                                          DeviceLength(panelSize.height()))));
        // Not one device pixel of the hidden panel on the screen.
        EXPECT_LE(panel.top() + panel.height(), 0) << Text(panel);

        const QRect button = Button().value_or(QRect());
        EXPECT_EQ(Text(button), Text(QRect(Device(buttonLeft), Device(kButtonTop),
                                           DeviceLength(kButtonWidth),
                                           DeviceLength(kButtonHeight))));
        const int visibleRows = button.top() + button.height();
        EXPECT_LE(std::abs(visibleRows - kVisibleHeight * Factor()), 1.0) << visibleRows;

        const QImage screen = Shot(QStringLiteral("hidden"));
        ASSERT_FALSE(screen.isNull());
        const int middle = button.left() + button.width() / 2;
        EXPECT_TRUE(IsYellow(screen.pixelColor(middle, 0)));
        EXPECT_TRUE(IsYellow(screen.pixelColor(middle, visibleRows - 1)));
        EXPECT_FALSE(IsYellow(screen.pixelColor(middle, visibleRows)));
        EXPECT_FALSE(IsYellow(screen.pixelColor(button.left() - 1, 0)));
        EXPECT_FALSE(IsYellow(screen.pixelColor(button.left() + button.width(), 0)));
    }

    QImage Shot(const QString& step) const
    {
        return Screenshot(QStringLiteral(PELLAVO_E2E_SCREENSHOTS), step);
    }

    /** A point of the panel's client area on the screen, the panel where it is now. */
    QPoint OnScreen(QPoint client) const
    {
        const auto panel = Panel();
        return panel ? panel->topLeft() + Device(QPoint(kBorder, kBorder) + client) : QPoint();
    }

    /** Starts the drag source on the file, its window in the screen's bottom right corner. */
    std::optional<QRect> StartDragSource(QProcess& source, const QString& file) const
    {
        source.start(QStringLiteral(PELLAVO_DRAG_SOURCE),
                     {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        if (!source.waitForStarted(5000) || !source.waitForReadyRead(10000))
            return std::nullopt;
        const QString ready = QString::fromLocal8Bit(source.readLine()).trimmed();
        if (!ready.startsWith(QStringLiteral("ready ")))
            return std::nullopt;
        const QString id = ready.section(u' ', 1);
        const QPoint corner = mParking - QPoint(260, 160);
        if (!Xdo({"windowmove", "--sync", id, QString::number(corner.x()),
                  QString::number(corner.y())}))
            return std::nullopt;
        std::optional<QRect> at;
        PollFor([&] {
            at = WindowGeometry({QStringLiteral("-id"), id});
            return at && at->topLeft() == corner;
        });
        return at;
    }

    PrivateHome mHome;
    QProcess mProgram;
    QPoint mParking;
};

TEST_P(ScaleFactorTest, PlacesOpensTakesADropAndStoresInLogicalPixels)
{
    StartProgram();
    ExpectHiddenLayout(kButtonLeft, {kPanelLeft, 0}, {kPanelWidth, kPanelHeight});

    // A click on the visible rows slides the panel down right below the button.
    const QRect button = Button().value_or(QRect());
    const int visibleRows = button.top() + button.height();
    ASSERT_TRUE(ClickAt({button.center().x(), visibleRows - 2}));
    ExpectPanelTop(Device(kShownTop), "after a click on the button");
    EXPECT_LE(std::abs(Panel().value_or(QRect()).top() - visibleRows), 1);
    ASSERT_TRUE(MovePointer(mParking));
    QThread::msleep(300);
    const QImage shown = Shot(QStringLiteral("shown"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(IsYellow(shown.pixelColor(button.center().x(), visibleRows - 1)));
    EXPECT_FALSE(IsYellow(shown.pixelColor(button.center().x(), visibleRows + 1)));

    // A file dragged from another program onto the sixth group's first cell lands there.
    const QString dropped = mHome.Path() + QStringLiteral("/Dropped file.txt");
    ASSERT_TRUE(WriteFile(dropped, "dropped\n"));
    QProcess source;
    const std::optional<QRect> sourceAt = StartDragSource(source, dropped);
    ASSERT_TRUE(sourceAt) << "the drag source did not show";
    const QPoint s = sourceAt->topLeft() + QPoint(60, 60);
    const QPoint overButton(button.center().x(), visibleRows - 2);
    for (const QPoint p : {s, s + QPoint(20, 20), overButton, overButton + QPoint(4, 1)}) {
        ASSERT_TRUE(MovePointer(p));
        if (p == s) {
            ASSERT_TRUE(Xdo({"mousedown", "1"}));
        }
        QThread::msleep(200);
    }
    ExpectPanelTop(Device(kShownTop), "when a drag came over the button");
    const QPoint target = OnScreen(kSixthGroupFirstCell);
    for (const QPoint p : {target, target + QPoint(2, 2)}) {
        ASSERT_TRUE(MovePointer(p));
        QThread::msleep(200);
    }
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    // The test's own event loop turns while it polls, so the line may already be buffered.
    EXPECT_TRUE(PollFor([&] { return source.canReadLine() || source.waitForReadyRead(100); }));
    EXPECT_EQ(source.readLine().trimmed().toStdString(), "finished link");
    const QString data = mHome.AppFolder() + QStringLiteral("/Data/");
    const QStringList groups =
        IniText::Read(data + QStringLiteral("groups.txt")).List(QStringLiteral("Group"));
    ASSERT_EQ(groups.size(), 6);
    EXPECT_TRUE(PollFor([&] {
        return IniText::Read(data + groups[5] + QStringLiteral("/config.txt"))
                   .List(QStringLiteral("Link"))
                   .size() == 1;
    })) << "the drop did not reach the sixth group";
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(IniText::Read(data + groups[i] + QStringLiteral("/config.txt"))
                        .List(QStringLiteral("Link"))
                        .isEmpty())
            << "group " << i;
    }
    source.kill();
    source.waitForFinished(2000);

    // The sixth group dragged by its strip, (53, -37) logical pixels from (40, 408): it lands
    // on (88, 368) in the grid, as at scale 1.
    const QString sixthSettings = data + groups[5] + QStringLiteral("/settings.txt");
    const auto sixthPlace = [&sixthSettings] {
        const IniText ini = IniText::Read(sixthSettings);
        return Text(ini.Value("Rect", "X")) + "," + Text(ini.Value("Rect", "Y"));
    };
    ASSERT_EQ(sixthPlace(), "40,408");
    const QPoint strip = OnScreen(QPoint(40 + 150, 408 + 10));
    ASSERT_TRUE(MovePointer(strip));
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    for (const QPoint by : {QPoint(6, 0), QPoint(30, -20), QPoint(53, -37)})
        ASSERT_TRUE(MovePointer(strip + Device(by)));
    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    EXPECT_TRUE(PollFor([&] { return sixthPlace() == "88,368"; })) << sixthPlace();

    // What is stored is logical: the same numbers a 1x machine writes.
    StopProgram();
    const QString settings = mHome.AppFolder() + QStringLiteral("/Settings.ini");
    IniText ini = IniText::Read(settings);
    EXPECT_EQ(Text(ini.Value("StartButtonForm", "StartButtonPos")), "30000500");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowPos")), "10000005");
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowSize")), "100000600");
    EXPECT_EQ(sixthPlace(), "88,368");

    // Places a 1x machine stored come back at this scale, and are stored back unchanged.
    QByteArray stored = "[StartButtonForm]\r\nStartButtonPos=" +
                        Packed({kStoredButtonLeft, 500}) + "\r\n[MainForm]\r\nWindowPos=" +
                        Packed(kStoredPanel) + "\r\nWindowSize=" +
                        Packed({kStoredPanelSize.width(), kStoredPanelSize.height()}) + "\r\n";
    ASSERT_TRUE(WriteFile(settings, stored));
    StartProgram();
    ExpectHiddenLayout(kStoredButtonLeft, kStoredPanel, kStoredPanelSize);
    StopProgram();
    ini = IniText::Read(settings);
    EXPECT_EQ(Text(ini.Value("StartButtonForm", "StartButtonPos")),
              Packed({kStoredButtonLeft, 500}).toStdString());
    // Hidden above the screen: the exact place in the companion keys.
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowPosX")), std::to_string(kStoredPanel.x()));
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowPosY")),
              std::to_string(-10 - kStoredPanelSize.height()));
    EXPECT_EQ(Text(ini.Value("MainForm", "WindowSize")),
              Packed({kStoredPanelSize.width(), kStoredPanelSize.height()}).toStdString());
}

// A monitor at scale 1 beside one at scale 2, as QT_SCREEN_SCALE_FACTORS names them: the
// windows take the factor of the monitor they hang from, also when it goes and comes back.
class MixedMonitorsTest : public ScaleFactorTest
{
};

TEST_P(MixedMonitorsTest, TheWindowsTakeTheFactorOfTheMonitorTheyHangFrom)
{
    if (const auto missing = MissingXFixture({"xrandr"}))
        PELLAVO_PEER_MISSING(*missing);
    ScreenLayout layout;
    ASSERT_TRUE(layout.Read()) << "the X server reports no connected RandR output";
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 2560, 1600); // device pixels; 1280 x 800 logical
    ASSERT_TRUE(layout.AddMonitor(QStringLiteral("left"), left, true));
    ASSERT_TRUE(layout.AddMonitor(QStringLiteral("right"), right, false));
    ASSERT_TRUE(QDir().mkpath(mHome.AppFolder()));
    const QString settings = mHome.AppFolder() + QStringLiteral("/Settings.ini");
    // The button at 1500 on the right monitor, a panel of 900 x 560 at 1300.
    ASSERT_TRUE(WriteFile(settings, "[StartButtonForm]\r\nStartButtonPos=150000500\r\n"
                                    "[MainForm]\r\nWindowPos=130000005\r\nWindowSize=90000560\r\n"));
    StartProgram();
    // On the right monitor, about its corner at 1280, 0: twice the distance from it.
    const QRect buttonOnRight(1280 + 2 * 220, -2 * 72, 2 * kButtonWidth, 2 * kButtonHeight);
    const QRect panelOnRight(1280 + 2 * 20, -2 * 570, 2 * 900, 2 * 560);
    ExpectPanelTop(panelOnRight.top(), "hidden above the right monitor");
    EXPECT_EQ(Text(Button().value_or(QRect())), Text(buttonOnRight));
    EXPECT_EQ(Text(Panel().value_or(QRect())), Text(panelOnRight));
    QImage shot = Shot(QStringLiteral("right"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(IsYellow(shot.pixelColor(buttonOnRight.center().x(), 9)));
    EXPECT_FALSE(IsYellow(shot.pixelColor(buttonOnRight.center().x(), 10)));

    ASSERT_TRUE(ClickAt({buttonOnRight.center().x(), 8}));
    ExpectPanelTop(10, "below the button on the right monitor");
    EXPECT_EQ(Panel().value_or(QRect()).size(), panelOnRight.size());
    ASSERT_TRUE(MovePointer({10, 1000}));
    Shot(QStringLiteral("right-shown"));
    QThread::msleep(kDoubleClickMs);
    ASSERT_TRUE(ClickAt({buttonOnRight.center().x(), 8}));
    ExpectPanelTop(panelOnRight.top(), "after the second click");

    // Unplugged: both on the left monitor, at its factor of 1.
    ASSERT_TRUE(layout.RemoveMonitor(QStringLiteral("right")));
    const QRect buttonOnLeft(left.right() + 1 - kButtonWidth, kButtonTop, kButtonWidth,
                             kButtonHeight);
    EXPECT_TRUE(PollFor([&] { return Button() == buttonOnLeft; }))
        << "button at " << Text(Button().value_or(QRect()));
    EXPECT_TRUE(PollFor([] {
        const QRect panel = Panel().value_or(QRect());
        return panel.size() == QSize(900, 560) && panel.bottom() < 0;
    })) << "panel at "
        << Text(Panel().value_or(QRect()));
    shot = Shot(QStringLiteral("right-unplugged"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(IsYellow(shot.pixelColor(buttonOnLeft.center().x(), kVisibleHeight - 1)));
    EXPECT_FALSE(IsYellow(shot.pixelColor(buttonOnLeft.center().x(), kVisibleHeight)));

    // Plugged back: where the user left them, at twice the size again.
    ASSERT_TRUE(layout.AddMonitor(QStringLiteral("right"), right, false));
    EXPECT_TRUE(PollFor([&] { return Button() == buttonOnRight; }))
        << "button at " << Text(Button().value_or(QRect()));
    EXPECT_TRUE(PollFor([&] { return Panel() == panelOnRight; }))
        << "panel at " << Text(Panel().value_or(QRect()));
    Shot(QStringLiteral("right-plugged-back"));
    StopProgram();
    EXPECT_EQ(Text(IniText::Read(settings).Value("StartButtonForm", "StartButtonPos")),
              "150000500");
}

// The real window at a higher factor shows what it shows at 1, larger: the groups, their
// frames, backgrounds and the panel's own background (its label and buttons left out, the
// label shows a random entry).
class RealWindowPictureTest : public ScaleFactorTest
{
};

TEST_P(RealWindowPictureTest, ThePanelAtTheHigherFactorIsTheSamePictureLarger)
{
    const ScaleCase one{"Factor1", "QT_SCALE_FACTOR", "1", 1.0};
    QImage panels[2];
    int index = 0;
    for (const ScaleCase& scale : {one, GetParam()}) {
        const auto device = [&scale](int logical) {
            return static_cast<int>(std::lround(logical * scale.factor));
        };
        StartProgram(scale);
        ExpectPanelTop(-device(10 + kPanelHeight), "once hidden");
        const QRect button = Button().value_or(QRect());
        ASSERT_TRUE(ClickAt({button.center().x(), button.top() + button.height() - 2}));
        ExpectPanelTop(device(kShownTop), "after a click on the button");
        ASSERT_TRUE(MovePointer(mParking));
        QThread::msleep(300);
        const QImage screen = Shot(QString::fromLatin1(scale.name));
        ASSERT_FALSE(screen.isNull());
        const QRect panel = Panel().value_or(QRect());
        panels[index++] = screen.copy(panel.adjusted(0, 0, 0, -device(40)));
        StopProgram();
    }
    const PictureDifference d = CompareScaled(panels[0], panels[1]);
    std::printf("difference from scale 1: mean %.3f, %.4f %% of the pixels far\n", d.mean,
                100 * d.farShare);
    EXPECT_LT(d.mean, 1.0) << d.mean;
    EXPECT_LT(d.farShare, 0.0015) << d.farShare;
}

INSTANTIATE_TEST_SUITE_P(
    HiDpi, RealWindowPictureTest,
    ::testing::Values(ScaleCase{"Factor1_5", "QT_SCALE_FACTOR", "1.5", 1.5},
                      ScaleCase{"Factor2", "QT_SCALE_FACTOR", "2", 2.0}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    HiDpi, MixedMonitorsTest,
    ::testing::Values(ScaleCase{"LeftAt1RightAt2", "QT_SCREEN_SCALE_FACTORS", "left=1;right=2", 2.0}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(HiDpi, ScaleFactorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunXTests<QGuiApplication>(argc, argv);
}
