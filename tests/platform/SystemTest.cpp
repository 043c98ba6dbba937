/*
 * Checks the system helpers against real files, processes and environment variables. EnsureFolder
 * creates missing parents and refuses files, dangling links and empty paths. InstanceLock allows
 * one lock per user and login key, across processes as well as within one. It trusts a runtime
 * folder only if it is absolute and closed to others, and otherwise uses a private folder under
 * TMPDIR, refusing planted links and open modes. It also covers locale-name parsing and
 * MachineInfo compared with uname and the password database.
 */
#include "platform/system/EnsureFolder.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/MachineInfo.h"
#include "platform/system/UserLocale.h"
#include "tests/support/SavedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

using Pellavo::Platform::InstanceLock;

namespace {

// A second call on an existing folder succeeds. A regular file, a dangling link and an empty path
// all return false, and the file's four bytes stay as they were.
TEST(EnsureFolderTest, CreatesMissingParentsAndLeavesExistingThingsAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nested = dir.filePath("a/b/c");
    EXPECT_TRUE(Pellavo::Platform::EnsureFolder(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(Pellavo::Platform::EnsureFolder(nested));

    const QString file = dir.filePath("file");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    EXPECT_FALSE(Pellavo::Platform::EnsureFolder(file));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(QFileInfo(file).size(), 4);

    // The link's relative target "nowhere" resolves inside the temporary folder, so the check
    // below confirms EnsureFolder created nothing at the target.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    EXPECT_FALSE(Pellavo::Platform::EnsureFolder(dir.filePath("dangling")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
    EXPECT_FALSE(Pellavo::Platform::EnsureFolder(QString()));
}

// Every test gets a 0700 runtime folder and a TMPDIR, both inside its own temporary folder, so
// lock files and fallback folders never leave it.
class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(Runtime()));
        // Set explicitly because the folder's mode decides whether it is trusted, and mkpath's
        // mode depends on the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(Runtime()).constData(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()).constData(), 1);
        setenv("TMPDIR", QFile::encodeName(mDir.path()).constData(), 1);
    }

    QString Runtime() const { return mDir.filePath("run"); }
    // The fallback folder is "pellavo-" plus the effective user id, placed under TMPDIR, which
    // SetUp points at the temporary folder.
    QString Fallback() const { return mDir.filePath("pellavo-" + QString::number(::geteuid())); }

    // Declared before mDir, so it is constructed before SetUp changes either variable.
    Pellavo::Testing::SavedEnvironment mSaved{"XDG_RUNTIME_DIR", "TMPDIR"};
    QTemporaryDir mDir;
};

TEST_F(InstanceLockTest, SecondLockOfTheSameUserIsRefusedUntilTheFirstEnds)
{
    // Held through a unique_ptr so the test can end it with reset() partway through.
    auto first = std::make_unique<InstanceLock>("alice", "");
    // The lock file name is "Pellavo" followed by the user name, with nothing after it when the
    // login key is empty.
    EXPECT_EQ(first->FilePath(), Runtime() + "/Pellavoalice");
    EXPECT_EQ(first->TryAcquire(), InstanceLock::Result::Acquired);

    InstanceLock second("alice", "");
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::HeldByOther);

    InstanceLock otherUser("bob", "");
    EXPECT_EQ(otherUser.TryAcquire(), InstanceLock::Result::Acquired);

    // Ending the first lock has to release it, so the refused second lock can now acquire.
    first.reset();
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::Acquired);
}

// A slash in either part becomes an underscore, so the name stays a single path component. Dots
// and colons are kept. A non-empty key is joined with "-".
TEST_F(InstanceLockTest, LockFileNameStaysInItsFolder)
{
    EXPECT_EQ(InstanceLock::LockFileName("Alice", ""), "PellavoAlice");
    EXPECT_EQ(InstanceLock::LockFileName("../x/y", ""), "Pellavo.._x_y");
    EXPECT_EQ(InstanceLock::LockFileName("Alice", "display-0"), "PellavoAlice-display-0");
    EXPECT_EQ(InstanceLock::LockFileName("a", "display-../../x:1"), "Pellavoa-display-.._.._x:1");
}

