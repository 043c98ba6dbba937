#include "model/LinkItemModel.h"

#include "model/ShellUtilities.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/shell/RecordingDesktopActions.h"
#include "tests/support/RecordingShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

using Testing::RecordingShell;

class LinkItemModelTest : public testing::Test
{
protected:
    QString Path(const QString& name) const { return mDir.filePath(name); }

    QString WriteFile(const QString& name, const QByteArray& bytes = "x") const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    QString WriteShortcut(const QString& name, const QString& target) const
    {
        EXPECT_TRUE(CreateShortcutToPath(Path(name), target));
        return Path(name);
    }

    QTemporaryDir mDir;
    RecordingShell mShell;
};

TEST_F(LinkItemModelTest, NewItemShowsTipAndHasNoNameOrIcons)
{
    LinkItemModel item(&mShell);
    item.SetPath(Path("a.lnk"));
    EXPECT_TRUE(item.mIsShowingToolTip);
    EXPECT_TRUE(item.mName.isEmpty());
    EXPECT_TRUE(item.mLargeIcon.isNull());
    EXPECT_TRUE(item.mSmallIcon.isNull());
    EXPECT_TRUE(mShell.mIconRequests.empty()) << "setting the path reads nothing";
}

TEST(LinkItemModelNameRule, ReducesToLastComponentWithoutLastExtension)
{
    const struct
    {
        const char* shellName;
        const char* expected;
    } cases[] = {
        {"notepad.exe", "notepad"},
        {"Report 2.1", "Report 2"},
        {"setup.final.exe", "setup.final"},
        {"README", "README"},
        {"/home/u/Docs/plan.odt", "plan"},
        {".bashrc", ""},
        {"", ""},
        {"Firefox Web Browser", "Firefox Web Browser"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkItemModel::DisplayNameFromShellName(QString::fromUtf8(c.shellName)),
                  QString::fromUtf8(c.expected))
            << c.shellName;
    }
}

TEST_F(LinkItemModelTest, IconIsFetchedOnceAndSetsTheName)
{
    const QString target = WriteFile("Report 2.1");
    LinkItemModel item(&mShell);
    item.SetPath(WriteShortcut("r.lnk", target));
    mShell.mDisplayName = QStringLiteral("Report 2.1");

    EXPECT_FALSE(item.GetLargeIcon().isNull());
    EXPECT_FALSE(item.GetLargeIcon().isNull());
    ASSERT_EQ(mShell.mIconRequests.size(), 1u);
    EXPECT_EQ(mShell.mIconRequests[0].target, target);
    EXPECT_EQ(mShell.mIconRequests[0].size, 32);
    EXPECT_EQ(item.mName, QStringLiteral("Report 2"));

    item.GetSmallIcon();
    ASSERT_EQ(mShell.mIconRequests.size(), 2u);
    EXPECT_EQ(mShell.mIconRequests[1].size, 16);
}

TEST_F(LinkItemModelTest, UnreadableShortcutGivesNoIconKeepsNameAndRetries)
{
    LinkItemModel item(&mShell);
    item.SetPath(WriteFile("broken.lnk", QByteArray("not a shortcut at all")));
    item.mName = QStringLiteral("kept");
    EXPECT_TRUE(item.GetLargeIcon().isNull());
    EXPECT_EQ(item.mName, QStringLiteral("kept"));
    EXPECT_TRUE(item.GetTargetPath().isEmpty());
    EXPECT_FALSE(item.TargetExists());

    // Once the file is a shortcut, the next call fetches.
    QFile::remove(item.mPath);
    WriteShortcut("broken.lnk", WriteFile("t.txt"));
    EXPECT_FALSE(item.GetLargeIcon().isNull());
    EXPECT_EQ(mShell.mIconRequests.size(), 1u);
}

