/*
 * Tests IniFile, which applies each read or write to a settings file, and IniDocument, which is
 * loaded once, edited in memory and saved. Each test builds its file in a fresh temporary folder,
 * drives it through these classes, then checks the exact bytes on disk, the defaults returned and
 * how many IniDocument::Load() log lines name the path. A parameterized suite feeds damaged
 * contents. The failure cases are a size cap, a read-only folder, a file size limit, an unreadable
 * file, and a folder or pipe at the name. Each checks that a refused write returns false and
 * leaves the old file as it was.
 */
#include "toolkit/ini/IniFile.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Corvex::Common::IniDocument;
using Corvex::Common::IniFile;

namespace {

// Each test gets its own temporary folder, removed with the fixture, and a log capture that
// collects the lines logged while the test runs.
class IniFileTest : public ::testing::Test
{
protected:
    // Every path below lives in this folder, so the test stops at once if it could not be made.
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QString PathOf(const char* name) const { return mDir.filePath(QString::fromUtf8(name)); }

    // An ASSERT inside this void helper only returns from the helper. The test is marked failed
    // but goes on.
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Asks the capture for lines that carry the IniDocument::Load() prefix together with this
    // path. Tests use it to check that a bad file is reported once and a good or missing one not
    // at all.
    int LogLinesNaming(const QString& path) const
    {
        return mLog.CountLines("IniDocument::Load() # ", path.toStdString());
    }

    QTemporaryDir mDir;
    Pellavo::Testing::LogCapture mLog;
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsCreatedOnFirstWrite)
{
    IniFile ini(PathOf("Settings.ini"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Edge"), QStringLiteral("Left"), 5), 5);
    // Erasing a section that does not exist counts as success, and it does not create the file.
    EXPECT_TRUE(ini.EraseSection(QStringLiteral("Edge")));
    EXPECT_FALSE(QFile::exists(ini.FileName()));
    EXPECT_TRUE(ini.WriteInteger(QStringLiteral("Edge"), QStringLiteral("Left"), 300));
    EXPECT_TRUE(ini.WriteBool(QStringLiteral("Edge"), QStringLiteral("AutoStart"), true));
    // The first write creates the file. Lines end in LF, keys stay in the order written, and true
    // is stored as 1.
    EXPECT_EQ(ReadBytes(ini.FileName()), QByteArray("[Edge]\nLeft=300\nAutoStart=1\n"));
    // Lookups ignore the case of both section and key, so "edge"/"LEFT" finds the 300 written
    // under "Edge"/"Left".
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("edge"), QStringLiteral("LEFT"), 5), 300);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Edge"), QStringLiteral("AutoStart"), false));
    EXPECT_EQ(LogLinesNaming(ini.FileName()), 0);
}

TEST_F(IniFileTest, ReadsAFileWrittenOnWindows)
{
    const QString path = PathOf("config.txt");
    // Three bytes come before the first bracket, and every line ends in CRLF. The reader must skip
    // both, or "[Link]" would not parse as a section and values would keep a trailing CR.
    WriteBytes(path, "\xEF\xBB\xBF[Link]\r\nCount=2\r\n0=zzz1F3A.lnk\r\n1=Editor.lnk\r\n"
                     "[LinkIsShowingToolTip]\r\n0=1\r\n1=0\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Link"), QStringLiteral("Count"), 0), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Link"), QStringLiteral("1"), {}),
              QStringLiteral("Editor.lnk"));
    // The stored "0" reads as false even though the default passed is true.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("LinkIsShowingToolTip"), QStringLiteral("1"), true));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Link", "LinkIsShowingToolTip"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Link")), (QStringList{"Count", "0", "1"}));
}