// The screen number is dropped, and an empty host, "unix" and "localhost" all map to the bare
// display number. Any other host is kept. An empty or blank display gives an empty key.
TEST_F(InstanceLockTest, DisplayNamesOfOneLoginGiveOneKey)
{
    const struct
    {
        const char* display;
        const char* key;
    } cases[] = {
        {":0", "display-0"},
        {":0.1", "display-0"},
        {"unix:0", "display-0"},
        {"localhost:0.0", "display-0"},
        {":1", "display-1"},
        {"localhost:10.0", "display-10"},
        {"remote.example:0", "display-remote.example-0"},
        {"", ""},
        {"  ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceLock::DisplayKey(c.display), c.key) << c.display;

    // Saved before either variable is changed below.
    const Pellavo::Testing::SavedEnvironment saved{"DISPLAY", "XDG_SESSION_ID"};
    setenv("DISPLAY", ":3.0", 1);
    setenv("XDG_SESSION_ID", "c2", 1);
    // LoginKey uses DISPLAY first, then XDG_SESSION_ID as "session-" plus the id, and is empty
    // when neither is set.
    EXPECT_EQ(InstanceLock::LoginKey(), "display-3");
    unsetenv("DISPLAY");
    EXPECT_EQ(InstanceLock::LoginKey(), "session-c2");
    unsetenv("XDG_SESSION_ID");
    EXPECT_EQ(InstanceLock::LoginKey(), "");
}

// The lock must hold against another process, not only another object. The child holds display 1
// until the parent writes to toChild.
TEST_F(InstanceLockTest, EachDisplayOfAUserGetsItsOwnLockAcrossProcesses)
{
    // A first instance in another process, on display :1.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports 'y' or 'n', blocks on the pipe, and leaves through _exit
    // so the exit handlers and stream buffers it copied from the parent do not run.
    if (child == 0) {
        InstanceLock first("alice", InstanceLock::DisplayKey(":1"));
        const char acquired = first.TryAcquire() == InstanceLock::Result::Acquired ? 'y' : 'n';
        (void)!::write(toParent[1], &acquired, 1);
        char done = 0;
        (void)!::read(toChild[0], &done, 1);
        ::_exit(0);
    }
    char acquired = 0;
    // Blocks until the child has tried its lock, so the checks below run while the child still
    // holds it.
    ASSERT_EQ(::read(toParent[0], &acquired, 1), 1);
    EXPECT_EQ(acquired, 'y');

    // "unix:1.0" reduces to the same key as ":1", so the child's lock refuses it. Display 2 has
    // its own lock.
    InstanceLock sameDisplay("alice", InstanceLock::DisplayKey("unix:1.0"));
    EXPECT_EQ(sameDisplay.TryAcquire(), InstanceLock::Result::HeldByOther);
    InstanceLock otherDisplay("alice", InstanceLock::DisplayKey(":2"));
    EXPECT_EQ(otherDisplay.TryAcquire(), InstanceLock::Result::Acquired);

    (void)!::write(toChild[1], "x", 1);
    int status = 0;
    // Waiting for the child's exit makes sure its lock is gone before the final retry.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    EXPECT_EQ(sameDisplay.TryAcquire(), InstanceLock::Result::Acquired)
        << "the lock ends with its process";
}

// Mode 01777 lets others write to the runtime folder even with the sticky bit set, so the lock
// moves to the private fallback folder.
TEST_F(InstanceLockTest, RuntimeFolderOthersCanWriteToIsNotTrusted)
{
    // Another user could create the lock file there first and so keep us from starting.
    ASSERT_EQ(::chmod(QFile::encodeName(Runtime()).constData(), 01777), 0);
    EXPECT_EQ(InstanceLock::LockFolder(), Fallback());
    InstanceLock lock("alice", "display-0");
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_EQ(lock.FilePath(), Fallback() + "/Pellavoalice-display-0");
}

// A symbolic link already sits at the lock file's path, pointing at a file that does not exist.
TEST_F(InstanceLockTest, LinkPlantedAsTheLockFileIsNotFollowed)
{
    const QString target = mDir.filePath("victim");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(Runtime() + "/Pellavoalice").constData()),
              0);
    InstanceLock lock("alice", "");
    // Acquiring must fail as Unavailable rather than follow the link, and the link's target must
    // not be created.
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Unavailable);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// With no runtime folder, the fallback folder is created under TMPDIR and must end up with mode
// 0700.
TEST_F(InstanceLockTest, WithoutRuntimeFolderAPrivateTempFolderIsCreated)
{
    unsetenv("XDG_RUNTIME_DIR");
    InstanceLock lock("alice", "");
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_EQ(lock.FilePath(), Fallback() + "/Pellavoalice");
    struct stat st
    {
    };
    // lstat is used so that, were the fallback path a link, the mode checked would be the link's
    // and not that of whatever it points to.
    ASSERT_EQ(::lstat(QFile::encodeName(Fallback()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstanceLockTest, RelativeRuntimeFolderIsNotTrusted)
{
    // A relative runtime path is ignored, just as an open one is.
    setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(InstanceLock::LockFolder(), Fallback());
}

// Either a link to a private folder is planted at the fallback path, or the fallback is a real
// folder with the given mode.
struct FallbackCase
{
    const char* name;
    bool link;
    mode_t mode;
};

void PrintTo(const FallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class InstanceLockFallbackTest : public InstanceLockTest,
                                 public ::testing::WithParamInterface<FallbackCase>
{
};

// A fallback folder that is a link, or that others can enter or write to, is refused outright:
// LockFolder is empty, acquiring is Unavailable, and the link's target stays empty.
TEST_P(InstanceLockFallbackTest, PlantedFallbackFolderIsRefused)
{
    unsetenv("XDG_RUNTIME_DIR");
    const QString elsewhere = mDir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
    if (GetParam().link) {
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                            QFile::encodeName(Fallback()).constData()),
                  0);
    } else {
        ASSERT_TRUE(QDir().mkpath(Fallback()));
        ASSERT_EQ(::chmod(QFile::encodeName(Fallback()).constData(), GetParam().mode), 0);
    }

    InstanceLock lock("alice", "");
    EXPECT_EQ(InstanceLock::LockFolder(), QString());
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Unavailable);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// These names become the test names, so they may only use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InstanceLockFallbackTest,
                         ::testing::Values(FallbackCase{"Link", true, 0},
                                           FallbackCase{"OpenToOthers", false, 0755},
                                           FallbackCase{"GroupWritable", false, 0770}),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             return info.param.name;
                         });

