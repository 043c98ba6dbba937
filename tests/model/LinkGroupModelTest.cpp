/*
 * Tests LinkGroupModel: loading a group folder with its config.txt list, the rewrites that keep
 * that list, and adding, inserting, moving and removing shortcuts. It also tests LinkGroupSettings
 * loading and saving settings.txt. The fixture makes root/group in a fresh temporary directory.
 * MakeShortcut writes a target file beside the data and a real shortcut to it in the folder.
 * ListedNames reads back the names the list holds under [Link], by Count and the numbered keys.
 * Many cases compare whole file bytes, so they also pin the order of sections, keys and flags the
 * model writes.
 */
#include "model/LinkGroupModel.h"

#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/TestFiles.h"
#include "toolkit/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Pellavo::Model {
namespace {

using Corvex::Common::IniDocument;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::WriteAll;

class LinkGroupModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder sits two levels below the temporary directory, so a listed "../../victim.lnk"
        // can reach a file placed in that directory.
        ASSERT_TRUE(QDir().mkpath(mDir.filePath("root/group")));
        mFolder = mDir.filePath("root/group");
    }

    /** A real shortcut file in the group folder, to a target file next to the data. */
    QString MakeShortcut(const QString& name) const
    {
        const QString target = mDir.filePath("target-" + name + ".txt");
        WriteAll(target, "target");
        EXPECT_TRUE(CreateShortcutToPath(mFolder + '/' + name, target));
        return mFolder + '/' + name;
    }

    QString ConfigPath() const { return mFolder + "/config.txt"; }

    // Reads mItems directly, giving each item's file name in model order.
    QStringList Names(const LinkGroupModel& group) const
    {
        QStringList names;
        for (const auto& item : group.mItems)
            names << QFileInfo(item->mPath).fileName();
        return names;
    }

    /** The names config.txt lists, in order. */
    QStringList ListedNames() const
    {
        const IniDocument config = IniDocument::Load(ConfigPath());
        QStringList names;
        // A missing Count reads as -1, so the loop does not run and the result is empty.
        const int count = config.ReadInteger("Link", "Count", -1);
        for (int i = 0; i < count; ++i)
            names << config.ReadString("Link", QString::number(i), QString());
        return names;
    }

    QTemporaryDir mDir;
    QString mFolder;
};

TEST_F(LinkGroupModelTest, FolderWithoutListAdoptsItsShortcutsAndWritesTheList)
{
    for (const char* name : {"a.lnk", "b.LNK", "c.lnk"})
        MakeShortcut(name);
    WriteAll(mFolder + "/notes.txt", "not a shortcut");
    ASSERT_TRUE(QDir().mkdir(mFolder + "/dir.lnk"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(mFolder + "/pipe.lnk").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(mFolder + "/absent", mFolder + "/dangling.lnk"));

    LinkGroupModel group;
    group.Load(mFolder);
    ASSERT_EQ(group.Count(), 3);
    const QStringList names = Names(group);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              (QSet<QString>{"a.lnk", "b.LNK", "c.lnk"}));
    EXPECT_EQ(ListedNames(), Names(group));
    const IniDocument config = IniDocument::Load(ConfigPath());
    // Every adopted shortcut is listed with its tooltip flag written as "1".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(config.ReadString("LinkIsShowingToolTip", QString::number(i), ""), "1");
}

