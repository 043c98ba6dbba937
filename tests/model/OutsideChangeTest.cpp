// Changes that another program (a sync engine, a hand) makes to the data folder while the
// model holds it: reloads take in exactly those, saves merge them, own writes are no change.

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

using Corvex::Common::IniDocument;
using Pellavo::Testing::LogCapture;
using Pellavo::Testing::ReplaceAll;
using Pellavo::Testing::WriteAll;

const QString kConflictOfConfig = "config.sync-conflict-20240131-101010-ABCDEF7.txt";

QStringList Names(const LinkGroupModel& group)
{
    QStringList names;
    for (const auto& item : group.mItems)
        names << QFileInfo(item->mPath).fileName();
    return names;
}

QStringList Names(const PellavoModel& model)
{
    QStringList names;
    for (const auto& group : model.Groups())
        names << QFileInfo(group->mFolder).fileName();
    return names;
}

/** A list file as another program writes it: a numbered section with a count. */
QByteArray ListText(const QString& section, const QStringList& names)
{
    QByteArray text =
        "[" + section.toUtf8() + "]\nCount=" + QByteArray::number(names.size()) + "\n";
    for (qsizetype i = 0; i < names.size(); ++i)
        text += QByteArray::number(i) + "=" + names[i].toUtf8() + "\n";
    return text;
}

QStringList ListedIn(const QString& path, const QString& section)
{
    const IniDocument list = IniDocument::Load(path);
    QStringList names;
    for (int i = 0; i < list.ReadInteger(section, "Count", 0); ++i)
        names << list.ReadString(section, QString::number(i), QString());
    return names;
}

class OutsideChangeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        WriteAll(mDir.filePath("target.txt"), "target");
        for (const QString group : {"g0", "g1"}) {
            ASSERT_TRUE(QDir().mkpath(Root() + "/" + group));
            for (const QString name : {"a.lnk", "b.lnk"})
                MakeShortcut(group, name);
            WriteAll(Root() + "/" + group + "/config.txt", ListText("Link", {"a.lnk", "b.lnk"}));
        }
        WriteAll(Root() + "/groups.txt", ListText("Group", {"g0", "g1"}));
        mModel.Open(Root());
        mModel.LoadGroups();
        ASSERT_EQ(Names(mModel), (QStringList{"g0", "g1"}));
    }

    QString Root() const { return mDir.filePath("Data"); }
    QString Folder(const QString& group = "g0") const { return Root() + "/" + group; }
    LinkGroupModel& Group(int i) const { return *mModel.Groups().at(static_cast<std::size_t>(i)); }

    void MakeShortcut(const QString& group, const QString& name) const
    {
        ASSERT_TRUE(
            CreateShortcutToPath(Root() + "/" + group + "/" + name, mDir.filePath("target.txt")));
    }

    QTemporaryDir mDir;
    PellavoModel mModel;
};

TEST_F(OutsideChangeTest, OwnWritesAreNoChange)
{
    LinkGroupModel& group = Group(0);
    const QString source = mDir.filePath("x.lnk");
    ASSERT_TRUE(CreateShortcutToPath(source, mDir.filePath("target.txt")));
    group.AddLinkFile(source, 0);
    group.MoveLink(0, 3);
    group.RemoveLink(1);
    group.Item(0)->mIsShowingToolTip = false;
    group.SaveConfig();
    group.mSettings.X = 123;
    group.mSettings.Save();
    LinkGroupModel* added = mModel.CreateGroup();
    ASSERT_NE(added, nullptr);
    mModel.BringToFront(&Group(0));
    mModel.DeleteGroup(&Group(0));

    EXPECT_FALSE(mModel.ReloadGroupsIfChanged().changed);
    for (const auto& each : mModel.Groups())
        EXPECT_FALSE(each->ReloadIfChanged()) << each->mFolder.toStdString();
}

