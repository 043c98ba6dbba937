/*
 * Drives the settings store through its public calls against a real Settings.ini in a temporary
 * folder. Each test writes or leaves the file, loads through the fixture, then checks the getters,
 * the bytes on disk, the captured log and the three change events. Points are stored packed, with
 * X and Y companion keys when the packed form cannot hold them. Getters clamp what they hand out
 * while the file keeps the values as written. Setters touch only memory; Save writes the file and
 * then raises the events.
 */
#include "settings/UserSettings.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniDocument.h"
#include "toolkit/lang/Delegate2.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Readable test names for point parameters.
void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace Pellavo::Settings {
namespace {

using Corvex::Lang::delegate2;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::WriteAll;

// Days from 1899-12-30 to the current date, as FirstRunDate is expected to hold them.
int Today()
{
    return static_cast<int>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

class UserSettingsTest : public ::testing::Test
{
protected:
    // Every path below lies in this folder, so the test stops if it could not be made.
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QString Folder() const { return mDir.path(); }
    QString IniPath() const { return mDir.filePath("Settings.ini"); }

    // Mirrors a program start: a new object on the temporary folder, then Load. Calling it again
    // re-reads the file, which is how the tests model a restart.
    std::unique_ptr<UserSettings> Loaded()
    {
        auto settings = std::make_unique<UserSettings>();
        settings->SetFolder(Folder());
        settings->Load();
        return settings;
    }

    // QTemporaryDir removes the folder and its contents when the fixture goes away, so each test
    // starts from an empty folder.
    QTemporaryDir mDir;
};

TEST_F(UserSettingsTest, FirstLoadGivesDefaultsAndFixesTheFirstRunDay)
{
    const auto settings = Loaded();

    EXPECT_EQ(settings->GetMainWindowPos(), QPoint(100, 0));
    EXPECT_EQ(settings->GetMainWindowSize(), QPoint(1000, 600));
    EXPECT_EQ(settings->GetStartButtonPos(), QPoint(300, 200));
    EXPECT_FALSE(settings->GetIsDrawingReflectionEnabled());
    EXPECT_EQ(settings->GetFloatingButtonVisibleHeight(), 5);
    EXPECT_TRUE(settings->GetIsAutoStartEnabled());
    EXPECT_EQ(settings->GetFirstRunDate(), Today());
    // Load writes only the first-run day, with \n line ends; the defaults above stay in memory
    // until Save.
    EXPECT_EQ(ReadAll(IniPath()), "[App]\nFirstRunDate=" + QByteArray::number(Today()) + "\n");
}

TEST_F(UserSettingsTest, ExampleFileReadsAsWrittenAndIsLeftAlone)
{
    // CRLF line ends and the key spelled VisbleHeight as the code reads it; WindowPos 10000005
    // splits as 100 * 100000 + 5.
    const QByteArray example = "[App]\r\nFirstRunDate=40599\r\n[MainForm]\r\nWindowPos=10000005\r\n"
                               "WindowSize=100000600\r\nIsDrawingReflectionEnabled=0\r\n"
                               "IsAutoStartEnabled=1\r\n[StartButtonForm]\r\n"
                               "StartButtonPos=30000500\r\n[EdgeForm]\r\nVisbleHeight=5\r\n";
    WriteAll(IniPath(), example);

    const auto settings = Loaded();

    EXPECT_EQ(settings->GetMainWindowPos(), QPoint(100, 5));
    EXPECT_EQ(settings->GetMainWindowSize(), QPoint(1000, 600));
    EXPECT_EQ(settings->GetStartButtonPos(), QPoint(300, 500));
    EXPECT_FALSE(settings->GetIsDrawingReflectionEnabled());
    EXPECT_EQ(settings->GetFloatingButtonVisibleHeight(), 5);
    EXPECT_TRUE(settings->GetIsAutoStartEnabled());
    EXPECT_EQ(settings->GetFirstRunDate(), 40599);
    // With FirstRunDate already present, Load writes nothing, so even the CRLF bytes survive.
    EXPECT_EQ(ReadAll(IniPath()), example);
}

TEST_F(UserSettingsTest, SaveAfterFirstRunWritesTheExampleLayout)
{
    auto settings = Loaded();
    settings->SetMainWindowPos(QPoint(100, 5));
    settings->SetStartButtonPos(QPoint(300, 500));
    settings->Save();

    // Save writes every section in this fixed order with \n ends, and packs (100, 5) as 10000005.
    EXPECT_EQ(ReadAll(IniPath()), "[App]\nFirstRunDate=" + QByteArray::number(Today()) +
                                      "\n[MainForm]\nWindowPos=10000005\nWindowSize=100000600\n"
                                      "IsDrawingReflectionEnabled=0\nIsAutoStartEnabled=1\n"
                                      "[StartButtonForm]\nStartButtonPos=30000500\n"
                                      "[EdgeForm]\nVisbleHeight=5\n");
}

// Holds embedded NULs, so users pass the length explicitly; sizeof - 1 drops only the terminator
// the literal adds.
constexpr char kJunk[] = "\0\x01\xff\xfe[Main\0Form]\n\x80=\x81";

// Expected values after loading file; name doubles as the gtest parameter name, so it may hold
// only letters, digits and underscores.
struct ValueCase
{
    const char* name;
    QByteArray file;
    bool autoStart;
    int visibleHeight;
    bool reflection;
    QPoint windowPos;
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserSettingsValueTest : public UserSettingsTest,
                              public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(UserSettingsValueTest, ReadsHandWrittenValues)
{
    WriteAll(IniPath(), GetParam().file);
    const auto settings = Loaded();
    EXPECT_EQ(settings->GetIsAutoStartEnabled(), GetParam().autoStart);
    EXPECT_EQ(settings->GetFloatingButtonVisibleHeight(), GetParam().visibleHeight);
    EXPECT_EQ(settings->GetIsDrawingReflectionEnabled(), GetParam().reflection);
    EXPECT_EQ(settings->GetMainWindowPos(), GetParam().windowPos);
}

// Defaults are auto-start on, height 5, reflection off and position (100, 0); each case moves only
// the values its file sets. 0x10 reads as 16, letters keep the default, and -99995 splits toward
// zero into (0, -99995).
INSTANTIATE_TEST_SUITE_P(
    Values, UserSettingsValueTest,
    ::testing::Values(
        ValueCase{
            "AnyNonZeroIsTrue", "[MainForm]\nIsAutoStartEnabled=7\n", true, 5, false, {100, 0}},
        ValueCase{"ZeroIsFalse", "[MainForm]\nIsAutoStartEnabled=0\n", false, 5, false, {100, 0}},
        ValueCase{
            "LettersGiveTheDefault", "[EdgeForm]\nVisbleHeight=abc\n", true, 5, false, {100, 0}},
        ValueCase{"LowerCaseNamesAreFound",
                  "[edgeform]\nvisbleheight=12\n[mainform]\nisdrawingreflectionenabled=1\n",
                  true,
                  12,
                  true,
                  {100, 0}},
        ValueCase{"BlanksAroundValuesAreIgnored",
                  "[EdgeForm]\nVisbleHeight =  9  \n",
                  true,
                  9,
                  false,
                  {100, 0}},
        ValueCase{
            "HexadecimalParses", "[EdgeForm]\nVisbleHeight=0x10\n", true, 16, false, {100, 0}},
        ValueCase{"NegativePackedValueDecodesTowardZero",
                  "[MainForm]\nWindowPos=-99995\n",
                  true,
                  5,
                  false,
                  {0, -99995}},
        ValueCase{"BinaryJunkGivesDefaults",
                  QByteArray(kJunk, sizeof kJunk - 1),
                  true,
                  5,
                  false,
                  {100, 0}}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Includes points that are inexact in packed form and the int extremes, which only the companion
// keys can carry.
class UserSettingsPointTest : public UserSettingsTest, public ::testing::WithParamInterface<QPoint>
{
};

TEST_P(UserSettingsPointTest, EveryPointComesBackAfterARestart)
{
    const QPoint point = GetParam();
    {
        // Saves one point into all three point slots; the object is destroyed at the end of the
        // block, like a program exit.
        auto settings = Loaded();
        settings->SetMainWindowPos(point);
        settings->SetMainWindowSize(point);
        settings->SetStartButtonPos(point);
        settings->Save();
    }
    // Kept to prove that the second Save, made without changes, writes identical bytes.
    const QByteArray stored = ReadAll(IniPath());
    {
        // What the windows use is clamped (positions within +-1,000,000, sizes up to
        // 1,000,000 pixels; a size below the usable minimum gives the default); the file keeps
        // the point exactly.
        const auto settings = Loaded();
        // Clamps each coordinate on its own: (INT_MAX, INT_MIN) as a position gives (1000000,
        // -1000000).
        const auto clamped = [&](int low, int high) {
            return QPoint(std::clamp(point.x(), low, high), std::clamp(point.y(), low, high));
        };
        // Minimums are 200 by 100 per the size test below, so (5, -1), (30000, 10) and (0, 0) are
        // unusable and give the default (1000, 600), while (1920, 100000) is kept.
        const bool usableSize = point.x() >= UserSettings::kMinWindowWidth &&
                                point.y() >= UserSettings::kMinWindowHeight;
        EXPECT_EQ(settings->GetMainWindowPos(), clamped(-1000000, 1000000));
        EXPECT_EQ(settings->GetMainWindowSize(),
                  usableSize ? clamped(1, 1000000) : QPoint(1000, 600));
        EXPECT_EQ(settings->GetStartButtonPos(), clamped(-1000000, 1000000));
        // Nothing was set, so Save writes the values as read, not the clamped ones the getters
        // returned.
        settings->Save();
    }
    EXPECT_EQ(ReadAll(IniPath()), stored) << "a save without changes writes the same points";
}

INSTANTIATE_TEST_SUITE_P(Points, UserSettingsPointTest,
                         ::testing::Values(QPoint(0, 0), QPoint(21473, 99999), QPoint(100, -595),
                                           QPoint(-1280, -595), QPoint(-1280, 5),
                                           QPoint(1920, 100000), QPoint(5, -1), QPoint(30000, 10),
                                           QPoint(INT_MAX, INT_MIN), QPoint(INT_MIN, INT_MAX)));

// Height reads clamp into 1..500: -5 and 0 give 1, 501 and 0x7FFFFFFF give 500.
TEST_F(UserSettingsTest, HostileValuesAreUsableWhereUsedAndKeptInTheFile)
{
    const struct
    {
        const char* label;
        QByteArray file;
        QPoint size;
        QPoint pos;
        int visibleHeight;
    } cases[] = {
        {"negative size and height",
         "[MainForm]\nWindowSize=-100000600\n[EdgeForm]\nVisbleHeight=-5\n",
         {1000, 600},
         {100, 0},
         1},
        {"zero height", "[EdgeForm]\nVisbleHeight=0\n", {1000, 600}, {100, 0}, 1},
        {"height above the range", "[EdgeForm]\nVisbleHeight=501\n", {1000, 600}, {100, 0}, 500},
        // Companion keys count with the packed value of their nearest exact point.
        {"integer limits",
         "[MainForm]\nWindowSize=0\nWindowSizeX=-2147483648\nWindowSizeY=0\n"
         "WindowPos=2147300000\nWindowPosX=2147483647\nWindowPosY=0\n"
         "[EdgeForm]\nVisbleHeight=0x7FFFFFFF\n",
         {1000, 600},
         {1000000, 0},
         500},
        {"both coordinates at the limits",
         "[MainForm]\nWindowSize=2147399999\nWindowSizeX=2147483647\nWindowSizeY=2147483647\n"
         "WindowPos=0\nWindowPosX=-2147483648\nWindowPosY=-2147483648\n"
         "[EdgeForm]\nVisbleHeight=-2147483648\n",
         {1000000, 1000000},
         {-1000000, -1000000},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteAll(IniPath(), "[App]\nFirstRunDate=40599\n" + c.file);
        const QByteArray stored = ReadAll(IniPath());
        const auto settings = Loaded();
        EXPECT_EQ(settings->GetMainWindowSize(), c.size);
        EXPECT_EQ(settings->GetMainWindowPos(), c.pos);
        EXPECT_EQ(settings->GetFloatingButtonVisibleHeight(), c.visibleHeight);
        // FirstRunDate is present, so loading must leave even these values untouched on disk.
        EXPECT_EQ(ReadAll(IniPath()), stored) << "loading writes nothing";
    }
}

// A panel size below the usable minimum is damaged input: the default size, a line naming
// the file, and what the panel is given is what Exit stores, so the damage does not return.
TEST_F(UserSettingsTest, UnusableWindowSizeGivesTheDefaultAndIsNotStoredBack)
{
    const struct
    {
        const char* label;
        QByteArray file;
        QPoint size;
    } cases[] = {
        {"zero", "WindowSize=0\n", {1000, 600}},
        {"negative", "WindowSize=-100000600\n", {1000, 600}},
        {"negative exact", "WindowSize=0\nWindowSizeX=-800\nWindowSizeY=-600\n", {1000, 600}},
        {"no height", "WindowSize=120000000\n", {1000, 600}},
        {"no width", "WindowSize=600\n", {1000, 600}},
        {"a pixel too narrow", "WindowSize=19900100\n", {1000, 600}},
        {"a pixel too low", "WindowSize=20000099\n", {1000, 600}},
        {"the minimum", "WindowSize=20000100\n", {200, 100}},
        {"a usual size", "WindowSize=128000762\n", {1280, 762}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteAll(IniPath(), "[App]\nFirstRunDate=40599\n[MainForm]\n" + c.file);
        std::string log;
        {
            const Pellavo::Testing::LogCapture capture;
            const auto settings = Loaded();
            EXPECT_EQ(settings->GetMainWindowSize(), c.size);
            // Exit stores the size the panel was given.
            settings->SetMainWindowSize(settings->GetMainWindowSize());
            settings->Save();
            log = capture.Text();
        }
        // No case expects the default size as a legitimate stored value, so equality with it marks
        // the damaged cases.
        const bool damaged = c.size == QPoint(1000, 600);
        // Only a damaged size logs a line naming the file.
        EXPECT_EQ(log.find(IniPath().toStdString()) != std::string::npos, damaged) << log;
        // Save stored the default in place of the damaged value, so the next load reads it as a
        // usable size.
        EXPECT_EQ(Loaded()->GetMainWindowSize(), c.size) << "the next start";
    }
}

TEST_F(UserSettingsTest, PointsThePackedFormHoldsWriteNoCompanionKeys)
{
    auto settings = Loaded();
    settings->SetMainWindowPos(QPoint(-1280, -595));
    settings->Save();
    const auto document = Corvex::Common::IniDocument::Load(IniPath());
    // (-1280, -595) has both signs negative, so the packed form holds it alone.
    EXPECT_EQ(document.ReadInteger("MainForm", "WindowPos", 0), -128000595);
    EXPECT_FALSE(document.ValueExists("MainForm", "WindowPosX"));
    EXPECT_FALSE(document.ValueExists("MainForm", "WindowPosY"));
}

TEST_F(UserSettingsTest, PanelAboveTheScreenKeepsAReadablePackedValue)
{
    auto settings = Loaded();
    settings->SetMainWindowPos(QPoint(100, -595));
    settings->Save();
    const auto document = Corvex::Common::IniDocument::Load(IniPath());
    // The packed value is StoredValue of (100, -595), that is (100, 0), and the exact point sits
    // in the companion keys.
    EXPECT_EQ(document.ReadInteger("MainForm", "WindowPos", 0), 10000000);
    EXPECT_EQ(document.ReadInteger("MainForm", "WindowPosX", 0), 100);
    EXPECT_EQ(document.ReadInteger("MainForm", "WindowPosY", 0), -595);
}

TEST_F(UserSettingsTest, StaleCompanionKeysNeverOverrideALaterPoint)
{
    auto settings = Loaded();
    settings->SetMainWindowPos(QPoint(100, -200));
    settings->Save();
    // (100, 0) packs to the same value that stood in for (100, -200).
    settings->SetMainWindowPos(QPoint(100, 0));
    // The first Save left companions (100, -200) that match 10000000; this Save must remove them,
    // or the next load would take the old point.
    settings->Save();
    EXPECT_EQ(Loaded()->GetMainWindowPos(), QPoint(100, 0));
}

TEST_F(UserSettingsTest, HandEditedPackedValueWinsOverCompanionKeys)
{
    auto settings = Loaded();
    settings->SetMainWindowPos(QPoint(100, -200));
    settings->Save();
    Corvex::Common::IniDocument document = Corvex::Common::IniDocument::Load(IniPath());
    // 20000300 no longer matches StoredValue of the companion point (100, -200), so the companions
    // are ignored and the value splits as (200, 300).
    ASSERT_TRUE(document.WriteInteger("MainForm", "WindowPos", 20000300));
    ASSERT_TRUE(document.Save(IniPath()));
    EXPECT_EQ(Loaded()->GetMainWindowPos(), QPoint(200, 300));
}

// Appends each callback's name, sender and argument in call order; all three handlers push to all
// three vectors, so entries stay aligned by index.
class EventRecorder
{
public:
    void OnHeightChanged(IUserSettings* sender, void* arg)
    {
        calls.push_back("height");
        senders.push_back(sender);
        args.push_back(arg);
    }
    void OnAutoStartChanged(IUserSettings* sender, void* arg)
    {
        calls.push_back("autostart");
        senders.push_back(sender);
        args.push_back(arg);
    }
    void OnHotkeyChanged(IUserSettings* sender, void* arg)
    {
        calls.push_back("hotkey");
        senders.push_back(sender);
        args.push_back(arg);
    }
    // Binds each handler to this object through delegate2; the recorder has to stay alive while
    // the settings can raise events.
    void Subscribe(IUserSettings& settings)
    {
        settings.FloatingButtonVisibleHeightChanged.Subscribe(
            delegate2<EventRecorder, EventRecorder, IUserSettings*, void*>(
                this, &EventRecorder::OnHeightChanged));
        settings.AutoStartEnabledChanged.Subscribe(
            delegate2<EventRecorder, EventRecorder, IUserSettings*, void*>(
                this, &EventRecorder::OnAutoStartChanged));
        settings.HotkeyChanged.Subscribe(
            delegate2<EventRecorder, EventRecorder, IUserSettings*, void*>(
                this, &EventRecorder::OnHotkeyChanged));
    }

    std::vector<std::string> calls;
    std::vector<IUserSettings*> senders;
    std::vector<void*> args;
};

TEST_F(UserSettingsTest, SaveRaisesTheEventsInOrderEvenWithoutChanges)
{
    auto settings = Loaded();
    EventRecorder recorder;
    recorder.Subscribe(*settings);

    // No value changed since Load, yet Save still raises all three events.
    settings->Save();

    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"height", "autostart", "hotkey"}));
    EXPECT_EQ(recorder.senders,
              (std::vector<IUserSettings*>{settings.get(), settings.get(), settings.get()}));
    // Every event passes the settings object as sender and a null argument.
    EXPECT_EQ(recorder.args, (std::vector<void*>{nullptr, nullptr, nullptr}));
}

TEST_F(UserSettingsTest, SettersRaiseNothingAndLeaveTheFileAlone)
{
    auto settings = Loaded();
    const QByteArray before = ReadAll(IniPath());
    EventRecorder recorder;
    recorder.Subscribe(*settings);

    settings->SetFloatingButtonVisibleHeight(9);
    settings->SetIsAutoStartEnabled(false);
    settings->SetMainWindowPos(QPoint(1, 2));

    // Setters raise nothing and write nothing; only Save does.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(ReadAll(IniPath()), before);
    EXPECT_EQ(settings->GetFloatingButtonVisibleHeight(), 9);
    EXPECT_FALSE(settings->GetIsAutoStartEnabled());
}

TEST_F(UserSettingsTest, SaveBeforeLoadDoesNothing)
{
    UserSettings settings;
    settings.SetFolder(Folder());
    EventRecorder recorder;
    recorder.Subscribe(settings);

    settings.Save();

    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(QFile::exists(IniPath()));
    // -1 is the first-run day before any Load, and Save then neither writes nor raises events.
    EXPECT_EQ(settings.GetFirstRunDate(), -1);
}

TEST_F(UserSettingsTest, RefusedWriteInLoadNamesTheFile)
{
    UserSettings settings;
    settings.SetFolder(mDir.filePath("missing"));
    try {
        // The folder does not exist, so writing the first-run day fails and Load throws.
        settings.Load();
        // Reached only if Load returned without throwing.
        FAIL() << "Load wrote into a folder that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  "Unable to write to " + mDir.filePath("missing/Settings.ini"));
    }
}

TEST_F(UserSettingsTest, RefusedWriteInSaveSkipsTheEvents)
{
    UserSettings settings;
    const QString folder = mDir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(folder));
    settings.SetFolder(folder);
    settings.Load();
    EventRecorder recorder;
    recorder.Subscribe(settings);
    // Removing the folder after Load makes the write in Save fail.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    EXPECT_THROW(settings.Save(), std::runtime_error);
    // The events come only after a successful write, so a thrown Save raises none.
    EXPECT_TRUE(recorder.calls.empty());
}

using Pellavo::Testing::LogCapture;

size_t Mentions(const std::string& text, const QString& what)
{
    const std::string needle = what.toStdString();
    size_t count = 0;
    // Resumes one character past each match, so overlapping matches are counted too.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

TEST_F(UserSettingsTest, OversizedFileGivesDefaultsOneLogLineAndStaysUntouched)
{
    // 17 MiB of filler after a valid header; the store refuses the whole file rather than reading
    // its first lines.
    QByteArray huge(17 * 1024 * 1024, 'x');
    huge.prepend("[EdgeForm]\nVisbleHeight=40\n");
    WriteAll(IniPath(), huge);
    LogCapture log;

    const auto settings = Loaded();

    // Height stays 5 although the file sets 40, and the unchanged size shows the first-run day was
    // not written into the file.
    EXPECT_EQ(settings->GetFloatingButtonVisibleHeight(), 5);
    EXPECT_EQ(settings->GetFirstRunDate(), Today());
    EXPECT_EQ(QFileInfo(IniPath()).size(), huge.size());
    EXPECT_EQ(Mentions(log.Text(), IniPath()), 1u) << log.Text();
}

TEST_F(UserSettingsTest, BinaryFileGivesDefaultsOneLogLineAndKeepsItsBytes)
{
    const QByteArray junk(kJunk, sizeof kJunk - 1);
    WriteAll(IniPath(), junk);
    LogCapture log;

    const auto settings = Loaded();

    EXPECT_EQ(settings->GetMainWindowSize(), QPoint(1000, 600));
    EXPECT_EQ(settings->GetFirstRunDate(), Today());
    // One line naming the file, however many lines the junk holds.
    EXPECT_EQ(Mentions(log.Text(), IniPath()), 1u) << log.Text();
    const QByteArray after = ReadAll(IniPath());
    EXPECT_TRUE(after.contains(QByteArray("[Main\0Form]", 11)));
    // Load adds the first-run day while keeping the unreadable bytes, NULs included.
    EXPECT_TRUE(after.contains("FirstRunDate=" + QByteArray::number(Today())));
}

TEST_F(UserSettingsTest, LinkedSettingsFileIsReadButNeverWrittenThrough)
{
    const QString outside = mDir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("app")));
    const QString app = mDir.filePath("app");
    struct
    {
        const char* name;
        QString link;   // the link in the data folder
        QString target; // outside it
        QString folder; // given to SetFolder
    } cases[] = {
        {"Settings.ini is a link to a file outside", app + "/Settings.ini", outside + "/theirs.ini",
         app},
        {"Settings.ini is a link to another file in the folder", app + "/Settings.ini",
         app + "/other.ini", app},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(c.link);
        WriteAll(c.target, "[EdgeForm]\nVisbleHeight=40\n");
        ASSERT_TRUE(QFile::link(c.target, c.link));
        // Covers the whole temporary folder, the link targets included, so any write through or
        // beside the link shows up.
        const auto before = Pellavo::Testing::Snapshot(mDir.path());
        LogCapture log;

        UserSettings settings;
        settings.SetFolder(c.folder);
        settings.Load();
        EventRecorder recorder;
        recorder.Subscribe(settings);
        settings.SetFloatingButtonVisibleHeight(7);
        // A refused write through a link is logged rather than thrown, unlike a missing folder.
        EXPECT_NO_THROW(settings.Save());

        EXPECT_EQ(settings.GetFloatingButtonVisibleHeight(), 7);
        EXPECT_EQ(settings.GetFirstRunDate(), Today());
        // The events are still raised in the usual order although Save wrote nothing.
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"height", "autostart", "hotkey"}));
        EXPECT_EQ(Pellavo::Testing::Snapshot(mDir.path()), before);
        // One line for the refused first-run day, one for the refused save.
        EXPECT_EQ(Mentions(log.Text(), ", ERR, UserSettings::Load() # refused to write " + c.link),
                  1u)
            << log.Text();
        EXPECT_EQ(Mentions(log.Text(), ", ERR, UserSettings::Save() # refused to write " + c.link),
                  1u)
            << log.Text();
    }
}