TEST_F(IniFileTest, BatchGivesTheSameBytesAsSingleOperations)
{
    // The blank line between the two sections does not appear in the expected output, because both
    // kinds of rewrite drop it.
    const QByteArray start = "[Link]\r\nCount=3\r\n0=a.lnk\r\n1=b.lnk\r\n2=c.lnk\r\n\r\n"
                             "[LinkIsShowingToolTip]\r\n0=1\r\n1=1\r\n2=0\r\n";
    const QString single = PathOf("single.txt");
    const QString batch = PathOf("batch.txt");
    WriteBytes(single, start);
    WriteBytes(batch, start);
    const QStringList names{"b.lnk", "Tool copy0.lnk"};

    IniFile ini(single);
    ASSERT_TRUE(ini.EraseSection(QStringLiteral("Link")));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Link"), QStringLiteral("Count"), names.size()));
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Link"), QString::number(i), names[i]));
    ASSERT_TRUE(ini.EraseSection(QStringLiteral("LinkIsShowingToolTip")));
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(ini.WriteBool(QStringLiteral("LinkIsShowingToolTip"), QString::number(i), i));

    // The batch path makes one Load, several in-memory edits and one Save, against one file
    // rewrite per call above.
    IniDocument document = IniDocument::Load(batch);
    document.EraseSection(QStringLiteral("Link"));
    document.WriteInteger(QStringLiteral("Link"), QStringLiteral("Count"), names.size());
    for (int i = 0; i < names.size(); ++i)
        document.WriteString(QStringLiteral("Link"), QString::number(i), names[i]);
    document.EraseSection(QStringLiteral("LinkIsShowingToolTip"));
    for (int i = 0; i < names.size(); ++i)
        document.WriteBool(QStringLiteral("LinkIsShowingToolTip"), QString::number(i), i);
    ASSERT_TRUE(document.Save(batch));

    EXPECT_EQ(ReadBytes(batch), ReadBytes(single));
    // Each erased section is written again after what is left, so Link comes back first and
    // LinkIsShowingToolTip follows it.
    EXPECT_EQ(ReadBytes(batch), QByteArray("[Link]\nCount=2\n0=b.lnk\n1=Tool copy0.lnk\n"
                                           "[LinkIsShowingToolTip]\n0=0\n1=1\n"));
}

// One damaged file: name becomes the test-name suffix, and bytes are written as the whole file.
struct DamagedCase
{
    const char* name;
    QByteArray bytes;
    const char* k; // the value of S/k that can still be read, or nullptr
};

class IniDamagedTest : public IniFileTest, public ::testing::WithParamInterface<DamagedCase>
{
};

// No damaged file has a Group section, so Count always falls back to 3. The S/k lookup gives
// either the part that parsed or "def".
TEST_P(IniDamagedTest, GivesDefaultsOrWhatParsesAndOneLogLine)
{
    const DamagedCase& c = GetParam();
    const QString path = PathOf("groups.txt");
    WriteBytes(path, c.bytes);
    const IniDocument document = IniDocument::Load(path);
    EXPECT_EQ(document.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")),
              c.k ? QString::fromUtf8(c.k) : QStringLiteral("def"));
    EXPECT_EQ(document.ReadInteger(QStringLiteral("Group"), QStringLiteral("Count"), 3), 3);
    EXPECT_EQ(LogLinesNaming(path), 1);
}