// A shortcut whose file the other machine took away stays shown until the next reload. A copy
// dropped in meanwhile under the same name would be a second item of that name, which the
// save that takes in the other machine's list would throw away while the caller holds it.
TEST_F(OutsideChangeTest, CopyNeverTakesTheNameOfAShortcutShownWhoseFileWent)
{
    LinkGroupModel& group = Group(0);
    ASSERT_TRUE(QFile::remove(Folder() + "/a.lnk"));
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"b.lnk"}));
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("src")));
    const QString source = mDir.filePath("src/a.lnk");
    ASSERT_TRUE(CreateShortcutToPath(source, mDir.filePath("target.txt")));

    LinkItemModel* copy = group.AddLinkFile(source, 2);
    ASSERT_NE(copy, nullptr);
    ASSERT_GE(group.IndexOf(copy), 0) << "the item handed back is one the group holds";
    EXPECT_EQ(QFileInfo(copy->mPath).fileName(), "a copy0.lnk");
    EXPECT_EQ(Names(group), (QStringList{"b.lnk", "a copy0.lnk"}));
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), Names(group));
}

struct FolderChange
{
    const char* name;
    std::function<void(const OutsideChangeTest& test, const QString& folder)> change;
    QStringList shown;
    bool changed;
};

void PrintTo(const FolderChange& change, std::ostream* out)
{
    *out << change.name;
}

class GroupReloadTest : public OutsideChangeTest, public testing::WithParamInterface<FolderChange>
{
public:
    void Make(const QString& name) const { MakeShortcut("g0", name); }
};

TEST_P(GroupReloadTest, TakesInWhatChangedInTheFolder)
{
    const FolderChange& c = GetParam();
    c.change(*this, Folder());
    const QByteArray list = Pellavo::Testing::ReadAll(Folder() + "/config.txt");
    EXPECT_EQ(Group(0).ReloadIfChanged(), c.changed);
    EXPECT_EQ(Names(Group(0)), c.shown);
    // Taken in once: the same folder is no change the next time.
    EXPECT_FALSE(Group(0).ReloadIfChanged());
    // The list names what is shown, in the order shown: a file no list named is listed at
    // once.
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), c.shown);
    (void)list;
}

const FolderChange kFolderChanges[] = {
    {"ShortcutCopiedIn",
     [](const OutsideChangeTest&, const QString& folder) {
         QFile::copy(folder + "/a.lnk", folder + "/x.lnk");
     },
     {"a.lnk", "b.lnk", "x.lnk"},
     true},
    {"ShortcutRemoved",
     [](const OutsideChangeTest&, const QString& folder) { QFile::remove(folder + "/a.lnk"); },
     {"b.lnk"},
     true},
    {"ShortcutRenamed",
     [](const OutsideChangeTest&, const QString& folder) {
         QFile::rename(folder + "/b.lnk", folder + "/c.lnk");
     },
     {"a.lnk", "c.lnk"},
     true},
    {"ListReordered",
     [](const OutsideChangeTest&, const QString& folder) {
         ReplaceAll(folder + "/config.txt", ListText("Link", {"b.lnk", "a.lnk"}));
     },
     {"b.lnk", "a.lnk"},
     true},
    {"ListAndFileOfANewShortcut",
     [](const OutsideChangeTest&, const QString& folder) {
         QFile::copy(folder + "/a.lnk", folder + "/x.lnk");
         ReplaceAll(folder + "/config.txt", ListText("Link", {"a.lnk", "x.lnk", "b.lnk"}));
     },
     {"a.lnk", "x.lnk", "b.lnk"},
     true},
    {"TooltipFlagChanged",
     [](const OutsideChangeTest&, const QString& folder) {
         ReplaceAll(folder + "/config.txt",
                    ListText("Link", {"a.lnk", "b.lnk"}) + "[LinkIsShowingToolTip]\n0=1\n1=0\n");
     },
     {"a.lnk", "b.lnk"},
     true},
    {"SettingsRewritten",
     [](const OutsideChangeTest&, const QString& folder) {
         ReplaceAll(folder + "/settings.txt", "[Rect]\nX=77\nY=5\n[Background]\nIndex=2\n");
     },
     {"a.lnk", "b.lnk"},
     true},
    {"ConflictCopyOfAShortcut",
     [](const OutsideChangeTest&, const QString& folder) {
         QFile::copy(folder + "/a.lnk", folder + "/a.sync-conflict-20240131-101010-ABCDEF7.lnk");
         QFile::copy(folder + "/a.lnk", folder + "/a (conflicted copy 2024-01-31 101010).lnk");
     },
     {"a.lnk", "b.lnk"},
     false},
    {"DownloadInProgress",
     [](const OutsideChangeTest&, const QString& folder) {
         QFile::copy(folder + "/a.lnk", folder + "/.syncthing.x.lnk.tmp");
         QDir(folder).mkdir(".stversions");
     },
     {"a.lnk", "b.lnk"},
     false},
    {"DownloadFinished",
     [](const OutsideChangeTest&, const QString& folder) {
         QFile::copy(folder + "/a.lnk", folder + "/.syncthing.x.lnk.tmp");
         QFile::rename(folder + "/.syncthing.x.lnk.tmp", folder + "/x.lnk");
     },
     {"a.lnk", "b.lnk", "x.lnk"},
     true},
};

