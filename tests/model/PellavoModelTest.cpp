/*
 * Tests the model that keeps an ordered list of link groups under a data root: groups.txt names
 * group folders under [Group] as Count plus numbered keys, and each folder holds a settings.txt
 * and perhaps a config.txt. Each test builds a root inside a temporary folder, calls Open, then
 * LoadGroups or a mutating call, and checks two things: the order held in memory (Names) and what
 * was saved to disk (Listed). The cases cover the first-start presets, the reload of a stored
 * order, adoption of groups read on another thread, damaged or hostile lists, and deletion to the
 * Trash without following links out of the root.
 */
#include "model/PellavoModel.h"

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniFile.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

using Corvex::Common::IniDocument;
using Corvex::Common::WriteRoot;
using Pellavo::Testing::LogCapture;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::RecordingShell;
using Pellavo::Testing::WriteAll;

class PellavoModelTest : public testing::Test
{
protected:
    // The data root sits one level below Pellavo, so Pellavo can serve as the write root in the
    // adoption test and as the place an escaping group name would land.
    QString Root() const { return mDir.filePath("Pellavo/Data"); }
    QString GroupsPath() const { return Root() + "/groups.txt"; }

    /** The folder names groups.txt lists, in order. */
    QStringList Listed() const
    {
        // Reads the list back from disk rather than from the model, so a check sees only what was
        // saved; if Count is missing, the result is an empty list.
        const IniDocument list = IniDocument::Load(GroupsPath());
        QStringList names;
        for (int i = 0; i < list.ReadInteger("Group", "Count", 0); ++i)
            names << list.ReadString("Group", QString::number(i), QString());
        return names;
    }

    // Gives the last path part of each group folder, in the model's order.
    static QStringList Names(const PellavoModel& model)
    {
        QStringList names;
        for (const auto& group : model.Groups())
            names << QFileInfo(group->mFolder).fileName();
        return names;
    }

    /** A data root holding groups.txt for existing folders g0..g(n-1), without presets. */
    void MakeRoot(int count)
    {
        ASSERT_TRUE(QDir().mkpath(Root()));
        // Example: MakeRoot(2) creates g0 and g1 and writes "[Group]\nCount=2\n0=g0\n1=g1\n".
        QByteArray text = "[Group]\nCount=" + QByteArray::number(count) + "\n";
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(QDir().mkpath(Root() + "/g" + QString::number(i)));
            text += QByteArray::number(i) + "=g" + QByteArray::number(i) + "\n";
        }
        WriteAll(GroupsPath(), text);
    }

    QTemporaryDir mDir;
};

TEST_F(PellavoModelTest, FirstStartCreatesTheSixPresets)
{
    PellavoModel model;
    // The trailing slash is passed on purpose; comparing Root() with the plain path shows the
    // model drops it.
    model.Open(Root() + "/");
    EXPECT_EQ(model.Root(), Root());
    const QStringList names = Listed();
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 6) << "names are distinct";

    // Expected settings for each preset by its position in groups.txt; each ReadBool default is
    // the opposite of the expected value, so a missing key fails the check.
    const struct
    {
        int x, y, column;
        bool isLarge, isTitleVisible;
        int background;
    } presets[] = {
        {40, 48, 0, true, false, 5},  {440, 424, 1, false, false, 4}, {440, 216, 0, true, true, 1},
        {40, 224, 0, true, false, 6}, {440, 48, 0, true, false, 0},   {40, 408, 0, true, false, 3},
    };
    // Each preset folder name must be 17 digits followed only by zeros.
    const QRegularExpression stamp(QStringLiteral("^\\d{17}0*$"));
    for (int i = 0; i < 6; ++i) {
        const QString folder = Root() + '/' + names[i];
        EXPECT_TRUE(stamp.match(names[i]).hasMatch()) << names[i].toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // Presets start with no config.txt, so they hold no links.
        EXPECT_FALSE(QFileInfo::exists(folder + "/config.txt"));
        const IniDocument settings = IniDocument::Load(folder + "/settings.txt");
        EXPECT_EQ(settings.ReadInteger("Rect", "X", -1), presets[i].x) << i;
        EXPECT_EQ(settings.ReadInteger("Rect", "Y", -1), presets[i].y) << i;
        EXPECT_EQ(settings.ReadInteger("Rect", "Column", -1), presets[i].column) << i;
        EXPECT_EQ(settings.ReadBool("IconStyle", "IsLarge", !presets[i].isLarge),
                  presets[i].isLarge)
            << i;
        EXPECT_EQ(settings.ReadBool("IconStyle", "IsTitleVisible", !presets[i].isTitleVisible),
                  presets[i].isTitleVisible)
            << i;
        EXPECT_EQ(settings.ReadInteger("Background", "Index", -1), presets[i].background) << i;
    }
    EXPECT_EQ(Names(model), names) << "Open leaves the groups in the list";
}

