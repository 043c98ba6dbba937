// Where start-up puts the log: below a Documents folder that is a link it is written, through a
// Log folder that leads out of the application folder it is not. HOME points at a temporary
// folder for each case.

#include "app/StartUp.h"
#include "platform/system/AppFolders.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TestFiles.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Pellavo::Testing::Snapshot;

class StartUpFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHome.IsValid());
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(mDir.filePath("real")));
        ASSERT_TRUE(QDir().mkpath(Outside()));
        ASSERT_TRUE(QFile::link(mDir.filePath("real"), mHome.FilePath("Documents")));
    }

    void TearDown() override
    {
        Corvex::Common::Logging::CloseLoggers("StartUpFoldersTest::TearDown");
    }

    QString Outside() const { return mDir.filePath("outside"); }

    Pellavo::Testing::PrivateHome mHome;
    QTemporaryDir mDir;
};

TEST_F(StartUpFoldersTest, LinkedDocumentsFolderGetsTheLog)
{
    Pellavo::App::SetUpFoldersAndLogging(Pellavo::Platform::ApplicationFolder());
    Corvex::Common::Logging::LogInf("WinMain", "App Starts");
    const QStringList logs =
        QDir(mDir.filePath("real/Pellavo/Log")).entryList({"*.log"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray text = Pellavo::Testing::ReadAll(mDir.filePath("real/Pellavo/Log/") + logs[0]);
    EXPECT_TRUE(text.endsWith(", INF, WinMain() # App Starts\n")) << text.toStdString();
}

TEST_F(StartUpFoldersTest, LogFolderLinkedOutOfTheApplicationFolderGetsNothing)
{
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("real/Pellavo")));
    ASSERT_TRUE(QFile::link(Outside(), mDir.filePath("real/Pellavo/Log")));
    const auto before = Snapshot(Outside());
    Pellavo::App::SetUpFoldersAndLogging(Pellavo::Platform::ApplicationFolder());
    Corvex::Common::Logging::LogInf("WinMain", "App Starts");
    EXPECT_EQ(Snapshot(Outside()), before);
}

} // namespace