INSTANTIATE_TEST_SUITE_P(Changes, GroupReloadTest, testing::ValuesIn(kFolderChanges),
                         [](const testing::TestParamInfo<FolderChange>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OutsideChangeTest, ShortcutThatCameBeforeItsListTakesThePlaceTheListGivesIt)
{
    // A sync engine brings the new file first, the list naming it a moment later.
    QFile::copy(Folder() + "/a.lnk", Folder() + "/x.lnk");
    ASSERT_TRUE(Group(0).ReloadIfChanged());
    ASSERT_EQ(Names(Group(0)), (QStringList{"a.lnk", "b.lnk", "x.lnk"}));
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"a.lnk", "x.lnk", "b.lnk"}));
    ASSERT_TRUE(Group(0).ReloadIfChanged());
    EXPECT_EQ(Names(Group(0)), (QStringList{"a.lnk", "x.lnk", "b.lnk"}));

    // The other way round: the list first, then the file it names.
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"y.lnk", "a.lnk", "x.lnk", "b.lnk"}));
    EXPECT_FALSE(Group(0).ReloadIfChanged()) << "y has not come yet";
    MakeShortcut("g0", "y.lnk");
    ASSERT_TRUE(Group(0).ReloadIfChanged());
    EXPECT_EQ(Names(Group(0)), (QStringList{"y.lnk", "a.lnk", "x.lnk", "b.lnk"}));
}

TEST_F(OutsideChangeTest, ReloadTakesInTheSettingsAndTheFlags)
{
    ReplaceAll(Folder() + "/settings.txt", "[Rect]\nX=77\nY=5\nColumn=3\n[Background]\nIndex=2\n");
    ReplaceAll(Folder() + "/config.txt",
               ListText("Link", {"a.lnk", "b.lnk"}) + "[LinkIsShowingToolTip]\n0=1\n1=0\n");
    ASSERT_TRUE(Group(0).ReloadIfChanged());
    EXPECT_EQ(Group(0).mSettings.X, 77);
    EXPECT_EQ(Group(0).mSettings.Column, 3);
    EXPECT_TRUE(Group(0).Item(0)->mIsShowingToolTip);
    EXPECT_FALSE(Group(0).Item(1)->mIsShowingToolTip);
}

TEST_F(OutsideChangeTest, ReloadKeepsTheItemsThatStay)
{
    const LinkItemModel* kept = Group(0).Item(1);
    QFile::copy(Folder() + "/a.lnk", Folder() + "/x.lnk");
    ASSERT_TRUE(Group(0).ReloadIfChanged());
    EXPECT_EQ(Group(0).Item(1), kept) << "an item that stays keeps its icons";
}

