// The watch on real files and folders through inotify: what reports a change, and that a file
// replaced by a rename is watched again once Watch is called anew.

#include "model/PathWatcher.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

using Pellavo::Testing::ReplaceAll;
using Pellavo::Testing::WriteAll;

class PathWatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(Folder()));
        WriteAll(File(), "[Link]\nCount=0\n");
        mWatcher.mOnChanged = [this](const QString& path) { mReported.insert(path); };
    }

    QString Folder() const { return mDir.filePath("group"); }
    QString File() const { return Folder() + "/config.txt"; }

    /** Runs the event loop until path is reported or a second is up. */
    bool Reported(const QString& path)
    {
        return QTest::qWaitFor([this, &path] { return mReported.contains(path); }, 1000);
    }

    QTemporaryDir mDir;
    PathWatcher mWatcher;
    QSet<QString> mReported;
};

TEST_F(PathWatcherTest, WatchesExactlyTheExistingPathsAsked)
{
    mWatcher.Watch({Folder(), File(), Folder() + "/settings.txt"});
    const QStringList watched = mWatcher.Watched();
    EXPECT_EQ(QSet<QString>(watched.begin(), watched.end()), (QSet<QString>{Folder(), File()}))
        << "a path that does not exist is not watched";
    mWatcher.Watch({Folder()});
    EXPECT_EQ(mWatcher.Watched(), QStringList{Folder()});
}

TEST_F(PathWatcherTest, FolderReportsANameThatComesOrGoes)
{
    mWatcher.Watch({Folder()});
    WriteAll(Folder() + "/x.lnk", "x");
    EXPECT_TRUE(Reported(Folder()));
    mReported.clear();
    ASSERT_TRUE(QFile::remove(Folder() + "/x.lnk"));
    EXPECT_TRUE(Reported(Folder()));
}

TEST_F(PathWatcherTest, FileReplacedByARenameIsWatchedAgainAfterWatch)
{
    mWatcher.Watch({File()});
    ReplaceAll(File(), "[Link]\nCount=1\n0=a.lnk\n");
    ASSERT_TRUE(Reported(File()));
    mWatcher.Watch({File()});
    ASSERT_TRUE(mWatcher.Watched().contains(File()));
    mReported.clear();
    // A write in place, as an editor that keeps the file may make it.
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("1=b.lnk\n");
    file.close();
    EXPECT_TRUE(Reported(File())) << "the new file is not watched";
}

TEST_F(PathWatcherTest, FolderReplacedByARenameIsWatchedAnew)
{
    // mv group group.old && mv group.new group: inotify follows the folder moved away.
    mWatcher.Watch({Folder()});
    const QString fresh = mDir.filePath("group.new");
    ASSERT_TRUE(QDir().mkpath(fresh));
    ASSERT_TRUE(QDir().rename(Folder(), mDir.filePath("group.old")));
    ASSERT_TRUE(QDir().rename(fresh, Folder()));
    EXPECT_EQ(mWatcher.Watch({Folder()}), QStringList{Folder()}) << "told as replaced";
    mReported.clear();
    WriteAll(Folder() + "/x.lnk", "x");
    EXPECT_TRUE(Reported(Folder())) << "a name that comes in the new folder is reported";
    EXPECT_TRUE(mWatcher.Watch({Folder()}).isEmpty()) << "and it is no longer new";
}

} // namespace
} // namespace Pellavo::Model