TEST_F(LinkGroupModelTest, ListedEntriesLoadOnlyWhereAFileOrALinkToOneStands)
{
    MakeShortcut("file.lnk");
    const QString real = MakeShortcut("real.lnk");
    ASSERT_TRUE(QFile::link(real, mFolder + "/link.lnk"));
    ASSERT_TRUE(QDir().mkdir(mFolder + "/dir.lnk"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(mFolder + "/pipe.lnk").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(mFolder + "/absent", mFolder + "/dangling.lnk"));
    ASSERT_TRUE(QDir().mkdir(mFolder + "/linked-dir"));
    ASSERT_TRUE(QFile::link(mFolder + "/linked-dir", mFolder + "/dirlink.lnk"));
    // Of these, only file.lnk and link.lnk, a symlink to a real file, load. real.lnk is unlisted
    // and is appended after them.
    const QStringList listed{"dir.lnk",      "file.lnk",    "pipe.lnk",   "link.lnk",
                             "dangling.lnk", "missing.lnk", "dirlink.lnk"};
    QByteArray config = "[Link]\nCount=" + QByteArray::number(listed.size()) + "\n";
    for (int i = 0; i < listed.size(); ++i)
        config += QByteArray::number(i) + "=" + listed[i].toUtf8() + "\n";
    WriteAll(ConfigPath(), config);

    LinkGroupModel group;
    group.Load(mFolder);
    EXPECT_EQ(Names(group), QStringList({"file.lnk", "link.lnk", "real.lnk"}))
        << "the unlisted shortcut file is shown after the listed ones";
    EXPECT_TRUE(ListedNames().contains("missing.lnk"))
        << "a listed name whose file has not come stays listed";
}

TEST_F(LinkGroupModelTest, NamesOutsideAsciiAreAdoptedAndLoadedAsTheyAre)
{
    const QStringList names{QStringLiteral("终端.lnk"), QStringLiteral("Grüße.lnk"),
                            QStringLiteral("plain.lnk")};
    for (const QString& name : names)
        MakeShortcut(name);

    // Adopted from the folder's listing, then loaded from the list written.
    for (int load = 0; load < 2; ++load) {
        LinkGroupModel group;
        group.Load(mFolder);
        const QStringList loaded = Names(group);
        EXPECT_EQ(QSet<QString>(loaded.begin(), loaded.end()),
                  QSet<QString>(names.begin(), names.end()))
            << load;
        EXPECT_EQ(ListedNames(), loaded) << load;
    }
}

TEST_F(LinkGroupModelTest, FolderWithoutListIsAdoptedInNameOrderWithoutRegardToCase)
{
    // Each character compared in upper case, so "_" (after "Z") follows the letters; names
    // equal but for case keep a fixed order.
    for (const char* name : {"b.lnk", "a.lnk", "_x.lnk", "Z.lnk", "c10.lnk", "A.lnk", "C2.lnk"})
        MakeShortcut(name);
    LinkGroupModel group;
    group.Load(mFolder);
    // "A.lnk" and "a.lnk" compare equal, and "A.lnk" comes first. "c10" precedes "C2" because the
    // comparison goes character by character ('1' before '2'), not by number.
    const QStringList expected{"A.lnk", "a.lnk", "b.lnk", "c10.lnk", "C2.lnk", "Z.lnk", "_x.lnk"};
    EXPECT_EQ(Names(group), expected);
    EXPECT_EQ(ListedNames(), expected);
}

TEST_F(LinkGroupModelTest, LargeFolderWithoutListIsAdoptedWithOneWrite)
{
    // Shortcut files are not read while loading, so one file's bytes serve for all.
    constexpr int kFiles = 10000;
    const QByteArray bytes = ReadAll(MakeShortcut("model.lnk"));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(QFile::remove(mFolder + "/model.lnk"));
    // Files are written in reverse order, so the adopted order must come from sorting. Five-digit
    // zero padding makes name order equal numeric order.
    for (int i = kFiles - 1; i >= 0; --i)
        WriteAll(mFolder + QStringLiteral("/Tool %1.lnk").arg(i, 5, 10, QLatin1Char('0')), bytes);

    LinkGroupModel group;
    group.Load(mFolder);
    ASSERT_EQ(group.Count(), kFiles);
    EXPECT_EQ(Names(group).front(), "Tool 00000.lnk");
    EXPECT_EQ(Names(group).back(), "Tool 09999.lnk");
    EXPECT_EQ(ListedNames(), Names(group));

    LinkGroupModel again;
    again.Load(mFolder);
    EXPECT_EQ(Names(again), Names(group)) << "the second load follows the list";
}

TEST_F(LinkGroupModelTest, UnreadableCountKeepsTheOrderAndTheFlags)
{
    for (const char* name : {"a.lnk", "b.lnk", "c.lnk", "d.lnk"})
        MakeShortcut(name);
    // Each of these Count values is treated as unreadable, so entries are taken from key 0 until
    // the first missing key. Keys 0 and 1 give c.lnk then a.lnk. Key 2 is missing, so "3=b.lnk" is
    // ignored and b.lnk and d.lnk follow as unlisted files in name order.
    for (const char* count : {"three", "", "-2", "2x", "0x"}) {
        SCOPED_TRACE(count);
        WriteAll(ConfigPath(), QByteArray("[Link]\nCount=") + count +
                                   "\n0=c.lnk\n1=a.lnk\n3=b.lnk\n"
                                   "[LinkIsShowingToolTip]\n0=1\n1=0\n3=0\n");
        LinkGroupModel group;
        group.Load(mFolder);
        ASSERT_EQ(Names(group), (QStringList{"c.lnk", "a.lnk", "b.lnk", "d.lnk"}))
            << "the entries up to the first missing position, in their order, then the "
               "files no entry names";
        EXPECT_TRUE(group.Item(0)->mIsShowingToolTip);
        EXPECT_FALSE(group.Item(1)->mIsShowingToolTip);
        // The rewrite renumbers positions 0 to 3 with Count=4. c.lnk keeps flag 1 and a.lnk keeps
        // 0. b.lnk and d.lnk, now unlisted, get 1, so the stale "3=0" is dropped.
        EXPECT_EQ(ReadAll(ConfigPath()),
                  QByteArray("[Link]\nCount=4\n0=c.lnk\n1=a.lnk\n2=b.lnk\n3=d.lnk\n"
                             "[LinkIsShowingToolTip]\n0=1\n1=0\n2=1\n3=1\n"));
    }

    // Without any numbered entry nothing is left to keep: the folder is adopted.
    WriteAll(ConfigPath(), "[Link]\nCount=three\n");
    LinkGroupModel group;
    group.Load(mFolder);
    EXPECT_EQ(Names(group), (QStringList{"a.lnk", "b.lnk", "c.lnk", "d.lnk"}));
    EXPECT_EQ(ListedNames(), Names(group));
}

TEST_F(LinkGroupModelTest, ListEntryWhoseFileHasNotComeStaysListedForAWhile)
{
    MakeShortcut("kept.lnk");
    MakeShortcut("unlisted.lnk");
    WriteAll(ConfigPath(), "[Link]\nCount=2\n0=gone.lnk\n1=kept.lnk\n"
                           "[LinkIsShowingToolTip]\n0=0\n1=0\n");
    qint64 clock = 1700000000000;
    LinkGroupModel group;
    // mNow replaces the model's clock, so days pass by adding milliseconds to clock.
    group.mNow = [&clock] { return clock; };
    group.Load(mFolder);
    EXPECT_EQ(Names(group), (QStringList{"kept.lnk", "unlisted.lnk"}));
    EXPECT_FALSE(group.Item(0)->mIsShowingToolTip);
    // gone.lnk keeps key 0 although it has no item. kept.lnk, at key 1, becomes item 0 with flag
    // 0, and unlisted.lnk is appended as key 2 with flag 1.
    EXPECT_EQ(ReadAll(ConfigPath()),
              QByteArray("[Link]\nCount=3\n0=gone.lnk\n1=kept.lnk\n2=unlisted.lnk\n"
                         "[LinkIsShowingToolTip]\n0=0\n1=0\n2=1\n"))
        << "the unlisted file is listed at once, the name whose file has not come kept";

    // Six days on its file has still not come: it stays; eight days on it goes.
    clock += 6LL * 24 * 3600 * 1000;
    MakeShortcut("new.lnk");
    group.ReloadIfChanged();
    EXPECT_TRUE(ListedNames().contains("gone.lnk"));
    clock += 2LL * 24 * 3600 * 1000;
    MakeShortcut("newer.lnk");
    group.ReloadIfChanged();
    EXPECT_EQ(ListedNames(), (QStringList{"kept.lnk", "unlisted.lnk", "new.lnk", "newer.lnk"}));
}

TEST_F(LinkGroupModelTest, HugeCountLoadsTheEntriesPresentInOrder)
{
    // A damaged count must not make loading look up two billion missing keys; "007" is not
    // the key of position 7, and a folder is no shortcut file.
    for (const char* name : {"a.lnk", "b.lnk", "c.lnk", "d.lnk"})
        MakeShortcut(name);
    ASSERT_TRUE(QDir().mkpath(mFolder + "/folder.lnk"));
    // Positions 0, 7 and 1999999999 name a, b and c and load in that order. "007" and "-1" are not
    // position keys, and "8=folder.lnk" names a directory, so d.lnk arrives as an unlisted file.
    // a.lnk has no flag key and shows its tooltip. b.lnk, at key 7, has flag 0.
    WriteAll(ConfigPath(), "[Link]\nCount=2000000000\n1999999999=c.lnk\n7=b.lnk\n0=a.lnk\n"
                           "007=d.lnk\n8=folder.lnk\n-1=d.lnk\n"
                           "[LinkIsShowingToolTip]\n7=0\n");
    LinkGroupModel group;
    group.Load(mFolder);
    ASSERT_EQ(Names(group), (QStringList{"a.lnk", "b.lnk", "c.lnk", "d.lnk"}));
    EXPECT_TRUE(group.Item(0)->mIsShowingToolTip);
    EXPECT_FALSE(group.Item(1)->mIsShowingToolTip);
}

TEST_F(LinkGroupModelTest, ListNamesOutsideTheFolderAreSkipped)
{
    // A victim two levels up, and names that would reach it or other places.
    const QString victim = mDir.filePath("victim.lnk");
    WriteAll(victim, "precious");
    MakeShortcut("ok.lnk");
    MakeShortcut("back\\slash.lnk");
    // A relative escape, an absolute path, "..", "." and an empty name are all skipped, leaving
    // ok.lnk and the backslash name.
    WriteAll(ConfigPath(), "[Link]\nCount=7\n0=../../victim.lnk\n1=" + victim.toUtf8() +
                               "\n2=..\n3=.\n4=\n5=ok.lnk\n6=back\\slash.lnk\n");
    LinkGroupModel group;
    group.Load(mFolder);
    ASSERT_EQ(Names(group), (QStringList{"ok.lnk", "back\\slash.lnk"}))
        << "a backslash is no separator here";
    // Removing item 0 deletes ok.lnk from the folder. The victim outside the folder keeps its
    // bytes.
    group.RemoveLink(0);
    EXPECT_EQ(ReadAll(victim), QByteArray("precious"));
    EXPECT_EQ(ListedNames(), QStringList{"back\\slash.lnk"});
}

TEST_F(LinkGroupModelTest, AddLinkFileFindsAFreeName)
{
    const QString source = mDir.filePath("src");
    ASSERT_TRUE(QDir().mkdir(source));
    // Each source file is created once and added again. A taken name gets " copy0", then " copy1",
    // before the ".lnk" suffix. A source not ending in ".lnk" gets ".lnk" appended. Increasing
    // positions make the list order follow the cases.
    const struct
    {
        const char* sourceName;
        const char* storedName;
    } cases[] = {
        {"Tool.lnk", "Tool.lnk"},
        {"Tool.lnk", "Tool copy0.lnk"},
        {"Tool.lnk", "Tool copy1.lnk"},
        {"Tool.LNK", "Tool.LNK"}, // a distinct name on this file system
        {"Tool.exe", "Tool.exe.lnk"},
        {"Tool.exe", "Tool.exe copy0.lnk"},
    };
    LinkGroupModel group;
    group.Load(mFolder);
    int position = 0;
    for (const auto& c : cases) {
        const QString path = source + '/' + c.sourceName;
        if (!QFileInfo::exists(path))
            EXPECT_TRUE(CreateShortcutToPath(path, "/bin/true"));
        LinkItemModel* item = group.AddLinkFile(path, position++);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->mPath, mFolder + '/' + c.storedName);
        EXPECT_EQ(ReadAll(item->mPath), ReadAll(path)) << c.storedName;
    }
    EXPECT_EQ(ListedNames().size(), 6);
    EXPECT_EQ(ListedNames().last(), "Tool.exe copy0.lnk");
}