TEST_F(OutsideChangeTest, SaveTakesInTheListAnotherWriterChanged)
{
    LinkGroupModel& group = Group(0);
    int takenIn = 0;
    group.mOnTakenIn = [&takenIn] { ++takenIn; };
    // The other machine added x after b and its file came; our user moved b to the front
    // before any reload.
    MakeShortcut("g0", "x.lnk");
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"a.lnk", "b.lnk", "x.lnk"}));
    group.MoveLink(1, 0);
    EXPECT_EQ(takenIn, 1);
    EXPECT_EQ(Names(group), (QStringList{"b.lnk", "x.lnk", "a.lnk"}));
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), Names(group));
    EXPECT_FALSE(group.ReloadIfChanged());
}

TEST_F(OutsideChangeTest, ListTheEngineRenamesInPlaceDuringOurSaveIsMergedNotOverwritten)
{
    // The other machine's list, moving b to the front, lands between our write of the new
    // list and its rename: the rename must not throw it away.
    LinkGroupModel& group = Group(0);
    int replaces = 0;
    group.mBeforeReplace = [&] {
        if (replaces++ == 0)
            ReplaceAll(Folder() + "/config.txt", ListText("Link", {"b.lnk", "a.lnk"}));
    };
    MakeShortcut("g0", "y.lnk");
    group.InsertLink(Folder() + "/y.lnk", 2);
    EXPECT_EQ(replaces, 2) << "written once more after the merge";
    // Their order; ours adds y after b, where it went here.
    EXPECT_EQ(Names(group), (QStringList{"b.lnk", "y.lnk", "a.lnk"}));
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), Names(group));
}

TEST_F(OutsideChangeTest, SaveDropsWhatAnotherWriterRemoved)
{
    LinkGroupModel& group = Group(0);
    QFile::remove(Folder() + "/a.lnk");
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"b.lnk"}));
    MakeShortcut("g0", "y.lnk");
    group.InsertLink(Folder() + "/y.lnk", 0);
    EXPECT_EQ(Names(group), (QStringList{"y.lnk", "b.lnk"}));
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), Names(group));
}

// A conflict copy of config.txt beside the list the engine kept (this machine read a, b
// before). Each case gives the copy, and the list after one reload.
struct ListConflictCase
{
    const char* name;
    QStringList copy;
    QStringList merged;
};

void PrintTo(const ListConflictCase& c, std::ostream* os)
{
    *os << c.name;
}

const ListConflictCase kListConflicts[] = {
    // c where the copy put it; b, which the copy lacks, stays, as its file is here.
    {"AddsAnEntry", {"c.lnk", "a.lnk"}, {"c.lnk", "a.lnk", "b.lnk"}},
    // Another order is no news: the winner's order holds and the list is not written, so that
    // two machines taking in one copy never write two lists.
    {"OnlyReorders", {"b.lnk", "a.lnk"}, {"a.lnk", "b.lnk"}},
};

class ListConflictTest : public OutsideChangeTest,
                         public testing::WithParamInterface<ListConflictCase>
{
};

TEST_P(ListConflictTest, IsTakenInAndGoesToTheTrash)
{
    const ListConflictCase& c = GetParam();
    const LogCapture log;
    MakeShortcut("g0", "c.lnk");
    const QString configPath = Folder() + "/config.txt";
    ReplaceAll(Folder() + "/" + kConflictOfConfig,
               ListText("Link", c.copy) + "[LinkIsShowingToolTip]\n0=0\n1=1\n");
    Group(0).ReloadIfChanged();
    const bool adds = c.merged != QStringList{"a.lnk", "b.lnk"};
    // A file no list names comes after the listed ones.
    EXPECT_EQ(Names(Group(0)), adds ? c.merged : c.merged + QStringList{"c.lnk"});
    EXPECT_EQ(ListedIn(configPath, "Link"), Names(Group(0)));
    if (adds) {
        EXPECT_FALSE(Group(0).Item(0)->mIsShowingToolTip) << "the copy's flag for its own entry";
        EXPECT_TRUE(Group(0).Item(1)->mIsShowingToolTip) << "the winner's flag for an entry of both";
    }
    EXPECT_FALSE(QFileInfo::exists(Folder() + "/" + kConflictOfConfig));
    const std::string line =
        (adds ? "Merged conflict copy " + kConflictOfConfig + " into config.txt"
              : "Conflict copy " + kConflictOfConfig + " names nothing new for config.txt")
            .toStdString();
    EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, ListConflictTest, testing::ValuesIn(kListConflicts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutsideChangeTest, EntryWithoutItsFileThatOneSideDroppedLeavesTheListNotTheFile)
{
    // The other machine deleted gone.lnk, which never came here; a conflict copy still
    // naming it, kept, would be written back and forth by the two machines for ever.
    ReplaceAll(Folder() + "/" + kConflictOfConfig, ListText("Link", {"a.lnk", "gone.lnk", "b.lnk"}));
    Group(0).ReloadIfChanged();
    EXPECT_EQ(Names(Group(0)), (QStringList{"a.lnk", "b.lnk"}));
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), (QStringList{"a.lnk", "b.lnk"}));
    // Only its place went: a file that still comes is a shortcut of the group.
    MakeShortcut("g0", "gone.lnk");
    Group(0).ReloadIfChanged();
    EXPECT_EQ(Names(Group(0)), (QStringList{"a.lnk", "b.lnk", "gone.lnk"}));
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), Names(Group(0)));
}

