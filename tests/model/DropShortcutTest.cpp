/*
 * Tests how dropped URL lists become shortcut files, how TemporaryShortcut reserves a name in the
 * temporary folder and gives it up, and how shell ID lists are sized and joined. Each case works
 * inside its own QTemporaryDir. A written shortcut is checked by reading it back with
 * Platform::ReadShellLinkFile and comparing its local path or URI.
 */
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "model/TemporaryShortcut.h"
#include "platform/lnk/ShellLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

class DropShortcutTest : public testing::Test
{
protected:
    // Creates an empty file in the temporary directory and returns its full path. The file is
    // closed when the QFile leaves scope.
    QString Touch(const QString& name) const
    {
        QFile file(mDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    QTemporaryDir mDir;
};

TEST_F(DropShortcutTest, FileListMakesAShortcutToTheFirstFileOnly)
{
    const QString first = Touch("one.txt");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(Touch("two.txt")),
                  QUrl::fromLocalFile(Touch("three.txt"))});
    const QString destination = mDir.filePath("drop.lnk");
    // Only the first of the three dropped files becomes the target, and no second file such as
    // "drop.lnk.1" appears.
    EXPECT_TRUE(CreateShortcutFromDropData(&data, destination));
    const auto link = Platform::ReadShellLinkFile(destination);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->localPath, first);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath("drop.lnk.1")));
}

TEST_F(DropShortcutTest, ItemWithoutLocalPathMakesAShortcutToTheUri)
{
    const char* uris[] = {"trash:///", "https://example.org/page?q=1"};
    for (const char* uri : uris) {
        const QString destination = mDir.filePath("item.lnk");
        // Removes the previous iteration's file so each URI writes a fresh shortcut under the same
        // name.
        QFile::remove(destination);
        EXPECT_TRUE(
            CreateShortcutFromDropData(QList<QUrl>{QUrl(QString::fromUtf8(uri))}, destination));
        const auto link = Platform::ReadShellLinkFile(destination);
        ASSERT_TRUE(link.has_value()) << uri;
        EXPECT_TRUE(link->localPath.isEmpty()) << uri;
        EXPECT_EQ(link->uri, QString::fromUtf8(uri));
    }
}

TEST_F(DropShortcutTest, DataWithoutUrisWritesNothing)
{
    const QString destination = mDir.filePath("none.lnk");
    QMimeData text;
    // Text that reads like a path is not a URL list, so nothing is written. Null data and an empty
    // list are refused the same way.
    text.setText(QStringLiteral("/etc/passwd"));
    EXPECT_FALSE(CreateShortcutFromDropData(&text, destination));
    EXPECT_FALSE(CreateShortcutFromDropData(nullptr, destination));
    EXPECT_FALSE(CreateShortcutFromDropData(QList<QUrl>{}, destination));
    EXPECT_FALSE(QFileInfo::exists(destination));
}

TEST_F(DropShortcutTest, TemporaryShortcutIsUniqueInTempAndRemovedAfterTheGroupCopiedIt)
{
    LinkGroupModel group;
    group.Load(mDir.path());
    QString tempPath;
    {
        TemporaryShortcut temp;
        TemporaryShortcut other;
        ASSERT_TRUE(temp.IsValid());
        tempPath = temp.Path();
        const QFileInfo info(tempPath);
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QLatin1String("zzz")));
        EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".lnk")));
        EXPECT_TRUE(info.exists()) << "the name is reserved on disk";
        EXPECT_NE(other.Path(), tempPath);

        ASSERT_TRUE(CreateShortcutFromDropData(QList<QUrl>{QUrl::fromLocalFile(Touch("a.txt"))},
                                               temp.Path()));
        // AddLinkFile copies the file into the group folder, which is why the copy outlives the
        // temporary one.
        group.AddLinkFile(temp.Path(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(tempPath));
    ASSERT_EQ(group.Count(), 1);
    EXPECT_EQ(group.Item(0)->mPath, mDir.filePath(QFileInfo(tempPath).fileName()));
    const auto copy = Platform::ReadShellLinkFile(group.Item(0)->mPath);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->localPath, mDir.filePath("a.txt"));
}

TEST(ShellUtilities, IdListsCombineParentAndChildItems)
{
    const QByteArray parent = QByteArray::fromHex("0400aabb0000");
    const QByteArray child = QByteArray::fromHex("050001020300000000");
    // An empty list has size 0. The other expectations are fixed byte strings.
    EXPECT_EQ(IdListSize(parent), 6);
    EXPECT_EQ(IdListSize(QByteArray()), 0);
    EXPECT_EQ(CombineIdLists(parent, child), QByteArray::fromHex("0400aabb0500010203"
                                                                 "0000"));
}

} // namespace
} // namespace Pellavo::Model