TEST_F(LinkGroupModelTest, AddLinkFileOfAMissingSourceAddsNothing)
{
    LinkGroupModel group;
    group.Load(mFolder);
    // A missing source returns nullptr, and nothing appears in the model, the list or a reload.
    EXPECT_EQ(group.AddLinkFile(mDir.filePath("gone.lnk"), 0), nullptr);
    EXPECT_EQ(group.Count(), 0);
    EXPECT_TRUE(ListedNames().isEmpty());
    LinkGroupModel reloaded;
    reloaded.Load(mFolder);
    EXPECT_EQ(reloaded.Count(), 0);
}

TEST_F(LinkGroupModelTest, AddLinkFileMakesNamesTheListCanHold)
{
    const QString source = mDir.filePath("evil\n5=x.lnk");
    ASSERT_TRUE(CreateShortcutToPath(source, "/bin/true"));
    LinkGroupModel group;
    group.Load(mFolder);
    LinkItemModel* item = group.AddLinkFile(source, 0);
    // The newline in the source name would split the list line and add a "5=x.lnk" key. The stored
    // name replaces it with "_".
    EXPECT_EQ(QFileInfo(item->mPath).fileName(), "evil_5=x.lnk");
    LinkGroupModel reloaded;
    reloaded.Load(mFolder);
    EXPECT_EQ(Names(reloaded), QStringList{"evil_5=x.lnk"});
}

