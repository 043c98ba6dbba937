// Undoing deletions on real folders with a private Trash: the order, the places in the lists,
// and what happens when the Trash no longer holds an entry or its place is taken.

#include "model/UndoStack.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

using Corvex::Common::IniDocument;
using Kind = UndoStack::Outcome::Kind;
using Platform::RestoreResult;
using Testing::PrivateHome;
using Testing::ReadAll;
using Testing::WriteAll;

class UndoStackTest : public testing::Test
{
protected:
    // The Trash is emptied first so entries left by an earlier test cannot satisfy or block this
    // test's restores.
    void SetUp() override
    {
        QDir(PrivateHome::TrashFolder()).removeRecursively();
        // Groups g0..g3, each with the shortcuts a.lnk, b.lnk, c.lnk (b without tooltip).
        ASSERT_TRUE(QDir().mkpath(Root()));
        QByteArray list = "[Group]\nCount=4\n";
        for (int i = 0; i < 4; ++i) {
            const QString folder = Root() + "/g" + QString::number(i);
            ASSERT_TRUE(QDir().mkpath(folder));
            for (const char* name : {"a.lnk", "b.lnk", "c.lnk"})
                WriteAll(folder + '/' + name, QByteArray("g") + QByteArray::number(i) + name);
            // Each group's config gives tooltip flags 1, 0, 1, so b.lnk is the only entry with 0;
            // Config shows it as "b.lnk:0".
            WriteAll(folder + "/config.txt", "[Link]\nCount=3\n0=a.lnk\n1=b.lnk\n2=c.lnk\n"
                                             "[LinkIsShowingToolTip]\n0=1\n1=0\n2=1\n");
            list += QByteArray::number(i) + "=g" + QByteArray::number(i) + "\n";
        }
        WriteAll(Root() + "/groups.txt", list);
        // Open and LoadGroups must both run before any group can be looked up by Group().
        mModel.Open(Root());
        mModel.LoadGroups();
        ASSERT_EQ(Listed(), (QStringList{"g0", "g1", "g2", "g3"}));
    }

    QString Root() const { return mDir.filePath("Pellavo/Data"); }

    // Groups are matched by the last component of their folder, so a group that is deleted and
    // restored is found again under the same name.
    LinkGroupModel* Group(const QString& name) const
    {
        for (const auto& group : mModel.Groups()) {
            if (QFileInfo(group->mFolder).fileName() == name)
                return group.get();
        }
        // A nullptr result means no loaded group has that folder name.
        return nullptr;
    }

    /** groups.txt as stored. */
    QStringList Listed() const
    {
        // Reads the file from disk rather than from the model, so the assertions check what was
        // actually saved.
        const IniDocument list = IniDocument::Load(Root() + "/groups.txt");
        QStringList names;
        for (int i = 0; i < list.ReadInteger("Group", "Count", 0); ++i)
            names << list.ReadString("Group", QString::number(i), QString());
        return names;
    }

    /** A group's config.txt as stored: "name:tip" per entry. */
    QStringList Config(const QString& group) const
    {
        const IniDocument config = IniDocument::Load(Root() + '/' + group + "/config.txt");
        QStringList entries;
        for (int i = 0; i < config.ReadInteger("Link", "Count", 0); ++i) {
            const QString key = QString::number(i);
            entries << config.ReadString("Link", key, QString()) + ':' +
                           QString::number(config.ReadInteger("LinkIsShowingToolTip", key, -1));
        }
        return entries;
    }

    QTemporaryDir mDir;
    PellavoModel mModel;
    UndoStack mUndo{mModel};
};