TEST_F(PellavoModelTest, SecondStartLoadsTheStoredOrderWithoutPresets)
{
    QStringList first;
    {
        PellavoModel model;
        model.Open(Root());
        first = Listed();
        PellavoModel reordered;
        reordered.Open(Root());
        reordered.LoadGroups();
        reordered.BringToFront(reordered.Groups().front().get());
        first.append(first.takeFirst());
    }
    PellavoModel model;
    model.Open(Root());
    // groups.txt now exists, so no presets are made again.
    EXPECT_FALSE(model.CreateDefaultGroupsIfNew());
    model.LoadGroups();
    EXPECT_EQ(Names(model), first);
    // After the rotation, the first group is the second preset, whose X is 440.
    EXPECT_EQ(model.Groups()[0]->mSettings.X, 440) << "settings come with each group";
}

// Read before the desktop existed (the start reads them that early), the groups are handed
// to the desktop of the model that takes them.
TEST_F(PellavoModelTest, GroupsLoadedOnAnotherThreadAreAdoptedOnlyForTheSameRootsAndDesktop)
{
    MakeRoot(3);
    WriteAll(mDir.filePath("t.txt"), "text");
    ASSERT_TRUE(CreateShortcutToPath(Root() + "/g0/t.lnk", mDir.filePath("t.txt")));
    const QString other = mDir.filePath("Other/Data");
    RecordingShell desktop;
    RecordingShell otherDesktop;
    struct Case
    {
        QString loadedRoot;
        QString loadedWriteRoot;
        RecordingShell* loadedDesktop;
        bool adopted;
    };
    // A model adopts groups only when the root and write root both match and the loaded desktop is
    // the same one or none; a different desktop, root or write root is refused.
    const Case cases[] = {{Root(), mDir.filePath("Pellavo"), &desktop, true},
                          {Root(), mDir.filePath("Pellavo"), nullptr, true},
                          {Root(), mDir.filePath("Pellavo"), &otherDesktop, false},
                          {other, mDir.filePath("Pellavo"), &desktop, false},
                          {Root(), Root(), &desktop, false}};
    for (const Case& c : cases) {
        PellavoModel loaded(c.loadedDesktop);
        // The groups are loaded on a separate thread, which is joined before adoption, so the two
        // models never run at once.
        std::thread reader([&] {
            loaded.Open(c.loadedRoot, WriteRoot(c.loadedWriteRoot));
            loaded.LoadGroups();
        });
        reader.join();
        PellavoModel model(&desktop);
        model.Open(Root(), WriteRoot(mDir.filePath("Pellavo")));
        EXPECT_EQ(model.AdoptGroups(loaded), c.adopted) << c.loadedRoot.toStdString();
        if (c.adopted) {
            EXPECT_EQ(Names(model), QStringList({"g0", "g1", "g2"}));
            // Adoption moves the groups out of the loaded model rather than sharing them.
            EXPECT_TRUE(loaded.Groups().empty());
            ASSERT_EQ(model.Groups()[0]->Count(), 1);
            const std::size_t launches = desktop.mLaunches.size();
            // Even when the loaded model had no desktop, the launch goes through the adopting
            // model's desktop.
            model.Groups()[0]->Item(0)->Launch();
            EXPECT_EQ(desktop.mLaunches.size(), launches + 1) << "launched on the new desktop";
        } else {
            EXPECT_TRUE(model.Groups().empty());
        }
        // In every case the other desktop receives no launch, including the refused one.
        EXPECT_TRUE(otherDesktop.mLaunches.empty());
    }
}

