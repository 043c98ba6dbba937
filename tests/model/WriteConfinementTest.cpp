// The model on a data folder whose entries are links out of it: what is read through them
// still loads, and nothing outside the application folder is ever written. The application
// folder is reached through a linked Documents folder, as many homes have it.

#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "toolkit/common/WriteRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace Pellavo::Model {
namespace {

using Corvex::Common::WriteRoot;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::Snapshot;
using Pellavo::Testing::WriteAll;

class WriteConfinementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(mDir.filePath("home/Pellavo")));
        ASSERT_TRUE(QDir().mkpath(Outside()));
        // docs is a link to home, so App() reaches the real home/Pellavo through the link, and the
        // write root is only known by that linked path.
        ASSERT_TRUE(QFile::link(mDir.filePath("home"), mDir.filePath("docs")));
    }

    QString App() const { return mDir.filePath("docs/Pellavo"); }
    QString Data() const { return App() + "/Data"; }
    QString Outside() const { return mDir.filePath("outside"); }

    /** A shortcut file at path, to a target beside the data. */
    void MakeShortcut(const QString& path) const
    {
        // The target file is rewritten on every call so each shortcut has an existing file to
        // point to.
        const QString target = mDir.filePath("target.txt");
        WriteAll(target, "target");
        ASSERT_TRUE(CreateShortcutToPath(path, target));
    }

    /** The data root with groups.txt listing the one group folder g0. */
    void MakeData() const
    {
        ASSERT_TRUE(QDir().mkpath(Data() + "/g0"));
        WriteAll(Data() + "/groups.txt", "[Group]\nCount=1\n0=g0\n");
    }

    /** Log lines at ERR that name path. */
    int ErrLinesNaming(const QString& path) const
    {
        // Counts only ERR lines that contain this path, so errors about other files are not
        // counted.
        return mLog.CountLines(", ERR, ", path.toStdString());
    }

    QTemporaryDir mDir;
    Testing::LogCapture mLog;
};

struct LinkCase
{
    const char* name;
    std::function<void()> arrange;
    std::function<void(PellavoModel&)> act;
    // Runs before act, so it checks what loading read through the link, before any write is
    // attempted.
    std::function<void(const PellavoModel&)> readable; // what loaded through the link
    // Given relative to App(); at least one ERR line must name App() plus this path.
    const char* refused;                               // below the application folder
};

TEST_F(WriteConfinementTest, LinksOutOfTheDataFolderAreReadButNeverWrittenThrough)
{
    const LinkCase cases[] = {
        {"config.txt is a link to a file outside",
         [this] {
             MakeData();
             MakeShortcut(Data() + "/g0/one.lnk");
             WriteAll(Outside() + "/config.txt", "[Link]\nCount=0\n");
             ASSERT_TRUE(QFile::link(Outside() + "/config.txt", Data() + "/g0/config.txt"));
         },
         [](PellavoModel&) {}, // loading adopts one.lnk and saves the list
         [](const PellavoModel& model) { EXPECT_EQ(model.Groups()[0]->Count(), 1); },
         "Data/g0/config.txt"},
        {"settings.txt is a link to a file outside",
         [this] {
             MakeData();
             WriteAll(Outside() + "/settings.txt", "[Rect]\nX=7\n");
             ASSERT_TRUE(QFile::link(Outside() + "/settings.txt", Data() + "/g0/settings.txt"));
         },
         [](PellavoModel& model) {
             // X is changed to 9 but Save must fail; readable has already seen 7, the value read
             // through the link.
             model.Groups()[0]->mSettings.X = 9;
             EXPECT_FALSE(model.Groups()[0]->mSettings.Save());
         },
         [](const PellavoModel& model) { EXPECT_EQ(model.Groups()[0]->mSettings.X, 7); },
         "Data/g0/settings.txt"},
        {"a group folder is a link to a folder outside",
         [this] {
             MakeData();
             // g0 is replaced by a link to an outside folder that holds one shortcut.
             ASSERT_TRUE(QDir(Data()).rmdir("g0"));
             ASSERT_TRUE(QDir().mkpath(Outside() + "/group"));
             MakeShortcut(Outside() + "/group/one.lnk");
             // source.lnk outside the group is used as the file to add.
             MakeShortcut(Outside() + "/source.lnk");
             ASSERT_TRUE(QFile::link(Outside() + "/group", Data() + "/g0"));
         },
         [this](PellavoModel& model) {
             // Each change here would write into the linked folder: adding, saving settings,
             // moving and removing.
             LinkGroupModel* group = model.Groups()[0].get();
             group->AddLinkFile(Outside() + "/source.lnk", 0);
             group->mSettings.Save();
             group->MoveLink(0, 2);
             group->RemoveLink(0);
         },
         [](const PellavoModel& model) {
             ASSERT_EQ(model.Groups().size(), 1u);
             EXPECT_EQ(QFileInfo(model.Groups()[0]->Item(0)->mPath).fileName(), "one.lnk");
         },
         "Data/g0/config.txt"},
        {"groups.txt is a link to a file outside",
         [this] {
             MakeData();
             WriteAll(Outside() + "/groups.txt", "[Group]\nCount=1\n0=g0\n");
             QFile::remove(Data() + "/groups.txt");
             ASSERT_TRUE(QFile::link(Outside() + "/groups.txt", Data() + "/groups.txt"));
         },
         [](PellavoModel& model) { model.CreateGroup(); },
         [](const PellavoModel& model) {
             EXPECT_EQ(QFileInfo(model.Groups()[0]->mFolder).fileName(), "g0");
         },
         "Data/groups.txt"},
        {"the data folder is a link out of the application folder",
         [this] {
             ASSERT_TRUE(QDir().mkpath(Outside() + "/data"));
             // Here Data itself leaves the application folder, so every file under it, groups.txt
             // first, lies outside the write root.
             ASSERT_TRUE(QFile::link(Outside() + "/data", Data()));
         },
         [](PellavoModel& model) {
             const LinkGroupModel* created = model.CreateGroup();
             EXPECT_EQ(created, model.Groups().back().get());
         },
         [](const PellavoModel& model) { EXPECT_TRUE(model.Groups().empty()); }, "Data/groups.txt"},
    };
    // Each case starts from an empty application folder and an empty outside folder, then runs its
    // own arrange step.
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(mDir.filePath("home/Pellavo")).removeRecursively();
        QDir(Outside()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(mDir.filePath("home/Pellavo")));
        ASSERT_TRUE(QDir().mkpath(Outside()));
        c.arrange();
        // The snapshot taken before the model opens must match the one taken after act, so the
        // outside folder must not change at all, even during loading.
        const auto before = Snapshot(Outside());

        PellavoModel model;
        // The write root is App(), reached through the docs link, while Data() also goes through
        // that link.
        model.Open(Data(), WriteRoot(App()));
        model.LoadGroups();
        c.readable(model);
        c.act(model);

        EXPECT_EQ(Snapshot(Outside()), before);
        // Every case must have its refusal logged at ERR under the linked App() path.
        EXPECT_GE(ErrLinesNaming(App() + '/' + c.refused), 1) << mLog.Text();
    }
}