TEST_F(UndoStackTest, UndoRestoresTheLastDeletionFirstToItsPlaceSeveralStepsDeep)
{
    // A shortcut of g2, then g2 itself, then g0: undone the other way round.
    mUndo.RemoveLink(Group("g2"), 1);
    mUndo.DeleteGroup(Group("g2"));
    mUndo.DeleteGroup(Group("g0"));
    ASSERT_EQ(mUndo.Depth(), 3);
    ASSERT_EQ(Listed(), (QStringList{"g1", "g3"}));

    UndoStack::Outcome outcome = mUndo.Undo();
    EXPECT_EQ(outcome.kind, Kind::GroupRestored);
    EXPECT_EQ(outcome.index, 0);
    EXPECT_EQ(outcome.group, Group("g0"));
    EXPECT_EQ(Listed(), (QStringList{"g0", "g1", "g3"}));
    EXPECT_EQ(Group("g0")->Count(), 3);
    EXPECT_EQ(ReadAll(Root() + "/g0/c.lnk"), "g0c.lnk");

    // g2 comes back at its old index 2 but without b.lnk, because that shortcut was removed before
    // the group went to the Trash.
    outcome = mUndo.Undo();
    EXPECT_EQ(outcome.kind, Kind::GroupRestored);
    EXPECT_EQ(outcome.index, 2);
    EXPECT_EQ(Listed(), (QStringList{"g0", "g1", "g2", "g3"}));
    EXPECT_EQ(Config("g2"), (QStringList{"a.lnk:1", "c.lnk:1"}));

    // The shortcut's group came back as a new group of the same folder: found by its folder.
    outcome = mUndo.Undo();
    EXPECT_EQ(outcome.kind, Kind::ShortcutRestored);
    EXPECT_EQ(outcome.group, Group("g2"));
    EXPECT_EQ(outcome.index, 1);
    EXPECT_EQ(Config("g2"), (QStringList{"a.lnk:1", "b.lnk:0", "c.lnk:1"}));
    EXPECT_FALSE(Group("g2")->Item(1)->mIsShowingToolTip);
    EXPECT_EQ(ReadAll(Root() + "/g2/b.lnk"), "g2b.lnk");
    // Once all three steps are undone, the Trash holds nothing in either files or info.
    EXPECT_TRUE(QDir(PrivateHome::TrashFolder() + "/files").isEmpty());
    EXPECT_TRUE(QDir(PrivateHome::TrashFolder() + "/info").isEmpty());

    EXPECT_FALSE(mUndo.CanUndo());
    // An empty stack gives Nothing and leaves the stored list alone.
    EXPECT_EQ(mUndo.Undo().kind, Kind::Nothing);
    EXPECT_EQ(Listed(), (QStringList{"g0", "g1", "g2", "g3"}));
}

TEST_F(UndoStackTest, APlaceBeyondTheShortenedListBecomesItsEnd)
{
    // g3 is deleted from index 3, then c.lnk from index 2 of g0. The model then shrinks both lists
    // directly, without recording anything on the stack.
    mUndo.DeleteGroup(Group("g3"));
    mUndo.RemoveLink(Group("g0"), 2);
    // Shortened since, without the stack.
    mModel.DeleteGroup(Group("g2"));
    mModel.DeleteGroup(Group("g1"));
    Group("g0")->RemoveLink(1);
    Group("g0")->RemoveLink(0);
    ASSERT_EQ(Listed(), QStringList{"g0"});
    ASSERT_EQ(Config("g0"), QStringList{});

    // The shortcut's old index 2 is past the end of g0's now empty list, so it lands at index 0.
    UndoStack::Outcome outcome = mUndo.Undo();
    EXPECT_EQ(outcome.kind, Kind::ShortcutRestored);
    EXPECT_EQ(outcome.index, 0);
    EXPECT_EQ(Config("g0"), QStringList{"c.lnk:1"});

    // g3's old index 3 is past the end of the one-group list, so it becomes index 1, the end.
    outcome = mUndo.Undo();
    EXPECT_EQ(outcome.kind, Kind::GroupRestored);
    EXPECT_EQ(outcome.index, 1);
    EXPECT_EQ(Listed(), (QStringList{"g0", "g3"}));
}