TEST_F(LinkGroupModelTest, AddLinkFileNeverWritesThroughALinkInTheFolder)
{
    const QString outside = mDir.filePath("outside.lnk");
    ASSERT_TRUE(QFile::link(outside, mFolder + "/Tool.lnk")); // dangling: outside.lnk is absent
    const QString source = mDir.filePath("Tool.lnk");
    ASSERT_TRUE(CreateShortcutToPath(source, "/bin/true"));
    LinkGroupModel group;
    group.Load(mFolder);
    // The dangling symlink Tool.lnk counts as taken, so the copy goes to "Tool copy0.lnk" and
    // nothing is created at the link's target.
    EXPECT_EQ(group.AddLinkFile(source, 0)->mPath, mFolder + "/Tool copy0.lnk");
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(LinkGroupModelTest, LoadingReadsNoShortcutAndFetchesNoIcon)
{
    Testing::RecordingShell shell;
    WriteAll(mFolder + "/damaged.lnk", "not a shortcut");
    MakeShortcut("good.lnk");
    WriteAll(ConfigPath(), "[Link]\nCount=2\n0=damaged.lnk\n1=good.lnk\n");
    LinkGroupModel group(&shell);
    group.Load(mFolder);
    // Loading makes no icon requests. After both GetLargeIcon calls, one request is recorded, and
    // the damaged file's icon is null.
    EXPECT_EQ(group.Count(), 2) << "a listed file is an item; it is read when first drawn";
    EXPECT_TRUE(shell.mIconRequests.empty());
    EXPECT_TRUE(group.Item(0)->GetLargeIcon().isNull());
    EXPECT_FALSE(group.Item(1)->GetLargeIcon().isNull());
    EXPECT_EQ(shell.mIconRequests.size(), 1u);
}

TEST_F(LinkGroupModelTest, InsertLinkClampsThePosition)
{
    LinkGroupModel group;
    group.Load(mFolder);
    const struct
    {
        const char* name;
        int position;
    } inserts[] = {{"a.lnk", 0}, {"b.lnk", 5}, {"c.lnk", 0}, {"d.lnk", -1}, {"e.lnk", 2}};
    for (const auto& insert : inserts)
        group.InsertLink(MakeShortcut(insert.name), insert.position);
    const QStringList expected{"c.lnk", "a.lnk", "e.lnk", "b.lnk", "d.lnk"};
    EXPECT_EQ(Names(group), expected);
    EXPECT_EQ(ListedNames(), expected);
}

TEST_F(LinkGroupModelTest, MoveLinkTakesAnInsertionPosition)
{
    const struct
    {
        int from;
        int to;
        const char* expected;
        bool writes;
    } cases[] = {
        {0, 3, "BCAD", true}, {3, 0, "DABC", true},  {1, 2, "ABCD", false}, {1, 1, "ABCD", false},
        {0, 4, "BCDA", true}, {0, 99, "BCDA", true}, {2, -1, "ABDC", true}, {3, 4, "ABCD", false},
    };
    for (const auto& c : cases) {
        QDir(mFolder).removeRecursively();
        QDir().mkpath(mFolder);
        LinkGroupModel group;
        group.Load(mFolder);
        for (const char* name : {"A", "B", "C", "D"})
            group.AddLinkAndSave(MakeShortcut(name));
        // The list is removed after the adds, so its existence afterwards shows whether MoveLink
        // wrote.
        QFile::remove(ConfigPath());

        group.MoveLink(c.from, c.to);
        QString order;
        for (const auto& item : group.mItems)
            order += QFileInfo(item->mPath).fileName();
        EXPECT_EQ(order, c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(QFileInfo::exists(ConfigPath()), c.writes) << c.from << "->" << c.to;
        if (c.writes)
            EXPECT_EQ(ListedNames().join(""), c.expected);
    }
}

TEST_F(LinkGroupModelTest, RemoveLinkDeletesTheShortcutButNotItsTarget)
{
    LinkGroupModel group;
    group.Load(mFolder);
    const QString first = MakeShortcut("first.lnk");
    group.AddLinkAndSave(first);
    group.AddLinkAndSave(MakeShortcut("second.lnk"));
    // MakeShortcut names the target "target-" + name + ".txt", so first.lnk's target is
    // target-first.lnk.txt.
    const QString target = mDir.filePath("target-first.lnk.txt");
    group.Item(0)->mIsShowingToolTip = true;
    group.Item(1)->mIsShowingToolTip = false;

    group.RemoveLink(0);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(
        QFileInfo(Pellavo::Testing::PrivateHome::TrashFolder() + "/files/first.lnk").isFile())
        << "a deleted shortcut can be restored from the Trash";
    // Only second.lnk remains, now at key 0 and keeping its flag 0.
    EXPECT_EQ(ReadAll(ConfigPath()),
              QByteArray("[Link]\nCount=1\n0=second.lnk\n[LinkIsShowingToolTip]\n0=0\n"));
}

TEST_F(LinkGroupModelTest, ListKeepsOtherSectionsAndIsReplacedWhole)
{
    WriteAll(ConfigPath(), "; note\n[Other]\nx=1\n[Link]\nCount=1\n0=a.lnk\n");
    MakeShortcut("a.lnk");
    LinkGroupModel group;
    group.Load(mFolder);
    group.AddLinkAndSave(MakeShortcut("b.lnk"));
    // The comment line and [Other] are kept ahead of [Link], and [LinkIsShowingToolTip] follows
    // with a flag for each item.
    EXPECT_EQ(ReadAll(ConfigPath()),
              QByteArray("; note\n[Other]\nx=1\n[Link]\nCount=2\n0=a.lnk\n1=b.lnk\n"
                         "[LinkIsShowingToolTip]\n0=1\n1=1\n"));
    // The save writes a sibling and renames it: no leftovers, no second file.
    EXPECT_EQ(QDir(mFolder).entryList({"config.txt*"}, QDir::Files | QDir::Hidden),
              QStringList{"config.txt"});
}

TEST_F(LinkGroupModelTest, FailedWriteKeepsTheChangeInMemory)
{
    LinkGroupModel group;
    // The folder does not exist, so SaveConfig fails while the added item stays in the model.
    group.Load(mDir.filePath("no/such/folder"));
    group.AddLink("/x/a.lnk");
    EXPECT_FALSE(group.SaveConfig());
    EXPECT_EQ(group.Count(), 1);
}

class LinkGroupSettingsTest : public LinkGroupModelTest
{
protected:
    // Writes the given text as settings.txt and returns what Load makes of it.
    LinkGroupSettings LoadFrom(const QByteArray& text)
    {
        WriteAll(mFolder + "/settings.txt", text);
        LinkGroupSettings settings;
        settings.FilePath = mFolder + "/settings.txt";
        settings.Load();
        return settings;
    }
};

TEST_F(LinkGroupSettingsTest, LoadsValuesWithDefaultsForMissingOrDamagedOnes)
{
    const LinkGroupSettings full = LoadFrom("[Rect]\nX=440\nY=-424\nColumn=1\n[IconStyle]\n"
                                            "IsLarge=0\nIsTitleVisible=7\n[Background]\nIndex=4\n");
    EXPECT_EQ(full.X, 440);
    EXPECT_EQ(full.Y, -424);
    EXPECT_EQ(full.Column, 1);
    EXPECT_FALSE(full.IsLarge);
    EXPECT_TRUE(full.IsTitleVisible);
    EXPECT_EQ(full.BackgroundIndex, 4);

    const LinkGroupSettings damaged =
        LoadFrom("[rect]\nx= 12 \nY=abc\n[IconStyle]\nIsLarge=yes\n[Background]\nIndex=4x\n");
    EXPECT_EQ(damaged.X, 12) << "names match without regard to case, values are trimmed";
    EXPECT_EQ(damaged.Y, 0);
    EXPECT_EQ(damaged.Column, 0);
    EXPECT_TRUE(damaged.IsLarge);
    EXPECT_FALSE(damaged.IsTitleVisible);
    EXPECT_GE(damaged.BackgroundIndex, 0);
    EXPECT_LE(damaged.BackgroundIndex, 6);
}

TEST_F(LinkGroupSettingsTest, MissingBackgroundIsDrawnAnewAtEachLoad)
{
    QSet<int> seen;
    // With no Background section, 200 loads must give more than one index, so the value is drawn
    // per load rather than fixed.
    for (int i = 0; i < 200; ++i) {
        const LinkGroupSettings settings = LoadFrom("[Rect]\nX=1\n");
        ASSERT_GE(settings.BackgroundIndex, 0);
        ASSERT_LE(settings.BackgroundIndex, 6);
        seen.insert(settings.BackgroundIndex);
    }
    EXPECT_GT(seen.size(), 1);
}

TEST_F(LinkGroupSettingsTest, SaveWritesAllSixValuesInOrder)
{
    LinkGroupSettings settings;
    settings.FilePath = mFolder + "/settings.txt";
    settings.X = 440;
    settings.Y = 424;
    settings.Column = 1;
    settings.IsLarge = false;
    settings.IsTitleVisible = false;
    settings.BackgroundIndex = 4;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadAll(settings.FilePath),
              QByteArray("[Rect]\nX=440\nY=424\nColumn=1\n[IconStyle]\nIsLarge=0\n"
                         "IsTitleVisible=0\n[Background]\nIndex=4\n"));
    // A second save replaces the file, which starts with the new X.
    settings.X = -3;
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(ReadAll(settings.FilePath).startsWith("[Rect]\nX=-3\nY=424\n"));
}


TEST_F(LinkGroupSettingsTest, NameRoundTripsThroughTheFileAsItIsKept)
{
    const struct
    {
        const char* name;
        const char* given;
        const char* kept;
    } cases[] = {
        {"chinese", "工作 项目", "工作 项目"},
        {"emoji", "Games 🎮🕹️", "Games 🎮🕹️"},
        {"equals sign", "a=b==c", "a=b==c"},
        {"semicolon", "; not a comment", "; not a comment"},
        {"bracket", "[Rect]", "[Rect]"},
        {"line breaks made blanks", "Work\nand\r\nplay", "Work and play"},
        {"tab and NUL", "a\tb\0c", "a b c"},
        {"blanks trimmed", "  Tools  ", "Tools"},
        {"only blanks is unnamed", " \n ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkGroupSettings settings;
        settings.FilePath = mFolder + "/settings.txt";
        QFile::remove(settings.FilePath);
        // The NUL case is given with its length: a C string would end at it.
        const QString given = std::string_view(c.name) == "tab and NUL"
                                  ? QString::fromUtf8("a\tb\0c", 5)
                                  : QString::fromUtf8(c.given);
        settings.Title = given;
        settings.X = 440;
        ASSERT_TRUE(settings.Save());
        const QByteArray stored = ReadAll(settings.FilePath);
        // Nine lines hold the other values. A kept name adds a "[Title]" line and a "Text=" line,
        // making eleven.
        EXPECT_EQ(stored.count('\n'), QString::fromUtf8(c.kept).isEmpty() ? 9 : 11)
            << "one line for the name, none for no name: " << stored.constData();
        LinkGroupSettings loaded;
        loaded.FilePath = settings.FilePath;
        loaded.Load();
        EXPECT_EQ(loaded.Title, QString::fromUtf8(c.kept));
        EXPECT_EQ(loaded.X, 440) << "the name spoils no other value";
        EXPECT_EQ(loaded.BackgroundIndex, settings.BackgroundIndex);
    }
}

TEST_F(LinkGroupSettingsTest, FileFromBeforeNamesReadsUnnamedAndIsWrittenBackAsItWas)
{
    const QByteArray before = "[Rect]\nX=440\nY=424\nColumn=1\n[IconStyle]\nIsLarge=0\n"
                              "IsTitleVisible=0\n[Background]\nIndex=4\n";
    LinkGroupSettings settings = LoadFrom(before);
    EXPECT_TRUE(settings.Title.isEmpty());
    EXPECT_EQ(settings.X, 440);
    EXPECT_EQ(settings.BackgroundIndex, 4);
    ASSERT_TRUE(settings.Save());
    // A file without [Title] loads as unnamed, and saving it reproduces its bytes exactly.
    EXPECT_EQ(ReadAll(settings.FilePath), before);

    // A name comes as a section of its own after the others, and goes with it.
    settings.Title = QStringLiteral("Work");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadAll(settings.FilePath), before + "[Title]\nText=Work\n");
    settings.Title.clear();
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadAll(settings.FilePath), before);
}

