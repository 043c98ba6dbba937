// Where writes may go (WriteRoot), the non-blocking opens (RegularFile), and what the INI save
// does with links and with the leftovers of an interrupted save. Real links, pipes and folders.

#include "toolkit/common/WriteRoot.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/ini/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Corvex::Common::IniDocument;
using Corvex::Common::RegularFile;
using Corvex::Common::WriteRoot;
using Pellavo::Testing::FifoWatchdog;
using Pellavo::Testing::MakeFifo;
using Pellavo::Testing::ReadAll;
using Pellavo::Testing::Snapshot;
using Pellavo::Testing::WriteAll;
using Verdict = WriteRoot::Verdict;

/** A temporary folder with "home/Pellavo" as the root (reached through "docs", a link to
    "home", as a linked Documents folder is) and "outside" beside it. */
class WriteRootTest : public ::testing::Test
{
protected:
    // Builds home with the root's Data folder, docs as a link to home, and outside with a
    // subfolder and file.txt holding "outside".
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(Real("home/Pellavo/Data")));
        ASSERT_TRUE(QDir().mkpath(Real("outside/sub")));
        ASSERT_TRUE(QFile::link(Real("home"), Real("docs")));
        WriteAll(Real("outside/file.txt"), "outside");
    }

    // The path under the temporary folder, spelled without going through any link.
    QString Real(const QString& relative) const { return mDir.filePath(relative); }
    /** A path inside the root, spelled through the linked Documents folder. */
    QString In(const QString& relative) const { return Real("docs/Pellavo/" + relative); }
    // The root is named through the docs link, yet paths reached through that link still count as
    // inside it.
    WriteRoot Root() const { return WriteRoot(Real("docs/Pellavo")); }

    /** Log lines at ERR that name path. */
    int ErrLinesNaming(const QString& path) const
    {
        // Tests take the difference of two counts, because earlier lines in the capture may
        // already name the path.
        return mLog.CountLines(", ERR, ", path.toStdString());
    }

    QTemporaryDir mDir;
    Pellavo::Testing::LogCapture mLog;
};

TEST_F(WriteRootTest, AdmitsOnlyRegularFilesWhoseFolderResolvesInsideTheRoot)
{
    WriteAll(In("Data/groups.txt"), "[Group]\n");
    // out.txt links to a file outside and in.txt to a file inside. Both get NotRegular, because a
    // link at the final name is refused wherever it points.
    ASSERT_TRUE(QFile::link(Real("outside/file.txt"), In("Data/out.txt")));
    ASSERT_TRUE(QFile::link(In("Data/groups.txt"), In("Data/in.txt")));
    ASSERT_TRUE(QFile::link(Real("outside"), In("Data/linked")));
    // alias links to Data, inside the root, so a link in the folder part is accepted when it
    // resolves inside.
    ASSERT_TRUE(QFile::link(In("Data"), In("alias")));
    // A dangling link used as a folder cannot be resolved inside the root, so the confined check
    // gives Outside.
    ASSERT_TRUE(QFile::link(Real("nowhere"), In("Data/dangling")));
    MakeFifo(In("Data/pipe.txt"));
    ASSERT_TRUE(QDir().mkdir(In("Data/folder")));

    const struct
    {
        const char* path; // below the root, as stored data would name it
        Verdict confined;
        Verdict unconfined;
    } cases[] = {
        {"Data/groups.txt", Verdict::Admitted, Verdict::Admitted},
        {"Data/new.txt", Verdict::Admitted, Verdict::Admitted},
        {"Data/new/deeper/config.txt", Verdict::Admitted, Verdict::Admitted},
        {"alias/groups.txt", Verdict::Admitted, Verdict::Admitted},
        {"Data/out.txt", Verdict::NotRegular, Verdict::NotRegular},
        {"Data/in.txt", Verdict::NotRegular, Verdict::NotRegular},
        {"Data/pipe.txt", Verdict::NotRegular, Verdict::NotRegular},
        {"Data/folder", Verdict::NotRegular, Verdict::NotRegular},
        {"Data/linked/config.txt", Verdict::Outside, Verdict::Admitted},
        {"Data/linked/sub/config.txt", Verdict::Outside, Verdict::Admitted},
        {"Data/dangling/config.txt", Verdict::Outside, Verdict::Admitted},
        {"Data/../../outside/new.txt", Verdict::Outside, Verdict::Admitted},
    };
    // A default-constructed WriteRoot confines nothing: every Outside case becomes Admitted, but
    // the file-type check still applies. Per the last case, ".." that climbs out of the root gives
    // Outside.
    for (const auto& c : cases) {
        const QString path = In(QString::fromUtf8(c.path));
        EXPECT_EQ(Root().Check(path), c.confined) << c.path;
        EXPECT_EQ(WriteRoot().Check(path), c.unconfined) << c.path;
    }
    // Folders that do not exist yet are admitted inside the root. A folder through a link leading
    // out, a dangling link, or a pipe is not.
    EXPECT_TRUE(Root().AdmitsFolder(In("Data/new/deeper")));
    EXPECT_FALSE(Root().AdmitsFolder(In("Data/linked/new")));
    EXPECT_FALSE(Root().AdmitsFolder(In("Data/dangling")));
    EXPECT_FALSE(Root().AdmitsFolder(In("Data/pipe.txt")));
}