TEST_F(WriteConfinementTest, ARefusedListWriteIsLoggedOnce)
{
    MakeData();
    MakeShortcut(Data() + "/g0/one.lnk");
    WriteAll(Outside() + "/config.txt", "[Link]\nCount=0\n");
    ASSERT_TRUE(QFile::link(Outside() + "/config.txt", Data() + "/g0/config.txt"));
    PellavoModel model;
    model.Open(Data(), WriteRoot(App()));
    model.LoadGroups();
    // The config is refused on load exactly once, and the outside file keeps its original bytes.
    EXPECT_EQ(ErrLinesNaming(Data() + "/g0/config.txt"), 1) << mLog.Text();
    EXPECT_EQ(ReadAll(Outside() + "/config.txt"), QByteArray("[Link]\nCount=0\n"));
}

TEST_F(WriteConfinementTest, FirstRunThroughALinkedDocumentsFolderWritesEverything)
{
    // With no data folder at all, loading the first time creates six groups; the test expects them
    // written into the real folder behind the link.
    PellavoModel model;
    model.Open(Data(), WriteRoot(App()));
    model.LoadGroups();
    ASSERT_EQ(model.Groups().size(), 6u);
    const QString real = mDir.filePath("home/Pellavo/Data");
    EXPECT_TRUE(ReadAll(real + "/groups.txt").startsWith("[Group]\nCount=6\n"));
    LinkGroupModel* group = model.Groups()[0].get();
    MakeShortcut(mDir.filePath("source.lnk"));
    // Adding a shortcut must copy the file into the group folder, write settings.txt and list the
    // shortcut in config.txt, all through the linked path.
    group->AddLinkFile(mDir.filePath("source.lnk"), 0);
    const QString folder = real + '/' + QFileInfo(group->mFolder).fileName();
    EXPECT_TRUE(QFileInfo(folder + "/settings.txt").isFile());
    EXPECT_EQ(ReadAll(folder + "/source.lnk"), ReadAll(mDir.filePath("source.lnk")));
    EXPECT_TRUE(ReadAll(folder + "/config.txt").startsWith("[Link]\nCount=1\n0=source.lnk\n"));
    // A first run inside the write root must log no ERR line naming App().
    EXPECT_EQ(ErrLinesNaming(App()), 0) << mLog.Text();
}

TEST_F(WriteConfinementTest, InterruptedSavesOfOurListsAreRemovedAtLoad)
{
    MakeData();
    // Leftovers named after our own list files plus a six-letter suffix count as interrupted saves
    // and must be removed.
    const QStringList stale{"Data/groups.txt.AbCdEf", "Data/g0/config.txt.XyZabc",
                            "Data/g0/settings.txt.QwErTy"};
    // These are kept: .tmp does not match the suffix form, and notes.txt and one.lnk are not list
    // files.
    const QStringList kept{"Data/g0/config.txt.tmp", "Data/g0/notes.txt.AbCdEf",
                           "Data/g0/one.lnk.AbCdEf"};
    for (const QString& name : stale + kept)
        WriteAll(App() + '/' + name, "partial");
    WriteAll(Outside() + "/theirs", "theirs");
    // This leftover has the stale form but is a link to an outside file. It must stay a link, and
    // the outside folder must not change.
    ASSERT_TRUE(QFile::link(Outside() + "/theirs", Data() + "/g0/config.txt.LnkAbc"));
    const auto before = Snapshot(Outside());

    PellavoModel model;
    model.Open(Data(), WriteRoot(App()));
    model.LoadGroups();
    ASSERT_EQ(model.Groups().size(), 1u);
    for (const QString& name : stale)
        EXPECT_FALSE(QFileInfo::exists(App() + '/' + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_EQ(ReadAll(App() + '/' + name), QByteArray("partial")) << name.toStdString();
    EXPECT_TRUE(QFileInfo(Data() + "/g0/config.txt.LnkAbc").isSymLink());
    EXPECT_EQ(Snapshot(Outside()), before);
}

} // namespace
} // namespace Pellavo::Model