TEST_F(LinkItemModelTest, TargetPathIsReadFromTheFileEachTime)
{
    const QString target = WriteFile("doc.txt");
    LinkItemModel item(&mShell);
    item.SetPath(WriteShortcut("doc.lnk", target));
    EXPECT_EQ(item.GetTargetPath(), target);
    EXPECT_TRUE(item.TargetExists());

    QFile::remove(target);
    EXPECT_FALSE(item.TargetExists());

    const QString folder = Path("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    QFile::remove(item.mPath);
    WriteShortcut("doc.lnk", folder);
    EXPECT_EQ(item.GetTargetPath(), folder);
    EXPECT_TRUE(item.TargetExists());
}

TEST_F(LinkItemModelTest, UriTargetHasNoPathButLaunchesTheUri)
{
    LinkItemModel item(&mShell);
    item.SetPath(Path("trash.lnk"));
    ASSERT_TRUE(CreateShortcutToUri(item.mPath, QStringLiteral("trash:///")));
    EXPECT_TRUE(item.GetTargetPath().isEmpty());
    EXPECT_EQ(item.GetTarget(), QStringLiteral("trash:///"));
    EXPECT_FALSE(item.TargetExists());
    item.Launch();
    ASSERT_EQ(mShell.mLaunches.size(), 1u);
    EXPECT_TRUE(mShell.mLaunches[0].localPath.isEmpty());
    EXPECT_EQ(mShell.mLaunches[0].uri, QStringLiteral("trash:///"));
}

TEST_F(LinkItemModelTest, ShellOperationsGoThroughTheDesktop)
{
    const QString target = WriteFile("doc.txt");
    Platform::RecordingDesktopActions actions;
    Platform::LinuxDesktopShell shell(&actions);
    LinkItemModel item(&shell);
    item.SetPath(WriteShortcut("doc.lnk", target));

    item.Launch();
    ASSERT_EQ(actions.OpenedUrls().size(), 1u);
    EXPECT_EQ(actions.OpenedUrls()[0], QUrl::fromLocalFile(target));
    EXPECT_TRUE(actions.Starts().empty());

    RecordingShell recording;
    LinkItemModel recorded(&recording);
    recorded.SetPath(item.mPath);
    EXPECT_TRUE(recorded.ShowProperties());
    recorded.OpenFileLocation();
    ASSERT_EQ(recording.mProperties.size(), 1u);
    EXPECT_EQ(recording.mProperties[0], item.mPath) << "properties of the shortcut file itself";
    ASSERT_EQ(recording.mLocations.size(), 1u);
    EXPECT_EQ(recording.mLocations[0], target) << "the location of the target";
}

TEST_F(LinkItemModelTest, OpenFileLocationOfAnUnreadableTargetOpensTheHomeFolder)
{
    // Without a target path the file manager still opens, on nothing in particular.
    const struct
    {
        const char* label;
        QString shortcut;
    } cases[] = {
        {"damaged", WriteFile("damaged.lnk", QByteArray("L\0\0\0not a shortcut"))},
        {"missing", Path("missing.lnk")},
        {"uri", Path("trash.lnk")},
    };
    ASSERT_TRUE(CreateShortcutToUri(Path("trash.lnk"), QStringLiteral("trash:///")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Platform::RecordingDesktopActions actions;
        Platform::LinuxDesktopShell shell(&actions);
        LinkItemModel item(&shell);
        item.SetPath(c.shortcut);
        item.OpenFileLocation();
        ASSERT_EQ(actions.OpenedUrls().size(), 1u);
        EXPECT_EQ(actions.OpenedUrls()[0], QUrl::fromLocalFile(QDir::homePath()));
        EXPECT_TRUE(actions.Starts().empty());
    }
}

TEST_F(LinkItemModelTest, WithoutShellNothingHappens)
{
    LinkItemModel item;
    item.SetPath(WriteShortcut("doc.lnk", WriteFile("doc.txt")));
    EXPECT_TRUE(item.GetLargeIcon().isNull());
    EXPECT_FALSE(item.ShowProperties());
    item.Launch();
    item.OpenFileLocation();
}

} // namespace
} // namespace Pellavo::Model