TEST_F(WriteRootTest, SaveNeverWritesThroughALinkOrOutOfTheRoot)
{
    // groups.txt is a link to a file outside, and g0 is a link to the outside folder.
    ASSERT_TRUE(QFile::link(Real("outside/file.txt"), In("Data/groups.txt")));
    ASSERT_TRUE(QFile::link(Real("outside"), In("Data/g0")));
    const auto before = Snapshot(Real("outside"));
    // The load reads through the link, so the document starts with the line "outside", which comes
    // before any section.
    IniDocument document = IniDocument::Load(In("Data/groups.txt"));
    ASSERT_TRUE(document.WriteInteger("Group", "Count", 0));

    const struct
    {
        const char* path;
        WriteRoot root;
    } cases[] = {
        {"Data/groups.txt", Root()},
        {"Data/groups.txt", WriteRoot()},
        {"Data/g0/config.txt", Root()},
    };
    for (const auto& c : cases) {
        const QString path = In(QString::fromUtf8(c.path));
        const int logged = ErrLinesNaming(path);
        // Each case fails and logs exactly one ERR line naming its path, with or without
        // confinement.
        EXPECT_FALSE(document.Save(path, c.root)) << c.path;
        EXPECT_EQ(ErrLinesNaming(path) - logged, 1) << c.path;
    }
    EXPECT_EQ(Snapshot(Real("outside")), before);
    // The failed saves did not replace the link with a regular file.
    EXPECT_TRUE(QFileInfo(In("Data/groups.txt")).isSymLink());
    // Through the linked Documents folder the same file is written.
    EXPECT_TRUE(document.Save(In("Data/list.txt"), Root()));
    // The line read through the link comes back first, followed by the section added in memory.
    EXPECT_EQ(ReadAll(Real("home/Pellavo/Data/list.txt")),
              QByteArray("outside\n[Group]\nCount=0\n"));
}