// The name to parse, with the language and country it should yield; an empty string means none.
struct LocaleCase
{
    const char* name;
    const char* language;
    const char* country;
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseLocaleNameTest : public ::testing::TestWithParam<LocaleCase>
{
};

// Parses one locale name and compares both parts as Latin-1 strings.
TEST_P(ParseLocaleNameTest, GivesLanguageAndCountry)
{
    const Pellavo::Platform::UserLocale locale =
        Pellavo::Platform::ParseLocaleName(QString::fromLatin1(GetParam().name));
    EXPECT_EQ(locale.language, QString::fromLatin1(GetParam().language));
    EXPECT_EQ(locale.country, QString::fromLatin1(GetParam().country));
}

// The language comes out lower-case and the country upper-case. The codeset after "." and the
// modifier after "@" are dropped. "C", "POSIX", empty names and names containing "/" give neither
// part.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseLocaleNameTest,
    ::testing::Values(LocaleCase{"zh_CN.UTF-8", "zh", "CN"}, LocaleCase{"en_US", "en", "US"},
                      LocaleCase{"de_DE@euro", "de", "DE"},
                      LocaleCase{"sr_RS.UTF-8@latin", "sr", "RS"}, LocaleCase{"EN_us", "en", "US"},
                      LocaleCase{"ast_ES", "ast", "ES"}, LocaleCase{"es_419", "es", "419"},
                      LocaleCase{"pt", "pt", ""}, LocaleCase{"C", "", ""},
                      LocaleCase{"C.UTF-8", "", ""}, LocaleCase{"POSIX", "", ""},
                      LocaleCase{"", "", ""}, LocaleCase{"../../etc", "", ""},
                      LocaleCase{"zh_CN/x", "", ""}));

// Each value is compared with uname, the password entry for the effective user, and Qt's current
// path. The two system folders only have to exist as folders.
TEST(MachineInfoTest, ReportsWhatTheSystemReports)
{
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(Pellavo::Platform::MachineInfo::KernelName(), QString::fromLocal8Bit(names.sysname));
    EXPECT_EQ(Pellavo::Platform::MachineInfo::KernelRelease(),
              QString::fromLocal8Bit(names.release));
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Pellavo::Platform::MachineInfo::UserName(), QString::fromLocal8Bit(entry->pw_name));
    EXPECT_EQ(Pellavo::Platform::MachineInfo::WorkingFolder(), QDir::currentPath());
    EXPECT_TRUE(QFileInfo(Pellavo::Platform::MachineInfo::SystemFolder()).isDir());
    EXPECT_TRUE(QFileInfo(Pellavo::Platform::MachineInfo::SystemLibraryFolder()).isDir());
}

} // namespace