TEST_F(LinkGroupSettingsTest, EachChangeOnTheGroupSavesAndTellsOfItOnce)
{
    LinkGroupModel group;
    group.Load(mFolder);
    std::vector<SettingsChange> told;
    // The callback reloads settings.txt and compares it with the model's values, so each change
    // must be saved before it is reported.
    group.mOnSettingsChanged = [&](SettingsChange change) {
        told.push_back(change);
        LinkGroupSettings stored;
        stored.FilePath = group.mSettings.FilePath;
        stored.Load();
        EXPECT_TRUE(stored.SameValues(group.mSettings)) << "saved before it tells";
    };
    EXPECT_TRUE(group.MoveTo(12, 34));
    EXPECT_TRUE(group.SetColumns(3));
    EXPECT_TRUE(group.SetIconStyle(false, true));
    EXPECT_TRUE(group.SetBackground(5));
    // Index 7 is outside 0 to 6, so the call returns false and adds no notification.
    EXPECT_FALSE(group.SetBackground(7)) << "no such background";
    // " Work\n" is stored trimmed as "Work".
    EXPECT_TRUE(group.SetTitle(QStringLiteral(" Work\n")));
    EXPECT_EQ(group.Title(), QStringLiteral("Work"));
    EXPECT_EQ(told, (std::vector<SettingsChange>{SettingsChange::Place, SettingsChange::Columns,
                                                 SettingsChange::IconStyle,
                                                 SettingsChange::Background,
                                                 SettingsChange::Title}));
    EXPECT_TRUE(group.LogName().endsWith(QStringLiteral(" \"Work\""))) << group.LogName().toStdString();
    EXPECT_TRUE(group.SetTitle(QString()));
    // Without a title, LogName is the folder's file name alone.
    EXPECT_EQ(group.LogName(), QFileInfo(mFolder).fileName());
}

} // namespace
} // namespace Pellavo::Model