// A link in the folder path, not on the file itself, is followed, and the file lands in the real
// folder behind it.
TEST_F(UserSettingsTest, LinkedDocumentsFolderStillGetsTheFile)
{
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("real/Pellavo")));
    ASSERT_TRUE(QFile::link(mDir.filePath("real"), mDir.filePath("Documents")));
    UserSettings settings;
    settings.SetFolder(mDir.filePath("Documents/Pellavo"));
    settings.Load();
    settings.SetFloatingButtonVisibleHeight(9);
    settings.Save();
    const QByteArray written = ReadAll(mDir.filePath("real/Pellavo/Settings.ini"));
    EXPECT_TRUE(written.startsWith("[App]\nFirstRunDate=" + QByteArray::number(Today())));
    EXPECT_TRUE(written.contains("VisbleHeight=9\n"));
}

TEST_F(UserSettingsTest, InterruptedSaveIsRemovedAtLoad)
{
    // Named like a save that stopped before its final rename; Load deletes it, but leaves .bak
    // files alone.
    WriteAll(IniPath() + ".AbCdEf", "[EdgeForm]\nVisbleHeight=");
    WriteAll(IniPath() + ".bak", "kept");
    const auto settings = Loaded();
    EXPECT_FALSE(QFileInfo::exists(IniPath() + ".AbCdEf"));
    EXPECT_EQ(ReadAll(IniPath() + ".bak"), QByteArray("kept"));
}

