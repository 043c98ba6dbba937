// The update reminder: the day rule around the first run, and what a due reminder shows and
// opens, recorded instead of opening a browser.

#include "forms/UpdateReminder.h"
#include "platform/shell/RecordingDesktopActions.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "tests/support/TestFiles.h"
#include "toolkit/common/WindowsFileVersionInfoReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

namespace Settings = Pellavo::Settings;

using Pellavo::Forms::IsUpdateCheckDue;
using Pellavo::Forms::UpdateReminder;

// The first-run day written to the settings file and passed to the day rule; the tests use only
// offsets from it.
constexpr int kFirstRun = 40599;

struct DayCase
{
    int offset; // today - first run
    bool due;
};

void PrintTo(const DayCase& c, std::ostream* out)
{
    *out << "day " << c.offset << (c.due ? " due" : " not due");
}

class UpdateCheckDueTest : public ::testing::TestWithParam<DayCase>
{
};

// A check is due only when the distance in days, in either direction, leaves 29 modulo 30. For
// example, 59 leaves 29 and is due, 60 leaves 0 and is not, and -29 is due like 29.
TEST_P(UpdateCheckDueTest, ComesEveryThirtyDaysFromTheFirstRunEitherWay)
{
    EXPECT_EQ(IsUpdateCheckDue(kFirstRun + GetParam().offset, kFirstRun), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(
    Days, UpdateCheckDueTest,
    ::testing::Values(DayCase{0, false}, DayCase{1, false}, DayCase{28, false}, DayCase{29, true},
                      DayCase{30, false}, DayCase{58, false}, DayCase{59, true}, DayCase{60, false},
                      DayCase{88, false}, DayCase{89, true}, DayCase{90, false}, DayCase{-1, false},
                      DayCase{-28, false}, DayCase{-29, true}, DayCase{-30, false},
                      DayCase{-59, true}, DayCase{-89, true}, DayCase{-90, false}));

TEST(UpdateCheckDueTest, FarApartDaysDoNotOverflow)
{
    // The distance does not fit in an int, so it has to be computed wider. It leaves 15, not 29,
    // so the check is not due in either order.
    EXPECT_FALSE(IsUpdateCheckDue(INT_MAX, INT_MIN)); // 2^32 - 1 days: 15 modulo 30
    EXPECT_FALSE(IsUpdateCheckDue(INT_MIN, INT_MAX));
}

class UpdateReminderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // The reminder takes its first-run day from FirstRunDate and builds the page address from
        // UpdateHost.
        Pellavo::Testing::WriteAll(mDir.filePath("Settings.ini"),
                                   "[App]\nFirstRunDate=" + QByteArray::number(kFirstRun) +
                                       "\n[WebHosts]\nUpdateHost=updates.example.net\n");
        // The folder is set before Load so that Load reads the file just written.
        mSettings.SetFolder(mDir.path());
        mSettings.Load();
        mCulture.SetText("App_DoYouWantToCheckUpdate", "Check now?");
    }

    // Each call builds a new reminder, but all of them share the fixture's settings, recorded
    // actions and message list, so repeated runs add to one record.
    UpdateReminder Reminder()
    {
        return UpdateReminder(mSettings, mCulture, mActions, [this](const QString& text) {
            mMessages.push_back(text);
            // The page opens only after the message was dismissed.
            EXPECT_TRUE(mActions.OpenedUrls().empty());
        });
    }

    QTemporaryDir mDir;
    Settings::UserSettings mSettings;
    Settings::CultureManager mCulture;
    Pellavo::Platform::RecordingDesktopActions mActions;
    std::vector<QString> mMessages;
};

TEST_F(UpdateReminderTest, DueDayShowsTheTextThenOpensTheUpdatePage)
{
    // 59 leaves 29 modulo 30, so the reminder is due and Run answers true.
    EXPECT_TRUE(Reminder().Run(kFirstRun + 59));

    EXPECT_EQ(mMessages, std::vector<QString>{"Check now?"});
    const QString version = Corvex::Common::WindowsFileVersionInfoReader::BuiltVersion().ToString();
    ASSERT_EQ(mActions.OpenedUrls().size(), 1u);
    // The host comes from the settings file and the version from the running build's file version.
    EXPECT_EQ(mActions.OpenedUrls()[0].toString(),
              "http://updates.example.net/Pellavo/CheckUpdate.php?v=" + version);
}

TEST_F(UpdateReminderTest, OtherDaysShowAndOpenNothing)
{
    // These offsets leave 0, 0 and 28 modulo 30, and none of them is 29.
    for (const int offset : {0, 30, -58}) {
        EXPECT_FALSE(Reminder().Run(kFirstRun + offset));
    }
    EXPECT_TRUE(mMessages.empty());
    EXPECT_TRUE(mActions.OpenedUrls().empty());
}

} // namespace
