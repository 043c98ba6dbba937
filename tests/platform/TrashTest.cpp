// The Trash on real folders: where a discarded entry goes, and when it may come back.

#include "platform/system/Trash.h"

#include "tests/support/PrivateHome.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace Pellavo::Platform {
namespace {

using Corvex::Common::WriteRoot;
using Testing::PrivateHome;
using Testing::ReadAll;
using Testing::WriteAll;

class TrashTest : public testing::Test
{
protected:
    QString Root() const { return mDir.filePath("Data"); }

    /** Data/g0 holding a.lnk, trashed: the folder or only the file. */
    TrashedItem Discard(bool folder)
    {
        EXPECT_TRUE(QDir().mkpath(Root() + "/g0"));
        WriteAll(Root() + "/g0/a.lnk", "shortcut");
        const QString path = folder ? Root() + "/g0" : Root() + "/g0/a.lnk";
        TrashedItem trashed;
        EXPECT_EQ(MoveToTrashOrRemove(path, &trashed), DiscardResult::Trashed);
        return trashed;
    }

    PrivateHome mHome;
    QTemporaryDir mDir;
};

TEST_F(TrashTest, ADiscardSaysWhereInTheTrashTheEntryWent)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        const TrashedItem trashed = Discard(folder);
        const QString original = folder ? Root() + "/g0" : Root() + "/g0/a.lnk";
        EXPECT_EQ(trashed.originalPath, original);
        EXPECT_EQ(trashed.isFolder, folder);
        EXPECT_EQ(QFileInfo(trashed.file).absolutePath(), PrivateHome::TrashFolder() + "/files");
        EXPECT_EQ(ReadAll(folder ? trashed.file + "/a.lnk" : trashed.file), "shortcut");
        EXPECT_EQ(trashed.info, PrivateHome::TrashFolder() + "/info/" +
                                    QFileInfo(trashed.file).fileName() + ".trashinfo");
        EXPECT_TRUE(ReadAll(trashed.info).contains("\nPath=" + QFile::encodeName(original)));
        QDir(Root()).removeRecursively();
    }

    // A link is removed, not trashed, and says nothing about the Trash.
    ASSERT_TRUE(QDir().mkpath(Root()));
    ASSERT_TRUE(QFile::link(mDir.path(), Root() + "/link"));
    TrashedItem none;
    EXPECT_EQ(MoveToTrashOrRemove(Root() + "/link", &none), DiscardResult::Removed);
    EXPECT_TRUE(none.file.isEmpty());
}

TEST_F(TrashTest, AMissingDataFolderIsMadeForTheHomeTrash)
{
    QDir(mHome.DataHome()).removeRecursively();
    const TrashedItem trashed = Discard(false);
    EXPECT_EQ(QFileInfo(trashed.file).absolutePath(), PrivateHome::TrashFolder() + "/files");
    // Private: the owner's bits only.
    const QFile::Permissions permissions = QFileInfo(mHome.DataHome()).permissions();
    EXPECT_EQ(permissions & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(RestoreFromTrash(trashed, WriteRoot(Root())), RestoreResult::Restored);
}

TEST_F(TrashTest, WithoutATrashTheEntryIsRemovedAndNothingLandsInTheWorkingFolder)
{
    // A plain file where the home Trash folder would be.
    QDir(PrivateHome::TrashFolder()).removeRecursively();
    WriteAll(PrivateHome::TrashFolder(), "not a folder");
    const QString working = mDir.filePath("working");
    ASSERT_TRUE(QDir().mkpath(working));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        TrashedItem trashed;
        ASSERT_TRUE(QDir().mkpath(Root() + "/g0"));
        WriteAll(Root() + "/g0/a.lnk", "shortcut");
        const QString path = folder ? Root() + "/g0" : Root() + "/g0/a.lnk";
        EXPECT_EQ(MoveToTrashOrRemove(path, &trashed), DiscardResult::Removed);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(trashed.file.isEmpty());
        EXPECT_EQ(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }
    QDir::setCurrent(saved);
    QFile::remove(PrivateHome::TrashFolder());
}

TEST_F(TrashTest, RestoreMovesBackOnlyWhatTheTrashStillHoldsToAFreePlaceInsideTheRoot)
{
    const struct
    {
        const char* name;
        bool folder;
        std::function<void(const TrashedItem&, const QString& original)> meanwhile;
        bool confined; // the write root holds the data folder (else another folder)
        RestoreResult expected;
    } cases[] = {
        {"file", false, nullptr, true, RestoreResult::Restored},
        {"folder", true, nullptr, true, RestoreResult::Restored},
        {"Trash emptied", true,
         [](const TrashedItem&, const QString&) {
             QDir(PrivateHome::TrashFolder()).removeRecursively();
         },
         true, RestoreResult::Gone},
        {"emptied, the name reused for another file", false,
         [this](const TrashedItem& trashed, const QString&) {
             QDir(PrivateHome::TrashFolder()).removeRecursively();
             WriteAll(mDir.filePath("a.lnk"), "another");
             TrashedItem other;
             MoveToTrashOrRemove(mDir.filePath("a.lnk"), &other);
             ASSERT_EQ(other.file, trashed.file);
         },
         true, RestoreResult::Gone},
        {"file name taken again", false,
         [](const TrashedItem&, const QString& original) { WriteAll(original, "new"); }, true,
         RestoreResult::Taken},
        {"an empty folder at the folder's name", true,
         [](const TrashedItem&, const QString& original) { QDir().mkpath(original); }, true,
         RestoreResult::Taken},
        {"a dangling link at the name", false,
         [](const TrashedItem&, const QString& original) {
             QFile::link("/nonexistent/target", original);
         },
         true, RestoreResult::Taken},
        {"a link in the Trash in its place", false,
         [this](const TrashedItem& trashed, const QString&) {
             WriteAll(mDir.filePath("elsewhere.lnk"), "elsewhere");
             QFile::remove(trashed.file);
             QFile::link(mDir.filePath("elsewhere.lnk"), trashed.file);
         },
         true, RestoreResult::Refused},
        {"a file in the Trash where a folder went", true,
         [](const TrashedItem& trashed, const QString&) {
             QDir(trashed.file).removeRecursively();
             WriteAll(trashed.file, "file");
         },
         true, RestoreResult::Refused},
        {"outside the write root", false, nullptr, false, RestoreResult::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(PrivateHome::TrashFolder()).removeRecursively();
        QDir(Root()).removeRecursively();
        const TrashedItem trashed = Discard(c.folder);
        const QString original = trashed.originalPath;
        if (c.meanwhile)
            c.meanwhile(trashed, original);
        const QByteArray before = ReadAll(original);
        const WriteRoot root(c.confined ? Root() : mDir.filePath("Other"));

        EXPECT_EQ(RestoreFromTrash(trashed, root), c.expected);
        const QString shortcut = c.folder ? original + "/a.lnk" : original;
        if (c.expected == RestoreResult::Restored) {
            EXPECT_EQ(ReadAll(shortcut), "shortcut");
            EXPECT_FALSE(QFileInfo::exists(trashed.file));
            EXPECT_FALSE(QFileInfo::exists(trashed.info));
        } else {
            // Nothing moved: what stands at the original name stays as it was.
            EXPECT_NE(ReadAll(shortcut), "shortcut");
            EXPECT_EQ(ReadAll(original), before);
        }
        if (c.expected == RestoreResult::Taken) {
            EXPECT_TRUE(QFileInfo::exists(trashed.file));
            EXPECT_TRUE(QFileInfo::exists(trashed.info));
        }
    }
}

} // namespace
} // namespace Pellavo::Platform