TEST_F(PellavoModelTest, EmptyListStaysEmpty)
{
    // A list of no groups; and a file of no bytes with no group folder to take back.
    for (const QByteArray& contents : {QByteArray("[Group]\nCount=0\n"), QByteArray()}) {
        SCOPED_TRACE(contents.toStdString());
        ASSERT_TRUE(QDir().mkpath(Root()));
        WriteAll(GroupsPath(), contents);
        PellavoModel model;
        model.Open(Root());
        model.LoadGroups();
        EXPECT_TRUE(model.Groups().empty());
        // No folders were made, so the repair of an empty file finds nothing to list.
        EXPECT_EQ(QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
    }
}

// A groups.txt of no bytes is what a failed write leaves behind: damaged, not a list of no
// groups. The group folders are listed again in name order (their order of creation) and the
// list is written back; a line names the file. A missing file is still a first start.
TEST_F(PellavoModelTest, EmptyListFileListsTheGroupFoldersAgain)
{
    MakeRoot(3);
    // A hidden folder and a plain file at the root must not be taken as groups when the folders
    // are listed again.
    ASSERT_TRUE(QDir().mkpath(Root() + "/.stfolder"));
    WriteAll(Root() + "/notes.txt", "not a group");
    WriteAll(GroupsPath(), "");
    std::string log;
    PellavoModel model;
    {
        const LogCapture capture;
        model.Open(Root());
        model.LoadGroups();
        log = capture.Text();
    }

    EXPECT_EQ(Names(model), (QStringList{"g0", "g1", "g2"}));
    EXPECT_EQ(Listed(), (QStringList{"g0", "g1", "g2"}));
    EXPECT_EQ(QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"g0", "g1", "g2"}))
        << "no presets";
    // The repair must log the path of the damaged file.
    EXPECT_NE(log.find(GroupsPath().toStdString()), std::string::npos) << log;
}

TEST_F(PellavoModelTest, BadEntriesAreSkippedAndTheSaveRenumbers)
{
    MakeRoot(2);
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("outside")));
    ASSERT_TRUE(QDir().mkpath(Root() + "/g0/nested"));
    // The entries are empty, g0, a folder not yet present, a relative escape, "..", ".", an
    // absolute path outside the root, a nested folder and g1; only g0 and g1 load.
    WriteAll(GroupsPath(), "[Group]\nCount=9\n0=\n1=g0\n2=missing\n3=../outside\n4=..\n5=.\n"
                           "6=" +
                               mDir.filePath("outside").toUtf8() + "\n7=g0/nested\n8=g1\n");
    WriteAll(Root() + "/file", "not a folder");
    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    EXPECT_EQ(Names(model), (QStringList{"g0", "g1"}));
    ASSERT_TRUE(model.SaveGroups());
    // The save keeps "missing" as a plain name, drops the rejected entries and renumbers the rest
    // 0 to 2 with Count=3.
    EXPECT_EQ(ReadAll(GroupsPath()), QByteArray("[Group]\nCount=3\n0=g0\n1=missing\n2=g1\n"))
        << "a listed folder that has not come stays listed";
}

TEST_F(PellavoModelTest, HugeCountLoadsTheEntriesPresentInOrder)
{
    MakeRoot(3);
    // With Count at the int maximum, the entries present load by increasing position: g2 at 5,
    // then g0 at 2147483646; "01" is not read as position 1, so g1 is left out.
    WriteAll(GroupsPath(), "[Group]\nCount=2147483647\n2147483646=g0\n5=g2\n01=g1\n");
    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    EXPECT_EQ(Names(model), (QStringList{"g2", "g0"}));
}

