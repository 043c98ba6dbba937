// The autostart entry over real files: created, left alone, overwritten, deleted, failures
// reported, and what it writes read back by the desktop entry rules and their validator.

#include "platform/autostart/AutoStartEntry.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/ExecLine.h"
#include "tests/lnk/QStringPrinter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/TestFiles.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace Pellavo::Platform {

// Found by argument-dependent lookup, so that a failing comparison names the change.
void PrintTo(AutoStartEntry::Change change, std::ostream* out)
{
    // The array is indexed by the enumerator's integer value, so its three names must stay in the
    // same order as the enum's values.
    static const char* const names[] = {"None", "Written", "Deleted"};
    *out << names[static_cast<int>(change)];
}

} // namespace Pellavo::Platform

namespace {

using Pellavo::Platform::AutoStartEntry;
using Pellavo::Testing::LogCapture;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::WriteAll;
using Change = AutoStartEntry::Change;

// Each test gets its own temporary tree, and the autostart folder and the executable path both sit
// under it. Entry() builds a new AutoStartEntry on every call, so a later Entry() compares against
// the same paths without sharing state with an earlier one.
class AutoStartEntryTest : public ::testing::Test
{
protected:
    // Stops the test before any path under the temporary folder is used if the folder could not be
    // created.
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QString Folder() const { return mDir.filePath("config/autostart"); }
    QString Executable() const { return mDir.filePath("bin/pellavo"); }
    AutoStartEntry Entry() const { return AutoStartEntry(Folder(), Executable()); }
    // The file name is the executable's base name plus ".desktop", so "bin/pellavo" gives
    // "pellavo.desktop".
    QString EntryPath() const { return Folder() + "/pellavo.desktop"; }