TEST_F(OutsideChangeTest, ConflictCopyOfAShortcutIsLoggedOnceAndKept)
{
    const LogCapture log;
    const QString copy = "a.sync-conflict-20240131-101010-ABCDEF7.lnk";
    QFile::copy(Folder() + "/a.lnk", Folder() + "/" + copy);
    Group(0).ReloadIfChanged();
    QFile::copy(Folder() + "/a.lnk", Folder() + "/x.lnk");
    Group(0).ReloadIfChanged();
    Group(0).SaveConfig();
    const std::string line = ("Conflict copy " + copy + " kept out of the panel").toStdString();
    const std::string text = log.Text();
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "logged once";
    EXPECT_TRUE(QFileInfo::exists(Folder() + "/" + copy)) << "never deleted";
    EXPECT_FALSE(ListedIn(Folder() + "/config.txt", "Link").contains(copy));
}

TEST_F(OutsideChangeTest, FolderWithoutAListAdoptsNoSyncEngineFile)
{
    ASSERT_TRUE(QDir().mkpath(Folder("g2")));
    MakeShortcut("g2", "a.lnk");
    QFile::copy(Folder("g2") + "/a.lnk",
                Folder("g2") + "/a.sync-conflict-20240131-101010-ABCDEF7.lnk");
    QFile::copy(Folder("g2") + "/a.lnk",
                Folder("g2") + "/a (conflicted copy 2024-01-31 101010).lnk");
    QFile::copy(Folder("g2") + "/a.lnk", Folder("g2") + "/.syncthing.b.lnk.tmp");
    LinkGroupModel group;
    group.Load(Folder("g2"));
    EXPECT_EQ(Names(group), QStringList{"a.lnk"});
}

TEST_F(OutsideChangeTest, GroupListReloadAddsAndReordersButDropsNoGroupWhoseFolderIsHere)
{
    LinkGroupModel* kept = &Group(1);
    ASSERT_TRUE(QDir().mkpath(Folder("g2")));
    MakeShortcut("g2", "z.lnk");
    ReplaceAll(Root() + "/groups.txt", ListText("Group", {"g2", "g1"}));
    GroupListChange change = mModel.ReloadGroupsIfChanged();
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(Names(mModel), (QStringList{"g0", "g2", "g1"}))
        << "g0's folder is here: a list that drops it does not take it";
    EXPECT_TRUE(change.removed.empty());
    EXPECT_EQ(&Group(2), kept) << "a group that stays is kept as it is";
    EXPECT_EQ(Names(Group(1)), QStringList{"z.lnk"});
    EXPECT_EQ(ListedIn(Root() + "/groups.txt", "Group"), Names(mModel));
    EXPECT_FALSE(mModel.ReloadGroupsIfChanged().changed);
}