TEST_F(PellavoModelTest, UnreadableCountKeepsTheStoredOrderAndIsRepaired)
{
    // For each Count that cannot be read as a non-negative integer, positions are read from 0 up
    // to the first missing one (2 here), so g1 at position 3 is dropped and the shorter list is
    // written back.
    for (const char* count : {"three", "", "-1", "2x"}) {
        SCOPED_TRACE(count);
        MakeRoot(3);
        WriteAll(GroupsPath(), QByteArray("[Group]\nCount=") + count + "\n0=g2\n1=g0\n3=g1\n");
        PellavoModel model;
        model.Open(Root());
        model.LoadGroups();
        EXPECT_EQ(Names(model), (QStringList{"g2", "g0"})) << "up to the first missing position";
        EXPECT_EQ(ReadAll(GroupsPath()), QByteArray("[Group]\nCount=2\n0=g2\n1=g0\n"));
    }
}

TEST_F(PellavoModelTest, BringToFront)
{
    MakeRoot(3);
    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    // With groups.txt removed, the test can tell whether BringToFront saved.
    QFile::remove(GroupsPath());
    // The last group is already in front, and a group the model does not hold is ignored; neither
    // call saves.
    model.BringToFront(model.Groups().back().get());
    EXPECT_FALSE(QFileInfo::exists(GroupsPath())) << "the last group is in front already";
    LinkGroupModel stranger;
    model.BringToFront(&stranger);
    EXPECT_FALSE(QFileInfo::exists(GroupsPath()));

    // Moving the first group to the end does save, and both the memory order and the file follow.
    model.BringToFront(model.Groups().front().get());
    EXPECT_EQ(Names(model), (QStringList{"g1", "g2", "g0"}));
    EXPECT_EQ(Listed(), (QStringList{"g1", "g2", "g0"}));
}

TEST_F(PellavoModelTest, CreateGroupAppendsAnEmptyGroupWithDefaults)
{
    MakeRoot(1);
    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    // Each CreateGroup call appends a new folder; after two calls on one group the list holds
    // three names, and the first created one sits at position 1.
    LinkGroupModel* created = model.CreateGroup();
    LinkGroupModel* again = model.CreateGroup();
    ASSERT_NE(created, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(created->mFolder, again->mFolder);
    EXPECT_EQ(Listed().size(), 3);
    EXPECT_EQ(Listed()[1], QFileInfo(created->mFolder).fileName());
    EXPECT_EQ(created->Count(), 0);
    EXPECT_TRUE(created->mSettings.IsLarge);
    EXPECT_TRUE(QFileInfo(created->mFolder).isDir());
    // A name that climbs out of the root is refused, and nothing is created outside it.
    EXPECT_EQ(model.AddGroup("../escape"), nullptr);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath("Pellavo/escape")));
}