    // Removed with everything under it when the fixture ends, including any folders, files and
    // links a test left there.
    QTemporaryDir mDir;
};

// Neither "config" nor "config/autostart" exists beforehand, so Update(true) has to create both
// before it writes the entry.
TEST_F(AutoStartEntryTest, EnablingCreatesTheFoldersPrivateAndTheEntry)
{
    const AutoStartEntry::Outcome outcome = Entry().Update(true);

    EXPECT_EQ(outcome.change, Change::Written);
    EXPECT_TRUE(outcome.error.isEmpty());
    // The entry is exactly four lines, and the Exec value is the absolute executable path in
    // double quotes.
    EXPECT_EQ(ReadAll(EntryPath()), "[Desktop Entry]\nType=Application\nName=pellavo\nExec=\"" +
                                        Executable().toUtf8() + "\"\n");
    // Both the parent folder and the autostart folder must be created with mode 0700. Masking with
    // 0777 drops the file-type bits from st_mode before the comparison.
    for (const QString& folder : {mDir.filePath("config"), Folder()}) {
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

// What enabling does to an entry that is there already: only an entry with our exact Exec
// (paths are case-sensitive here) is ours as it stands; one that the desktop's own settings
// switched off stays off, byte for byte, whatever its Exec.
TEST_F(AutoStartEntryTest, ExistingEntriesAreKeptOnlyWhenOursOrSwitchedOff)
{
    const QByteArray exec = "Exec=\"" + Executable().toUtf8() + "\"\n";
    // The whole path is upper-cased, so this Exec differs from ours only in letter case and must
    // count as someone else's.
    const QByteArray otherCase = "Exec=\"" + Executable().toUpper().toUtf8() + "\"\n";
    const QByteArray elsewhere = "Exec=\"/opt/old/pellavo\"\n";
    // Each row gives the contents written before the update, the change expected from
    // Update(true), and whether the log should report the entry as switched off.
    const struct
    {
        const char* label;
        QByteArray contents;
        Change change;
        bool loggedAsSwitchedOff;
    } cases[] = {
        // Other keys and groups around the Exec line do not count; only the Exec value does.
        {"our Exec", "# kept\n[Other]\nExec=elsewhere\n[Desktop Entry]\nName=Mine\n" + exec,
         Change::None, false},
        {"our Exec, blanks and CR LF",
         "[Desktop Entry]\nExec = \"" + Executable().toUtf8() + "\"\r\n", Change::None, false},
        {"Exec in another case", "[Desktop Entry]\n" + otherCase, Change::Written, false},
        {"Hidden=true, our Exec", "[Desktop Entry]\nHidden=true\n" + exec, Change::None, true},
        {"Hidden=true, another case", "[Desktop Entry]\n" + otherCase + "Hidden=true\n",
         Change::None, true},
        {"Hidden=true, another path", "[Desktop Entry]\nHidden=true\n" + elsewhere, Change::None,
         true},
        {"GNOME switch off", "[Desktop Entry]\n" + elsewhere + "X-GNOME-Autostart-enabled=false\n",
         Change::None, true},
        {"GNOME switch on", "[Desktop Entry]\n" + elsewhere + "X-GNOME-Autostart-enabled=true\n",
         Change::Written, false},
        {"Hidden=false", "[Desktop Entry]\nHidden=false\n" + elsewhere, Change::Written, false},
        {"Hidden=true in another group",
         "[Desktop Entry]\n" + elsewhere + "[Desktop Action x]\nHidden=true\n", Change::Written,
         false},
    };
    // The folder is created once, and every case then overwrites the same entry file before it
    // runs.
    ASSERT_TRUE(QDir().mkpath(Folder()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteAll(EntryPath(), c.contents);
        std::string log;
        AutoStartEntry::Outcome outcome;
        {
            // The capture is scoped to this one Update, so the Entry().Contents() call below adds
            // nothing to the log that is checked.
            const LogCapture capture;
            outcome = Entry().Update(true);
            log = capture.Text();
        }

        EXPECT_EQ(outcome.change, c.change);
        EXPECT_TRUE(outcome.error.isEmpty());
        // When the change is None the file must still hold exactly the bytes the case wrote.
        // Otherwise it must hold the freshly generated contents.
        EXPECT_EQ(ReadAll(EntryPath()).toStdString(),
                  (c.change == Change::None ? c.contents : Entry().Contents()).toStdString());
        // A switched-off entry has to be logged with both the phrase and the entry's path. In
        // every other case that pairing must not appear.
        EXPECT_EQ(log.find("switched off") != std::string::npos &&
                      log.find(EntryPath().toStdString()) != std::string::npos,
                  c.loggedAsSwitchedOff)
            << log;
    }
}

// The name also becomes the generated test name through the lambda below, so it may only contain
// letters, digits and underscores.
struct StaleCase
{
    const char* name;
    QByteArray contents;
};

void PrintTo(const StaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class AutoStartStaleEntryTest : public AutoStartEntryTest,
                                public ::testing::WithParamInterface<StaleCase>
{
};

// Each stale file is not our entry, so Update(true) must replace it completely with the generated
// contents.
TEST_P(AutoStartStaleEntryTest, IsOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    WriteAll(EntryPath(), GetParam().contents);

    const AutoStartEntry::Outcome outcome = Entry().Update(true);

    EXPECT_EQ(outcome.change, Change::Written);
    EXPECT_EQ(ReadAll(EntryPath()), Entry().Contents());
}

// The Binary case passes an explicit size to QByteArray, so its leading zero byte does not cut the
// data off at the start.
INSTANTIATE_TEST_SUITE_P(
    Stale, AutoStartStaleEntryTest,
    ::testing::Values(StaleCase{"OtherPath",
                                "[Desktop Entry]\nType=Application\nExec=\"/opt/old/pellavo\"\n"},
                      StaleCase{"PathWithoutQuotes", "[Desktop Entry]\nExec=/nowhere/pellavo\n"},
                      StaleCase{"ExecOnlyInAnotherGroup", "[Desktop Action x]\nExec=\"/x\"\n"},
                      StaleCase{"NoExec", "[Desktop Entry]\nType=Application\n"},
                      StaleCase{"Empty", ""},
                      StaleCase{"Binary", QByteArray("\0\xff\xfe[Desktop Entry]\0Exec=", 22)}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

// Disabling removes only pellavo.desktop and leaves other entries alone. A second disable finds
// nothing and reports None.
TEST_F(AutoStartEntryTest, DisablingDeletesTheEntryAndOnlyIt)
{
    ASSERT_EQ(Entry().Update(true).change, Change::Written);
    WriteAll(Folder() + "/other.desktop", "[Desktop Entry]\n");

    EXPECT_EQ(Entry().Update(false).change, Change::Deleted);
    EXPECT_FALSE(QFileInfo::exists(EntryPath()));
    EXPECT_TRUE(QFileInfo::exists(Folder() + "/other.desktop"));

    EXPECT_EQ(Entry().Update(false).change, Change::None);
    // Disabling against a folder that was never created must report None and must not create the
    // folder.
    const AutoStartEntry elsewhere(mDir.filePath("none/autostart"), Executable());
    EXPECT_EQ(elsewhere.Update(false).change, Change::None);
    EXPECT_FALSE(QFileInfo::exists(mDir.filePath("none"))) << "nothing created when disabled";
}

// The entry path is a symbolic link to a file outside the autostart folder.
TEST_F(AutoStartEntryTest, DisablingRemovesALinkNotWhatItPointsTo)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString target = mDir.filePath("kept.desktop");
    WriteAll(target, "[Desktop Entry]\n");
    ASSERT_TRUE(QFile::link(target, EntryPath()));

    EXPECT_EQ(Entry().Update(false).change, Change::Deleted);
    // isSymLink is checked because exists() follows the link. Only the link must be gone; the file
    // it pointed to must remain.
    EXPECT_FALSE(QFileInfo(EntryPath()).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

// Writes fail here however the folder is blocked; none relies on permissions, which root
// ignores.
enum class Blocker
{
    // A folder sits at the entry's own path, so no file can be written there.
    EntryIsAFolder,
    // A regular file sits where the autostart folder should be, so nothing can be created inside
    // it.
    FolderIsAFile,
    // The link's relative target is resolved against "config", so "config/autostart" points at
    // itself and resolving it loops.
    FolderIsALoopingLink,
    // The link points into a folder that does not exist.
    FolderIsADanglingLink,
};

void PrintTo(Blocker blocker, std::ostream* out)
{
    // Indexed by the enumerator's value, so these names must follow the enum's order.
    static const char* const names[] = {"EntryIsAFolder", "FolderIsAFile", "FolderIsALoopingLink",
                                        "FolderIsADanglingLink"};
    *out << names[static_cast<int>(blocker)];
}

class AutoStartBlockedTest : public AutoStartEntryTest,
                             public ::testing::WithParamInterface<Blocker>
{
};

TEST_P(AutoStartBlockedTest, FailedWriteIsReportedWithTheEntryName)
{
    // Only "config" is created here, so each blocker is placed directly where the autostart folder
    // or its entry would go.
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("config")));
    switch (GetParam()) {
    case Blocker::EntryIsAFolder:
        ASSERT_TRUE(QDir().mkpath(EntryPath()));
        break;
    case Blocker::FolderIsAFile:
        WriteAll(Folder(), "not a folder");
        break;
    case Blocker::FolderIsALoopingLink:
        // This is a raw symlink call with a relative target, written as given, which produces the
        // self-reference.
        ASSERT_EQ(::symlink("autostart", QFile::encodeName(Folder()).constData()), 0);
        break;
    case Blocker::FolderIsADanglingLink:
        ASSERT_EQ(::symlink("missing/autostart", QFile::encodeName(Folder()).constData()), 0);
        break;
    }

    const AutoStartEntry::Outcome outcome = Entry().Update(true);

    EXPECT_EQ(outcome.change, Change::None);
    // The message names the entry by its Name(), not by its full path, and the same text is
    // expected for every blocker.
    EXPECT_EQ(outcome.error, "Failed to set data for 'pellavo'");
}

INSTANTIATE_TEST_SUITE_P(Blocked, AutoStartBlockedTest,
                         ::testing::Values(Blocker::EntryIsAFolder, Blocker::FolderIsAFile,
                                           Blocker::FolderIsALoopingLink,
                                           Blocker::FolderIsADanglingLink));

// Name() drops the folder and the last extension and keeps the letter case. FilePath() is the
// folder plus Name() plus ".desktop".
TEST_F(AutoStartEntryTest, NameDropsFolderAndExtension)
{
    EXPECT_EQ(AutoStartEntry(Folder(), "/opt/app/Pellavo.bin").Name(), "Pellavo");
    EXPECT_EQ(AutoStartEntry(Folder(), "/opt/app/Pellavo.bin").FilePath(),
              Folder() + "/Pellavo.desktop");
    EXPECT_EQ(AutoStartEntry(Folder(), "/opt/app/pellavo").Name(), "pellavo");
}

// An installed program replaces the entry a run from a build folder left, under the same file
// name (the menu entry's name is another), and is started by its absolute path: the session's
// PATH at logon is not ours to rely on, and another pellavo earlier in it must not start.
TEST_F(AutoStartEntryTest, InstalledProgramIsStartedByItsInstalledPath)
{
    // Each round first writes the entry for a build-folder executable, then lets the installed
    // path take over the same file.
    for (const QString installed :
         {"/usr/bin/pellavo", "/usr/local/bin/pellavo", "/opt/Pellavo/bin/pellavo"}) {
        SCOPED_TRACE(installed.toStdString());
        // Only requires that the build-folder entry landed, whether it was written fresh or
        // replaced the previous round's entry.
        ASSERT_TRUE(
            AutoStartEntry(Folder(), mDir.filePath("src/build/bin/pellavo")).Update(true).change !=
            Change::None);

        const AutoStartEntry entry(Folder(), installed);
        ASSERT_EQ(entry.Update(true).change, Change::Written);

        EXPECT_EQ(entry.FilePath(), EntryPath());
        // Exactly one file remains, which shows the installed entry overwrote the build-folder
        // entry instead of adding a second file.
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"pellavo.desktop"});
        const auto desktop = Pellavo::Platform::DesktopEntry::Read(EntryPath());
        ASSERT_TRUE(desktop.has_value());
        EXPECT_EQ(desktop->exec, '"' + installed + '"');
        // Splitting the Exec line the way a desktop does must give back exactly the one absolute
        // path, with no extra arguments.
        EXPECT_EQ(Pellavo::Platform::ExecLine::Expand(desktop->exec, *desktop, EntryPath()),
                  QStringList{installed});
    }
}

// Paths with every character the quoting and string rules treat specially come back whole
// when the entry is read and its Exec line split as a desktop would.
class AutoStartExecTest : public AutoStartEntryTest, public ::testing::WithParamInterface<QString>
{
};

// Writes an entry for an awkward path, reads it back with the desktop entry reader, and expands
// its Exec line.
TEST_P(AutoStartExecTest, ExecReadsBackAsThePath)
{
    // The parameter is relative to the temporary folder, so every path is absolute and the folder
    // parts never need to exist.
    const QString executable = mDir.filePath(GetParam());
    const AutoStartEntry entry(Folder(), executable);
    ASSERT_EQ(entry.Update(true).change, Change::Written);

    const auto desktop = Pellavo::Platform::DesktopEntry::Read(entry.FilePath());
    ASSERT_TRUE(desktop.has_value());
    EXPECT_EQ(desktop->type, "Application");
    EXPECT_EQ(desktop->name, entry.Name());
    const auto command =
        Pellavo::Platform::ExecLine::Expand(desktop->exec, *desktop, entry.FilePath());
    // Prints the raw Exec value when expansion fails, so the escaping that broke it is visible.
    ASSERT_TRUE(command.has_value()) << desktop->exec.toStdString();
    EXPECT_EQ(*command, QStringList{executable});

    // A second update finds its own entry equal and leaves it.
    EXPECT_EQ(entry.Update(true).change, Change::None);
}

// The cases cover spaces, double quotes, backticks, dollar signs, backslashes on their own and
// before a quote, dollar or backtick, percent signs, a tab and a newline, a leading space, and
// non-ASCII folder names.
INSTANTIATE_TEST_SUITE_P(Paths, AutoStartExecTest,
                         ::testing::Values(QString("pellavo"), QString("my apps/pellavo"),
                                           QString("q\"uote/pel`la$vo"),
                                           QString("back\\slash/pellavo"),
                                           QString("bs\\\"q\\$/x\\`"), QString("100%/pel%lavo"),
                                           QString("tab\tnew\nline/x"), QString(" lead/ pellavo"),
                                           QString::fromUtf8("启动/пеллаво")));

// Runs the external desktop-file-validate on a written entry. It is skipped where the tool is
// missing, but fails when the CI variable is set.
TEST_F(AutoStartEntryTest, WrittenEntryPassesTheValidator)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "desktop-file-validate is missing (Debian package desktop-file-utils)";
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    }
    // Quotes, a dollar name, a backslash and a percent sign in one folder name put every escape
    // the Exec line needs before the validator.
    const AutoStartEntry entry(Folder(), mDir.filePath("odd \"dir\" $HOME\\%/pellavo"));
    ASSERT_EQ(entry.Update(true).change, Change::Written);

    QProcess process;
    process.start(validator, {entry.FilePath()});
    // Gives the validator 30 seconds; the test fails if it has not finished by then.
    ASSERT_TRUE(process.waitForFinished(30000));
    // Both output streams are joined, so the pass condition (exit code 0 and no "error" text)
    // covers either stream.
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << output.constData();
    EXPECT_FALSE(output.contains("error")) << output.constData();
}

// The expected folders below are built from mHome.Path().
class AutoStartFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mHome.IsValid()); }

    Pellavo::Testing::PrivateHome mHome;
};

// XDG_CONFIG_HOME is used only when it is absolute. If it is unset, empty or relative, the folder
// falls back to ".config/autostart" under the home path. The trailing slash in "/srv/cfg/" must
// not double up.
TEST_F(AutoStartFolderTest, FollowsXdgConfigHomeWhenAbsolute)
{
    const struct
    {
        const char* configHome;
        QString expected;
    } cases[] = {
        {nullptr, mHome.Path() + "/.config/autostart"},
        {"", mHome.Path() + "/.config/autostart"},
        {"relative/config", mHome.Path() + "/.config/autostart"},
        {"/srv/cfg/", "/srv/cfg/autostart"},
    };
    for (const auto& c : cases) {
        // A null configHome stands for the variable being unset, which is a different case from it
        // being set to an empty string.
        if (c.configHome == nullptr)
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(AutoStartEntry::DefaultFolder(), c.expected)
            << (c.configHome ? c.configHome : "(unset)");
    }
}

} // namespace