struct WebHostCase
{
    const char* name;
    QByteArray file;
    QString updateHost;
    QString adHost;
};

void PrintTo(const WebHostCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserSettingsWebHostTest : public UserSettingsTest,
                                public ::testing::WithParamInterface<WebHostCase>
{
};

// Anything but a bare host name falls back to the built-in host, so the file can never turn
// the opened address into another scheme, path, user or port.
TEST_P(UserSettingsWebHostTest, ReadsOnlyBareHostNames)
{
    WriteAll(IniPath(), GetParam().file);
    const auto settings = Loaded();
    EXPECT_EQ(settings->GetUpdateWebHost(), GetParam().updateHost);
    EXPECT_EQ(settings->GetAdWebHost(), GetParam().adHost);
}

// Key names match without regard to case, blanks are trimmed, names come back in lower case and
// IPv6 brackets are removed. Empty or blank values give the built-in host, like a missing key.
INSTANTIATE_TEST_SUITE_P(
    WebHosts, UserSettingsWebHostTest,
    ::testing::Values(
        WebHostCase{"MissingGivesBuiltIn", "[App]\nFirstRunDate=40599\n", "www.example.com",
                    "apps.example.org"},
        WebHostCase{"EmptyGivesBuiltIn", "[WebHosts]\nUpdateHost=\nAdHost=  \n", "www.example.com",
                    "apps.example.org"},
        WebHostCase{"NamedHostsAreTaken",
                    "[webhosts]\nupdatehost = updates.example.net \nAdHost=WWW.Example.NET\n",
                    "updates.example.net", "www.example.net"},
        WebHostCase{"AddressLiteralsAreTaken", "[WebHosts]\nUpdateHost=192.0.2.7\nAdHost=[::1]\n",
                    "192.0.2.7", "::1"},
        WebHostCase{"PathIsRefused", "[WebHosts]\nUpdateHost=evil.example/x?y=\n",
                    "www.example.com", "apps.example.org"},
        WebHostCase{"SchemeIsRefused", "[WebHosts]\nAdHost=file:///etc/passwd\n", "www.example.com",
                    "apps.example.org"},
        WebHostCase{"UserAndPortAreRefused",
                    "[WebHosts]\nUpdateHost=me@example.net\nAdHost=example.net:8080\n",
                    "www.example.com", "apps.example.org"},
        WebHostCase{"BlanksInsideAreRefused", "[WebHosts]\nUpdateHost=a b.example\n",
                    "www.example.com", "apps.example.org"}),
    [](const ::testing::TestParamInfo<WebHostCase>& info) { return info.param.name; });

TEST_F(UserSettingsTest, SaveLeavesTheWebHostsAsTheyStand)
{
    const QByteArray hosts = "[WebHosts]\nUpdateHost=updates.example.net\n";
    WriteAll(IniPath(), hosts);
    auto settings = Loaded();
    settings->Save();
    const QByteArray after = ReadAll(IniPath());
    EXPECT_TRUE(after.startsWith(hosts)) << after.constData();
    // Save leaves WebHosts where it stood, first in the file, and adds no AdHost key.
    EXPECT_EQ(after.count("Host="), 1);
}

struct HotkeyCase
{
    const char* name;
    QByteArray file;
    const char* hotkey; // portable text; "" for none
    bool logged;
};

void PrintTo(const HotkeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserSettingsHotkeyTest : public UserSettingsTest,
                               public ::testing::WithParamInterface<HotkeyCase>
{
};

// Anything but one key with modifiers gives the default and says so in the log, so a damaged
// file never leaves the panel without a hotkey silently.
TEST_P(UserSettingsHotkeyTest, ReadsOneCombinationOrTheDefault)
{
    WriteAll(IniPath(), GetParam().file);
    LogCapture log;
    const auto settings = Loaded();

    EXPECT_EQ(settings->GetHotkey().toString(QKeySequence::PortableText).toStdString(),
              GetParam().hotkey);
    EXPECT_EQ(Mentions(log.Text(), QStringLiteral("UserSettings::Load() # Not a key combination")),
              GetParam().logged ? 1u : 0u)
        << log.Text();
}

// An empty value means no hotkey, which differs from a missing key, which gives the default; only
// damaged values log.
INSTANTIATE_TEST_SUITE_P(
    Hotkeys, UserSettingsHotkeyTest,
    ::testing::Values(
        HotkeyCase{"MissingGivesTheDefault", "[App]\nFirstRunDate=40599\n", "Ctrl+Alt+Space",
                   false},
        HotkeyCase{"EmptyMeansNone", "[Keyboard]\nHotkey=\n", "", false},
        HotkeyCase{"BlanksMeanNone", "[Keyboard]\nHotkey=   \n", "", false},
        HotkeyCase{"CombinationIsTaken", "[Keyboard]\nHotkey=Ctrl+Shift+F12\n", "Ctrl+Shift+F12",
                   false},
        HotkeyCase{"LowerCaseNamesAndBlanksAreFound", "[keyboard]\nhotkey = meta+alt+p \n",
                   "Meta+Alt+P", false},
        HotkeyCase{"SeveralCombinationsAreDamaged", "[Keyboard]\nHotkey=Ctrl+Alt+Space, Ctrl+X\n",
                   "Ctrl+Alt+Space", true},
        HotkeyCase{"UnknownKeyNameIsDamaged", "[Keyboard]\nHotkey=Ctrl+Alt+Spacebar\n",
                   "Ctrl+Alt+Space", true},
        HotkeyCase{"ModifiersAloneAreDamaged", "[Keyboard]\nHotkey=Ctrl+Alt\n", "Ctrl+Alt+Space",
                   true},
        HotkeyCase{"TrailingPlusIsDamaged", "[Keyboard]\nHotkey=Ctrl+\n", "Ctrl+Alt+Space", true},
        HotkeyCase{"BinaryJunkIsDamaged", "[Keyboard]\nHotkey=\x80\x81\x01\n", "Ctrl+Alt+Space",
                   true}),
    [](const ::testing::TestParamInfo<HotkeyCase>& info) { return info.param.name; });

TEST_F(UserSettingsTest, HotkeyGoesToItsOwnSectionOnlyOnceChanged)
{
    const QByteArray older = "[App]\nFirstRunDate=40599\n[MainForm]\nWindowPos=10000005\n"
                             "WindowSize=100000600\nIsDrawingReflectionEnabled=0\n"
                             "IsAutoStartEnabled=1\n[StartButtonForm]\n"
                             "StartButtonPos=30000500\n[EdgeForm]\nVisbleHeight=5\n";
    WriteAll(IniPath(), older);
    {
        auto settings = Loaded();
        settings->Save();
    }
    // A default hotkey with no Keyboard section writes none, so an older file stays byte for byte.
    EXPECT_EQ(ReadAll(IniPath()), older) << "the default hotkey adds nothing to an older file";

    const struct
    {
        QKeySequence hotkey;
        const char* stored;
    } steps[] = {
        {QKeySequence(Qt::META | Qt::Key_F3), "Meta+F3"},
        {QKeySequence(), ""},
        {UserSettings::DefaultHotkey(), "Ctrl+Alt+Space"},
    };
    // Steps run in order on one file: once the section exists it is written every time, even for
    // the default.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.stored);
        {
            auto settings = Loaded();
            settings->SetHotkey(step.hotkey);
            settings->Save();
        }
        // The Keyboard section is appended after the older sections, and no hotkey is stored as an
        // empty value.
        EXPECT_EQ(ReadAll(IniPath()), older + "[Keyboard]\nHotkey=" + step.stored + "\n");
        EXPECT_EQ(Loaded()->GetHotkey(), step.hotkey);
    }
}

TEST_F(UserSettingsTest, SaveKeepsADamagedHotkeyUntilOneIsChosen)
{
    WriteAll(IniPath(), "[Keyboard]\nHotkey=Ctrl+Alt+Nothing\n");
    {
        auto settings = Loaded();
        settings->Save();
    }
    // Save writes back the damaged text as read, not the default that GetHotkey returns.
    EXPECT_TRUE(ReadAll(IniPath()).contains("Hotkey=Ctrl+Alt+Nothing\n")) << "kept for the user";
    {
        auto settings = Loaded();
        settings->SetHotkey(QKeySequence(Qt::CTRL | Qt::Key_F9));
        settings->Save();
    }
    // Once a hotkey is chosen it replaces the damaged text in place, so the section stays first in
    // the file.
    EXPECT_TRUE(ReadAll(IniPath()).startsWith("[Keyboard]\nHotkey=Ctrl+F9\n"));
}

} // namespace
} // namespace Pellavo::Settings