TEST_F(PellavoModelTest, DeleteGroupMovesItsFolderToTheTrashOrRemovesItWhereThereIsNone)
{
    const struct
    {
        const char* name;
        bool trashBlocked; // a plain file where the Trash folder would be
    } cases[] = {{"home Trash", false}, {"no Trash to be had", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first clears the Trash folder, or a file standing in its place, then blocks it
        // with a file when the case asks for that.
        const QString trash = Pellavo::Testing::PrivateHome::TrashFolder();
        QDir(trash).removeRecursively();
        QFile::remove(trash);
        if (c.trashBlocked)
            WriteAll(trash, "not a folder");
        QDir(Root()).removeRecursively();
        MakeRoot(2);
        PellavoModel model;
        model.Open(Root());
        model.LoadGroups();
        LinkGroupModel* group = model.Groups()[0].get();
        // The link is listed in the config first and the shortcut written after, so the group has
        // both a listed link and a real file.
        group->AddLinkAndSave(group->mFolder + "/a.lnk");
        ASSERT_TRUE(CreateShortcutToPath(group->mFolder + "/a.lnk", "/bin/true"));
        ASSERT_TRUE(QDir().mkpath(group->mFolder + "/sub/deeper"));
        WriteAll(group->mFolder + "/sub/deeper/f", "x");

        model.DeleteGroup(group);
        EXPECT_FALSE(QFileInfo::exists(Root() + "/g0"));
        EXPECT_EQ(Names(model), QStringList{"g1"});
        EXPECT_EQ(Listed(), QStringList{"g1"});
        // Deleting a group moves the shortcut, never the file it points to.
        EXPECT_TRUE(QFileInfo::exists("/bin/true"));
        // With a Trash, the whole tree lands under files/g0 and an info/g0.trashinfo is written;
        // when the Trash is blocked, the folder is removed and nothing is placed there.
        EXPECT_EQ(ReadAll(trash + "/files/g0/sub/deeper/f"),
                  c.trashBlocked ? QByteArray() : QByteArray("x"));
        EXPECT_EQ(QFileInfo::exists(trash + "/files/g0/a.lnk"), !c.trashBlocked);
        EXPECT_EQ(QFileInfo::exists(trash + "/info/g0.trashinfo"), !c.trashBlocked);

        LinkGroupModel stranger;
        // Deleting a group the model does not hold leaves the list as it was.
        model.DeleteGroup(&stranger);
        EXPECT_EQ(Names(model), QStringList{"g1"});
        // The blocking file is removed so the next case starts without it.
        QFile::remove(trash);
    }
}

TEST_F(PellavoModelTest, DeleteGroupNeverFollowsSymbolicLinksOutOfTheRoot)
{
    // Outside the data root: a folder a group folder links to, and one a link inside a group
    // points into.
    const QString outside = mDir.filePath("outside");
    const QString inner = mDir.filePath("inner");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(inner));
    WriteAll(outside + "/keep.lnk", "outside");
    WriteAll(inner + "/keep.txt", "inner");

    QDir(Pellavo::Testing::PrivateHome::TrashFolder()).removeRecursively();
    MakeRoot(1);
    // The group "linked" is a symbolic link at the root pointing to a folder outside the root.
    ASSERT_TRUE(QFile::link(outside, Root() + "/linked"));
    ASSERT_TRUE(QFile::link(inner, Root() + "/g0/link-to-inner"));
    ASSERT_TRUE(QFile::link(inner + "/keep.txt", Root() + "/g0/link-to-file"));
    WriteAll(GroupsPath(), "[Group]\nCount=2\n0=g0\n1=linked\n");

    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    ASSERT_EQ(Names(model), (QStringList{"g0", "linked"}));
    // The link group is deleted first; the link goes away, but its target keeps its contents.
    model.DeleteGroup(model.Groups()[1].get());
    model.DeleteGroup(model.Groups()[0].get());

    EXPECT_FALSE(QFileInfo(Root() + "/linked").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Root() + "/g0"));
    EXPECT_EQ(ReadAll(outside + "/keep.lnk"), QByteArray("outside"));
    EXPECT_EQ(ReadAll(inner + "/keep.txt"), QByteArray("inner"));
    // The linked folder itself was neither trashed nor emptied; the links inside the trashed
    // group still point where they did.
    EXPECT_FALSE(QFileInfo::exists(Pellavo::Testing::PrivateHome::TrashFolder() + "/files/linked"));
    EXPECT_TRUE(QFileInfo(Pellavo::Testing::PrivateHome::TrashFolder() + "/files/g0/link-to-inner")
                    .isSymLink());
    // Both deletions remove their entries, so the saved list ends empty.
    EXPECT_EQ(Listed(), QStringList{});
}

TEST_F(PellavoModelTest, RemovingShortcutsNeverTouchesFilesOutsideTheRoot)
{
    MakeRoot(1);
    const QString victim = mDir.filePath("victim.lnk");
    WriteAll(victim, "precious");
    // Both config entries climb out of the group folder toward a file outside the root.
    WriteAll(Root() + "/g0/config.txt",
             "[Link]\nCount=2\n0=../../victim.lnk\n1=../../../victim.lnk\n");
    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    ASSERT_EQ(model.Groups().size(), 1u);
    // Those entries are rejected on load, so the group holds no links, and deleting the group
    // cannot reach the outside file.
    EXPECT_EQ(model.Groups()[0]->Count(), 0);
    model.DeleteGroup(model.Groups()[0].get());
    EXPECT_EQ(ReadAll(victim), QByteArray("precious"));
}

} // namespace
} // namespace Pellavo::Model