TEST_F(OutsideChangeTest, GroupFolderGoneLeavesTheList)
{
    ASSERT_TRUE(QDir(Folder("g0")).removeRecursively());
    GroupListChange change = mModel.ReloadGroupsIfChanged();
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(Names(mModel), QStringList{"g1"});
    ASSERT_EQ(change.removed.size(), 1U);
}

TEST_F(OutsideChangeTest, ListedFolderThatComesLaterJoins)
{
    ReplaceAll(Root() + "/groups.txt", ListText("Group", {"g0", "g2", "g1"}));
    EXPECT_FALSE(mModel.ReloadGroupsIfChanged().changed) << "g2 has not come yet";
    ASSERT_TRUE(QDir().mkpath(Folder("g2")));
    EXPECT_TRUE(mModel.ReloadGroupsIfChanged().changed);
    EXPECT_EQ(Names(mModel), (QStringList{"g0", "g2", "g1"}));
}

TEST_F(OutsideChangeTest, SaveOfTheGroupListTakesInAnotherWritersGroups)
{
    ASSERT_TRUE(QDir().mkpath(Folder("g2")));
    ReplaceAll(Root() + "/groups.txt", ListText("Group", {"g0", "g1", "g2"}));
    QStringList toldAdded;
    int toldRemoved = -1;
    mModel.mOnTakenIn = [&](GroupListChange& change) {
        toldAdded = Names(mModel);
        toldRemoved = static_cast<int>(change.removed.size());
    };
    mModel.BringToFront(&Group(0));
    EXPECT_EQ(Names(mModel), (QStringList{"g1", "g2", "g0"}));
    EXPECT_EQ(toldRemoved, 0);
    EXPECT_EQ(ListedIn(Root() + "/groups.txt", "Group"), Names(mModel));
}

TEST_F(OutsideChangeTest, ConflictCopyOfTheGroupListIsMerged)
{
    const LogCapture log;
    ASSERT_TRUE(QDir().mkpath(Folder("g2")));
    const QString copy = "groups (conflicted copy 2024-01-31 101010).txt";
    ReplaceAll(Root() + "/" + copy, ListText("Group", {"g2", "g0"}));
    ASSERT_TRUE(mModel.ReloadGroupsIfChanged().changed);
    EXPECT_EQ(Names(mModel), (QStringList{"g2", "g0", "g1"}));
    EXPECT_FALSE(QFileInfo::exists(Root() + "/" + copy));
    EXPECT_NE(log.Text().find(("Merged conflict copy " + copy + " into groups.txt").toStdString()),
              std::string::npos)
        << log.Text();
}

// Lists that tell nothing (deleted, emptied, cut before their count) remove nothing: every
// shortcut stays, and the next save writes the list whole again.
TEST_F(OutsideChangeTest, ListThatTellsNothingRemovesNothing)
{
    for (const char* text : std::initializer_list<const char*>{
             "", "[Link]\n", "[LinkIsShowingToolTip]\n0=1\n", nullptr}) {
        SCOPED_TRACE(text == nullptr ? "deleted" : text);
        if (text == nullptr)
            QFile::remove(Folder() + "/config.txt");
        else
            ReplaceAll(Folder() + "/config.txt", text);
        Group(0).ReloadIfChanged();
        EXPECT_EQ(Names(Group(0)), (QStringList{"a.lnk", "b.lnk"}));
        MakeShortcut("g0", "c.lnk");
        ASSERT_NE(Group(0).InsertLink(Folder() + "/c.lnk", 2), nullptr);
        EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"),
                  (QStringList{"a.lnk", "b.lnk", "c.lnk"}));
        Group(0).RemoveLink(2, LinkRemoval::ForGood);
    }
    ReplaceAll(Root() + "/groups.txt", "");
    mModel.ReloadGroupsIfChanged();
    EXPECT_EQ(Names(mModel), (QStringList{"g0", "g1"}));
    PellavoModel restarted;
    restarted.Open(Root());
    restarted.LoadGroups();
    EXPECT_EQ(Names(restarted), (QStringList{"g0", "g1"}));
    EXPECT_EQ(Names(*restarted.Groups()[0]), (QStringList{"a.lnk", "b.lnk"}));
}