TEST_F(UndoStackTest, AnEntryThatCannotComeBackChangesNothingAndIsDropped)
{
    const struct
    {
        const char* name;
        bool group;
        RestoreResult reason;
    } cases[] = {
        {"group, Trash emptied", true, RestoreResult::Gone},
        {"shortcut, Trash emptied", false, RestoreResult::Gone},
        {"group, its name taken by a new folder", true, RestoreResult::Taken},
        {"shortcut, its name taken by a new file", false, RestoreResult::Taken},
    };
    // Each case starts with an empty Trash and pushes two entries: a g3 shortcut below, then the
    // g1 entry that will fail to restore.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(PrivateHome::TrashFolder()).removeRecursively();
        // An entry below the one that fails, to show the stack goes on after it.
        mUndo.RemoveLink(Group("g3"), 1);
        if (c.group)
            mUndo.DeleteGroup(Group("g1"));
        else
            mUndo.RemoveLink(Group("g1"), 0);
        const QString original = c.group ? Root() + "/g1" : Root() + "/g1/a.lnk";
        // For Gone, only the failing entry's file and its .trashinfo are removed. The g3 b.lnk
        // stays, so the entry below can still be restored.
        if (c.reason == RestoreResult::Gone) {
            // Emptied, but for the entry below.
            for (const QString& name : QDir(PrivateHome::TrashFolder() + "/files")
                                           .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
                if (name == (c.group ? "g1" : "a.lnk")) {
                    // Both removals are tried because the trashed item may be a file or a folder;
                    // whichever call does not apply finds nothing.
                    QFile::remove(PrivateHome::TrashFolder() + "/files/" + name);
                    QDir(PrivateHome::TrashFolder() + "/files/" + name).removeRecursively();
                    QFile::remove(PrivateHome::TrashFolder() + "/info/" + name + ".trashinfo");
                }
            }
        } else if (c.group) {
            // For Taken, a new folder or file at the original path blocks the restore.
            ASSERT_TRUE(QDir().mkpath(original));
        } else {
            WriteAll(original, "new");
        }
        // Both lists are captured just before Undo so the test can prove the failed restore
        // changed neither.
        const QStringList listed = Listed();
        const QStringList config = Config("g1");

        const UndoStack::Outcome outcome = mUndo.Undo();
        EXPECT_EQ(outcome.kind, Kind::Failed);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(Listed(), listed);
        EXPECT_EQ(Config("g1"), config);
        if (c.reason == RestoreResult::Taken)
            EXPECT_EQ(ReadAll(original), c.group ? QByteArray() : QByteArray("new"));

        // Dropped: the next Undo is the entry below it.
        EXPECT_EQ(mUndo.Depth(), 1);
        EXPECT_EQ(mUndo.Undo().kind, Kind::ShortcutRestored);
        EXPECT_EQ(Config("g3"), (QStringList{"a.lnk:1", "b.lnk:0", "c.lnk:1"}));

        // Back to four groups of three shortcuts for the next case.
        QDir(Root() + "/g1").removeRecursively();
        QDir().mkpath(Root() + "/g1");
        for (const char* name : {"a.lnk", "b.lnk", "c.lnk"})
            WriteAll(Root() + "/g1/" + name, QByteArray("g1") + name);
        WriteAll(Root() + "/g1/config.txt", "[Link]\nCount=3\n0=a.lnk\n1=b.lnk\n2=c.lnk\n"
                                            "[LinkIsShowingToolTip]\n0=1\n1=0\n2=1\n");
        WriteAll(Root() + "/groups.txt", "[Group]\nCount=4\n0=g0\n1=g1\n2=g2\n3=g3\n");
        mModel.LoadGroups();
    }
}

TEST_F(UndoStackTest, WhatWasRemovedForGoodIsNotRemembered)
{
    // A plain file where the Trash folder would be: nothing can be trashed.
    QDir(PrivateHome::TrashFolder()).removeRecursively();
    // A plain file where the Trash folder should be makes every move to the Trash fail.
    WriteAll(PrivateHome::TrashFolder(), "not a folder");
    mUndo.DeleteGroup(Group("g0"));
    mUndo.RemoveLink(Group("g1"), 0);
    // Both deletions still happen, but as permanent removals, and nothing is put on the stack.
    EXPECT_FALSE(QFileInfo::exists(Root() + "/g0"));
    EXPECT_FALSE(QFileInfo::exists(Root() + "/g1/a.lnk"));
    EXPECT_FALSE(mUndo.CanUndo());
    EXPECT_EQ(mUndo.Undo().kind, Kind::Nothing);
    // The file is removed so later tests can create the Trash folder again.
    QFile::remove(PrivateHome::TrashFolder());
}

} // namespace
} // namespace Pellavo::Model