TEST_F(WriteRootTest, RemoveStaleSavesTakesOnlyOurOwnPatternOfRegularFiles)
{
    const QString list = In("Data/groups.txt");
    WriteAll(list, "[Group]\nCount=0\n");
    // Only names made of the list's name, a dot and six letters or digits are removed. Five or
    // seven characters, a hyphen, a missing dot or another base name do not match.
    const QStringList stale{"groups.txt.AbCdEf", "groups.txt.a1B2c3"};
    const QStringList kept{"groups.txt.AbCdE",  "groups.txt.AbCdEfG", "groups.txt.AbC-Ef",
                           "groups.txtXAbCdEf", "config.txt.AbCdEf",  "groups.txt.lnkAbC",
                           "groups.txt.pipeAb", "groups.txt.dirAbc"};
    // Regular files are made for the stale names and the first five kept names. The last three
    // kept names match the pattern but are made below as a link, a pipe and a folder, so they must
    // survive by type.
    for (const QString& name : stale + kept.mid(0, 5))
        WriteAll(In("Data/" + name), "partial");
    ASSERT_TRUE(QFile::link(Real("outside/file.txt"), In("Data/groups.txt.lnkAbC")));
    MakeFifo(In("Data/groups.txt.pipeAb"));
    ASSERT_TRUE(QDir().mkdir(In("Data/groups.txt.dirAbc")));
    const auto outside = Snapshot(Real("outside"));

    // Only the two matching regular files are counted and removed.
    EXPECT_EQ(IniDocument::RemoveStaleSaves(list, Root()), 2);
    for (const QString& name : stale)
        EXPECT_FALSE(QFileInfo::exists(In("Data/" + name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo(In("Data/" + name)).exists() ||
                    QFileInfo(In("Data/" + name)).isSymLink())
            << name.toStdString();
    EXPECT_EQ(ReadAll(list), QByteArray("[Group]\nCount=0\n"));
    EXPECT_EQ(Snapshot(Real("outside")), outside);

    // Beside a list in a folder that leads out of the root, nothing is removed.
    WriteAll(Real("outside/config.txt.AbCdEf"), "theirs");
    ASSERT_TRUE(QFile::link(Real("outside"), In("Data/g0")));
    // Beside a list whose folder leads out of the root, nothing is removed and 0 is returned.
    EXPECT_EQ(IniDocument::RemoveStaleSaves(In("Data/g0/config.txt"), Root()), 0);
    EXPECT_EQ(ReadAll(Real("outside/config.txt.AbCdEf")), QByteArray("theirs"));
}

TEST_F(WriteRootTest, OpensOfAPipeOrDeviceReturnAtOnce)
{
    const QString pipe = Real("outside/pipe");
    MakeFifo(pipe);
    WriteAll(Real("outside/plain.txt"), "plain");
    const struct
    {
        const char* name;
        std::function<RegularFile::Status()> open;
    } cases[] = {
        {"read",
         [&] {
             QByteArray bytes;
             return RegularFile::Read(pipe, 16, bytes);
         }},
        {"append",
         [&] {
             // The status starts as Opened, so the check below shows that the call overwrote it.
             RegularFile::Status status = RegularFile::Status::Opened;
             const int fd = RegularFile::OpenForAppending(pipe, WriteRoot(), status);
             EXPECT_EQ(fd, -1);
             return status;
         }},
        {"read a device",
         [&] {
             QByteArray bytes;
             // A device is refused by its type just as the pipe is.
             return RegularFile::Read(QStringLiteral("/dev/zero"), 16, bytes);
         }},
    };
    for (const auto& c : cases) {
        // A new watchdog for each case, so a block is reported against the open that caused it.
        FifoWatchdog watchdog(pipe);
        EXPECT_EQ(c.open(), RegularFile::Status::NotRegular) << c.name;
        EXPECT_TRUE(watchdog.Finish()) << c.name << ": blocked on the pipe";
    }
    QByteArray bytes;
    // The limit of 16 is above the 5-byte file, so all five bytes are read.
    EXPECT_EQ(RegularFile::Read(Real("outside/plain.txt"), 16, bytes), RegularFile::Status::Opened);
    EXPECT_EQ(bytes, QByteArray("plain"));
    // WriteNew fails on a name that already exists, and the file keeps its contents.
    EXPECT_EQ(RegularFile::WriteNew(Real("outside/plain.txt"), "new", WriteRoot()),
              RegularFile::Status::Failed);
    EXPECT_EQ(ReadAll(Real("outside/plain.txt")), QByteArray("plain"));
}

// A read is sized by the file, stops at the limit, and reads on past the size the file system
// reports (a file that grew since, or one the kernel makes up as it is read).
TEST_F(WriteRootTest, ReadsTheWholeFileUpToTheLimit)
{
    const QByteArray large(100000, 'x');
    WriteAll(Real("outside/empty.txt"), "");
    WriteAll(Real("outside/large.txt"), large);
    const struct
    {
        QString path;
        qint64 limit;
        QByteArray expected;
    } cases[] = {
        {Real("outside/empty.txt"), 16, QByteArray()},
        {Real("outside/large.txt"), 0, QByteArray()},
        {Real("outside/large.txt"), 99999, large.left(99999)},
        {Real("outside/large.txt"), 100000, large},
        {Real("outside/large.txt"), 100001, large},
        {Real("outside/large.txt"), 16 * 1024 * 1024, large},
    };
    for (const auto& c : cases) {
        // The buffer starts non-empty to show that Read replaces its contents rather than
        // appending.
        QByteArray bytes("left over");
        EXPECT_EQ(RegularFile::Read(c.path, c.limit, bytes), RegularFile::Status::Opened)
            << c.path.toStdString() << " " << c.limit;
        EXPECT_EQ(bytes, c.expected) << c.path.toStdString() << " " << c.limit;
    }

    // Reported as empty, yet it has lines to read.
    QByteArray status;
    // /proc/self/status reports a size of zero, yet Read goes on to the end and returns its lines.
    ASSERT_EQ(RegularFile::Read(QStringLiteral("/proc/self/status"), 1 << 20, status),
              RegularFile::Status::Opened);
    EXPECT_TRUE(status.startsWith("Name:")) << status.left(40).constData();
    EXPECT_TRUE(status.contains("\nPid:"));

    QByteArray missing("left over");
    EXPECT_EQ(RegularFile::Read(Real("outside/none.txt"), 16, missing),
              RegularFile::Status::Missing);
    // A missing file gives Missing and also clears the buffer.
    EXPECT_TRUE(missing.isEmpty());
}

} // namespace