// A shortcut another program copied in is listed at once; a list from the other machine made
// before it had that file does not take it, and a restart still shows it.
TEST_F(OutsideChangeTest, ShortcutCopiedInSurvivesAnOlderListAndARestart)
{
    MakeShortcut("g0", "x.lnk");
    ASSERT_TRUE(Group(0).ReloadIfChanged());
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), (QStringList{"a.lnk", "b.lnk", "x.lnk"}));
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"b.lnk", "a.lnk"}));
    Group(0).ReloadIfChanged();
    EXPECT_EQ(Names(Group(0)), (QStringList{"b.lnk", "x.lnk", "a.lnk"}))
        << "x stays after the shortcut it followed";
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), Names(Group(0)));
    LinkGroupModel restarted;
    restarted.Load(Folder());
    EXPECT_EQ(Names(restarted), Names(Group(0)));
}

// A listed shortcut whose file has not come yet is not dropped by a save here (one click on a
// group, which brings it to the front, saves the lists).
TEST_F(OutsideChangeTest, SaveKeepsListedNamesWhoseFilesHaveNotCome)
{
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {"a.lnk", "y.lnk", "b.lnk"}));
    ReplaceAll(Root() + "/groups.txt", ListText("Group", {"g0", "g9", "g1"}));
    LinkGroupModel& group = Group(0);
    group.ReloadIfChanged();
    mModel.ReloadGroupsIfChanged();
    group.MoveLink(1, 0);
    mModel.BringToFront(&group);
    EXPECT_EQ(ListedIn(Folder() + "/config.txt", "Link"), (QStringList{"b.lnk", "a.lnk", "y.lnk"}))
        << "y, not shown, keeps its place after a";
    EXPECT_EQ(ListedIn(Root() + "/groups.txt", "Group"), (QStringList{"g1", "g0", "g9"}));
    MakeShortcut("g0", "y.lnk");
    ASSERT_TRUE(group.ReloadIfChanged());
    EXPECT_EQ(Names(group), (QStringList{"b.lnk", "a.lnk", "y.lnk"}));
}

// The item a drop returns lives on though the save that lists it takes in a list another
// writer left; a group listed twice is one group.
TEST_F(OutsideChangeTest, DroppedItemOutlivesTheMergeOfItsSaveAndDuplicatesAreOneGroup)
{
    ReplaceAll(Folder() + "/config.txt", ListText("Link", {}));
    const QString source = mDir.filePath("drop.lnk");
    ASSERT_TRUE(CreateShortcutToPath(source, mDir.filePath("target.txt")));
    LinkItemModel* item = Group(0).AddLinkFile(source, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Group(0).IndexOf(item), 0);
    EXPECT_EQ(Names(Group(0)), (QStringList{"drop.lnk", "a.lnk", "b.lnk"}));

    ReplaceAll(Root() + "/groups.txt", ListText("Group", {"g0", "g1", "g0"}));
    PellavoModel model;
    model.Open(Root());
    model.LoadGroups();
    EXPECT_EQ(Names(model), (QStringList{"g0", "g1"}));
    mModel.ReloadGroupsIfChanged();
    EXPECT_EQ(Names(mModel), (QStringList{"g0", "g1"}));
}

// A group folder that comes without a list entry (another machine's new group, whose list
// has not come) is shown and listed; an empty folder is none.
TEST_F(OutsideChangeTest, GroupFolderThatComesUnlistedIsShownAndListed)
{
    ASSERT_TRUE(QDir().mkpath(Folder("g2")));
    ASSERT_TRUE(QDir().mkpath(Folder("empty")));
    WriteAll(Folder("g2") + "/settings.txt", "[Rect]\nX=1\n");
    ASSERT_TRUE(mModel.ReloadGroupsIfChanged().changed);
    EXPECT_EQ(Names(mModel), (QStringList{"g0", "g1", "g2"}));
    EXPECT_EQ(ListedIn(Root() + "/groups.txt", "Group"), Names(mModel));
}

} // namespace
} // namespace Pellavo::Model