// Produces the same 4096 bytes on every run, so failures can be reproduced.
QByteArray Binary()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + 13) % 256);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniDamagedTest,
    ::testing::Values(DamagedCase{"Binary", Binary(), nullptr},
                      DamagedCase{"BinaryAfterGoodLines", QByteArray("[S]\nk=v\n") + Binary(), "v"},
                      DamagedCase{"InvalidUtf8", "[S]\nk=\xC3\x28\n", "\xC3\x83("}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, FileOverTheSizeCapGivesDefaultsAndIsNeverOverwritten)
{
    const QString path = PathOf("settings.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray chunk(1024 * 1024, 'x');
        file.write("[S]\nk=");
        // Writes 1 MiB chunks until the count passes kMaxFileSize. After the 6-byte header, the
        // file ends up more than 6 bytes over the cap.
        for (qint64 written = 0; written <= IniDocument::kMaxFileSize; written += chunk.size())
            file.write(chunk);
    }
    // The size is recorded so the test can show that the refused writes below did not touch the
    // file.
    const qint64 size = QFileInfo(path).size();
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(LogLinesNaming(path), 1);
    // Writes are refused because the file could not be loaded; saving would replace its contents
    // with a near-empty document.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini.EraseSection(QStringLiteral("S")));
    EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST_F(IniFileTest, WriteIntoMissingFolderFailsAndCreatesNothing)
{
    IniFile ini(PathOf("missing/settings.txt"));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    // A write does not create missing parent folders.
    EXPECT_FALSE(QDir(PathOf("missing")).exists());
}

TEST_F(IniFileTest, RefusedReplaceLeavesTheOldFileIntact)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QString folder = PathOf("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/config.txt");
    WriteBytes(path, "[Link]\nCount=1\n0=a.lnk\n");
    // Without write permission on the folder, no entry can be created or renamed in it, while the
    // file itself can still be read.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    IniFile ini(path);
    EXPECT_FALSE(ini.WriteInteger(QStringLiteral("Link"), QStringLiteral("Count"), 0));
    EXPECT_FALSE(ini.EraseSection(QStringLiteral("Link")));
    // Permissions are restored so the file can be read back and the temporary folder can be
    // removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(path), QByteArray("[Link]\nCount=1\n0=a.lnk\n"));
}

TEST_F(IniFileTest, FullDiskLeavesTheOldFileIntact)
{
    const QString path = PathOf("config.txt");
    WriteBytes(path, "[Link]\nCount=1\n0=a.lnk\n");
    // A file size limit makes every write past it fail, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it turns that
    // into a write error.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // A 4096-byte limit is far below the 64 KiB value written next, so the save cannot complete.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    IniFile ini(path);
    const bool written = ini.WriteString(QStringLiteral("Link"), QStringLiteral("0"),
                                         QString(64 * 1024, QLatin1Char('x')));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), QByteArray("[Link]\nCount=1\n0=a.lnk\n"));
    // No partial or temporary file, hidden ones included, is left beside config.txt.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"config.txt"}));
}

TEST_F(IniFileTest, UnreadableFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const QString path = PathOf("Settings.ini");
    WriteBytes(path, "[Edge]\nLeft=10\n");
    // With write-only permission the file cannot be read, so the read gives the default.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Edge"), QStringLiteral("Left"), 1), 1);
    // The existing contents cannot be loaded, so the write is refused; saving would have dropped
    // Left=10.
    EXPECT_FALSE(ini.WriteInteger(QStringLiteral("Edge"), QStringLiteral("Top"), 2));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadBytes(path), QByteArray("[Edge]\nLeft=10\n"));
}

TEST_F(IniFileTest, FolderOrPipeInPlaceOfTheFileIsNeitherReadNorReplaced)
{
    const QString folder = PathOf("groups.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = PathOf("config.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {folder, pipe}) {
        IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Group"), QStringLiteral("Count"), 4), 4);
        EXPECT_EQ(LogLinesNaming(path), 1);
        // Both the folder and the pipe are reported once and refused for writing. Afterwards the
        // folder is still a folder and the pipe has not become a regular file.
        EXPECT_FALSE(ini.WriteInteger(QStringLiteral("Group"), QStringLiteral("Count"), 1));
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

TEST_F(IniFileTest, SaveReplacesTheFileLeavingNoSiblings)
{
    const QString path = PathOf("groups.txt");
    WriteBytes(path, "[Group]\nCount=0\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("Group"), QStringLiteral("Count"), 1));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Group"), QStringLiteral("0"),
                                QStringLiteral("20110225143005123")));
    // After two saves, only the target file is in the folder.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"groups.txt"}));
    EXPECT_EQ(ReadBytes(path), QByteArray("[Group]\nCount=1\n0=20110225143005123\n"));
}

} // namespace
