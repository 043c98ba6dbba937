// Parsing of hand-built shortcut bytes: the structures as other writers lay them out (Wine's
// quirks, 8-bit strings, LinkInfo variants, extra blocks) and damaged or hostile files.

#include "platform/lnk/ShellLink.h"
#include "tests/lnk/QStringPrinter.h"
#include "tests/support/SavedEnvironment.h"

#include "tests/lnk/LinkKinds.h"
#include "tests/lnk/LnkFixture.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Pellavo::Platform::LnkTest {
namespace {

// One hand-built file and every field ParseShellLink should report for it. A field left empty or
// false here means the parser must leave it empty or false.
struct ParseCase
{
    const char* label = "";
    QByteArray bytes;
    QString windowsPath;
    QString localPath;
    QString uri;
    QString arguments;
    QString workingDirectory;
    QString iconLocation;
    QString name;
    bool hasEnvironmentBlock = false;
    bool hasKnownFolderBlock = false;
};

// Each case runs with WINEPREFIX pointing at an empty temporary directory, so drive mapping
// depends only on what that empty prefix offers.
class ShellLinkParse : public testing::TestWithParam<ParseCase>
{
protected:
    void SetUp() override
    {
        // No drive but Z: maps anywhere.
        qputenv("WINEPREFIX", mPrefix.path().toUtf8());
    }

private:
    // Declared before mSaved, so the prefix directory outlives the mSaved member during
    // destruction.
    QTemporaryDir mPrefix;
    Pellavo::Testing::SavedEnvironment mSaved{"WINEPREFIX"};
};

const QString kForeign = QStringLiteral("Prüfung 报告.txt");

// Called once to instantiate the parameterised suite and again by the truncation test, which
// reuses every case that ends in a terminal block.
std::vector<ParseCase> ParseCases()
{
    std::vector<ParseCase> cases;
    {
        // Wine: drive item 0x23, unsigned long-name blocks, 0x1C LinkInfo with a lossy 8-bit
        // path, StringData counts that include the NUL.
        ParseCase c;
        c.label = "wine_layout";
        c.bytes = Header(kIdList | kLinkInfo | kUnicode | kWorkingDir | kArguments) +
                  IdList({ComputerItem(), DriveItem('Z', 0x23),
                          FileItem(0x31, "tmp", QStringLiteral("tmp"), LongName::WineUnsigned),
                          FileItem(0x32,
                                   "Pr\xfc"
                                   "fung ??.txt",
                                   kForeign, LongName::WineUnsigned)}) +
                  LinkInfoAnsi("Z:\\tmp\\Pr\xfc"
                               "fung ??.txt") +
                  UnicodeString(QStringLiteral("Z:\\tmp"), true) +
                  UnicodeString(QStringLiteral("-a \"b c\""), true) + Terminal();
        c.windowsPath = QStringLiteral("Z:\\tmp\\") + kForeign;
        // Under the empty prefix Z: maps to the root, so "Z:\tmp\…" becomes "/tmp/…".
        c.localPath = QStringLiteral("/tmp/") + kForeign;
        c.arguments = QStringLiteral("-a \"b c\"");
        c.workingDirectory = QStringLiteral("Z:\\tmp");
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "windows10_items_without_linkinfo";
        c.bytes = Header(kIdList | kUnicode) +
                  IdList({ComputerItem(), DriveItem('Z'),
                          FileItem(0x31, "DATA~1", QStringLiteral("Daten ä"), LongName::Version9),
                          FileItem(0x32, "REPORT~1.TXT", QStringLiteral("report 1.txt"),
                                   LongName::Version9)}) +
                  Terminal();
        c.windowsPath = QStringLiteral("Z:\\Daten ä\\report 1.txt");
        c.localPath = QStringLiteral("/Daten ä/report 1.txt");
        cases.push_back(c);
    }
    {
        // Short names only in the list: the 8-bit LinkInfo path (Windows-1252) is the better.
        ParseCase c;
        c.label = "short_names_give_way_to_linkinfo";
        c.bytes = Header(kIdList | kLinkInfo) +
                  IdList({ComputerItem(), DriveItem('Z'),
                          FileItem(0x32, "PRFUNG~1.TXT", {}, LongName::None)}) +
                  LinkInfoAnsi("Z:\\Pr\xfc"
                               "fung \x80.txt") +
                  Terminal();
        // The short names cannot spell the target, so the expected path is the LinkInfo bytes read
        // as Windows-1252.
        c.windowsPath = QStringLiteral("Z:\\Prüfung €.txt");
        c.localPath = QStringLiteral("/Prüfung €.txt");
        cases.push_back(c);
    }
    {
        ParseCase c;
        // The Unicode LinkInfo path wins over both the IDList long name "old.txt" and the 8-bit
        // path with its "?".
        c.label = "unicode_linkinfo_first";
        c.bytes =
            Header(kIdList | kLinkInfo | kUnicode) +
            IdList({ComputerItem(), DriveItem('Z'),
                    FileItem(0x32, "OLD.TXT", QStringLiteral("old.txt"), LongName::Version3)}) +
            LinkInfoUnicode("Z:\\x\\?.txt", QStringLiteral("Z:\\x\\报.txt")) + Terminal();
        c.windowsPath = QStringLiteral("Z:\\x\\报.txt");
        c.localPath = QStringLiteral("/x/报.txt");
        cases.push_back(c);
    }
    {
        ParseCase c;
        // With kUnicode clear, every StringData entry is 8-bit. The last one counts its NUL, and
        // "\xe4" must decode to "ä".
        c.label = "ansi_string_data";
        c.bytes =
            Header(kLinkInfo | kName | kRelativePath | kWorkingDir | kArguments | kIconLocation) +
            LinkInfoAnsi("Z:\\bin\\tool") + AnsiString("Desc") + AnsiString("..\\bin\\tool") +
            AnsiString("Z:\\bin") + AnsiString("-v \xe4") + AnsiString("Z:\\bin\\tool", true) +
            Terminal();
        c.windowsPath = QStringLiteral("Z:\\bin\\tool");
        c.localPath = QStringLiteral("/bin/tool");
        c.name = QStringLiteral("Desc");
        c.workingDirectory = QStringLiteral("Z:\\bin");
        c.arguments = QStringLiteral("-v ä");
        c.iconLocation = QStringLiteral("Z:\\bin\\tool");
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "linkinfo_base_and_suffix";
        // The base path and the suffix are joined with one backslash.
        c.bytes = Header(kLinkInfo) + LinkInfoAnsi("Z:\\base", "rest\\file.txt") + Terminal();
        c.windowsPath = QStringLiteral("Z:\\base\\rest\\file.txt");
        c.localPath = QStringLiteral("/base/rest/file.txt");
        cases.push_back(c);
    }
    {
        ParseCase c;
        // A UNC path has no drive to map, so localPath stays empty.
        c.label = "network_share_maps_nowhere";
        c.bytes =
            Header(kLinkInfo) + LinkInfoNetwork("\\\\server\\share", "dir\\x.txt") + Terminal();
        c.windowsPath = QStringLiteral("\\\\server\\share\\dir\\x.txt");
        cases.push_back(c);
    }
    {
        // Names beyond the code page: the Unicode forms of the share and of the suffix win
        // over the 8-bit ones, each where the link holds it.
        const struct
        {
            const char* label;
            QByteArray share;
            QString shareUnicode;
            QByteArray suffix;
            QString suffixUnicode;
            QString expected;
        } networkCases[] = {
            {"network_unicode_share_and_suffix", "\\\\??\\??", QStringLiteral("\\\\服务器\\共享"),
             "??\\?.txt", QStringLiteral("目录\\报告.txt"),
             QStringLiteral("\\\\服务器\\共享\\目录\\报告.txt")},
            {"network_unicode_share_ansi_suffix", "\\\\????\\share",
             QStringLiteral("\\\\خادم\\share"), "dir\\x.txt", QString(),
             QStringLiteral("\\\\خادم\\share\\dir\\x.txt")},
            {"network_ansi_share_unicode_suffix", "\\\\server\\share", QString(), "????\\x.txt",
             QStringLiteral("مجلد\\x.txt"), QStringLiteral("\\\\server\\share\\مجلد\\x.txt")},
            {"network_unicode_share_empty_suffix", "\\\\server\\??",
             QStringLiteral("\\\\server\\共享"), "", QStringLiteral(""),
             QStringLiteral("\\\\server\\共享")},
        };
        // Each row becomes one case that uses only LinkInfo and expects only the Windows path,
        // since a share maps to no local path.
        for (const auto& n : networkCases) {
            ParseCase c;
            c.label = n.label;
            c.bytes = Header(kLinkInfo | kUnicode) +
                      LinkInfoNetworkUnicode(n.share, n.shareUnicode, n.suffix, n.suffixUnicode) +
                      Terminal();
            c.windowsPath = n.expected;
            cases.push_back(c);
        }
    }
    {
        ParseCase c;
        // The empty prefix gives C: no mapping, so only the Windows path is resolved.
        c.label = "drive_without_prefix_maps_nowhere";
        c.bytes = Header(kIdList) +
                  IdList({ComputerItem(), DriveItem('C'),
                          FileItem(0x32, "A.TXT", QStringLiteral("a.txt"), LongName::Version3)}) +
                  Terminal();
        c.windowsPath = QStringLiteral("C:\\a.txt");
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "environment_block_only";
        // The only flags besides kUnicode are 0x200, with no IDList or LinkInfo, so the
        // environment block is the sole source of the path. Its Unicode field wins over the 8-bit
        // "a".
        c.bytes = Header(0x200 | kUnicode) +
                  EnvironmentBlock("Z:\\env\\a", QStringLiteral("Z:\\env\\ä")) + Terminal();
        c.windowsPath = QStringLiteral("Z:\\env\\ä");
        c.localPath = QStringLiteral("/env/ä");
        c.hasEnvironmentBlock = true;
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "unknown_blocks_skipped_known_folder_seen";
        // Unknown blocks of 0x60 and 0x10 bytes on either side of the known-folder block must be
        // stepped over by their sizes for the block between them to be seen.
        c.bytes = Header(kIdList) +
                  IdList({ComputerItem(), DriveItem('Z'),
                          FileItem(0x31, "USR", QStringLiteral("usr"), LongName::Version3)}) +
                  UnknownBlock(0x60) + KnownFolderBlock() + UnknownBlock(0x10) + Terminal();
        c.windowsPath = QStringLiteral("Z:\\usr");
        c.localPath = QStringLiteral("/usr");
        c.hasKnownFolderBlock = true;
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "force_no_linkinfo";
        // With kForceNoLinkInfo set, the LinkInfo present in the file is ignored and the path
        // comes from the IDList.
        c.bytes = Header(kIdList | kLinkInfo | kForceNoLinkInfo) +
                  IdList({ComputerItem(), DriveItem('Z'),
                          FileItem(0x31, "OPT", QStringLiteral("opt"), LongName::Version3)}) +
                  LinkInfoUnicode("Z:\\ignored", QStringLiteral("Z:\\ignored")) + Terminal();
        c.windowsPath = QStringLiteral("Z:\\opt");
        c.localPath = QStringLiteral("/opt");
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "uri_item";
        // A single 0x61 item carrying a UTF-16 string fills only uri. Both paths stay empty.
        c.bytes = Header(kIdList) +
                  IdList({Item(0x61, QByteArray(1, '\x80') + U16(0) +
                                         Utf16(QStringLiteral("https://example.org/ü")))}) +
                  Terminal();
        c.uri = QStringLiteral("https://example.org/ü");
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "unknown_root_resolves_nothing";
        QByteArray root = ComputerItem();
        // Overwrites one byte of the root item's class identifier, so the root is not recognised
        // and no path is resolved, although parsing still succeeds.
        root[5] = '\x01';
        c.bytes = Header(kIdList) +
                  IdList({root, FileItem(0x31, "X", QStringLiteral("x"), LongName::Version3)}) +
                  Terminal();
        cases.push_back(c);
    }
    {
        ParseCase c;
        c.label = "no_terminal_block";
        // The file ends straight after StringData with no terminal block, and it must still parse.
        c.bytes = Header(kLinkInfo | kUnicode | kArguments) + LinkInfoAnsi("Z:\\a") +
                  UnicodeString(QStringLiteral("x"));
        c.windowsPath = QStringLiteral("Z:\\a");
        c.localPath = QStringLiteral("/a");
        c.arguments = QStringLiteral("x");
        cases.push_back(c);
    }
    return cases;
}

TEST_P(ShellLinkParse, ReadsTargetAndStrings)
{
    const ParseCase& c = GetParam();
    const std::optional<ShellLink> link = ParseShellLink(c.bytes);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->windowsPath, c.windowsPath);
    EXPECT_EQ(link->localPath, c.localPath);
    EXPECT_EQ(link->uri, c.uri);
    EXPECT_EQ(link->arguments, c.arguments);
    EXPECT_EQ(link->workingDirectory, c.workingDirectory);
    EXPECT_EQ(link->iconLocation, c.iconLocation);
    EXPECT_EQ(link->name, c.name);
    EXPECT_EQ(link->hasEnvironmentBlock, c.hasEnvironmentBlock);
    EXPECT_EQ(link->hasKnownFolderBlock, c.hasKnownFolderBlock);
}

// Lets gtest print a failing parameter by its label instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.label;
}

// Test names come from the labels, so every label must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, ShellLinkParse, testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Every cut of a valid file before its extra data leaves a structure short: no result. A cut in
// the final terminal block only loses the terminator.
TEST(ShellLinkDamaged, TruncationsGiveNoResult)
{
    QTemporaryDir dir;
    std::vector<QByteArray> files;
    for (const LinkKind& kind : MakeLinkKinds(dir.path()))
        files.push_back(BuildShellLink(kind.link));
    // Only fixtures that end in the 4-byte terminal fit the size rule below, so no_terminal_block
    // is left out.
    for (const ParseCase& c : ParseCases())
        if (c.bytes.endsWith(Terminal()))
            files.push_back(c.bytes);
    for (const QByteArray& bytes : files) {
        const std::optional<ShellLink> full = ParseShellLink(bytes);
        ASSERT_TRUE(full.has_value());
        for (qsizetype size = 0; size < bytes.size(); ++size) {
            const std::optional<ShellLink> cut = ParseShellLink(bytes.left(size));
            // For a 200-byte file without extra blocks, every cut from 0 to 195 must fail, while
            // cuts from 196 to 199 fall inside the terminator and may parse. Files with an
            // environment or known-folder block may parse when cut before that block, and then
            // only the path must match.
            if (size < bytes.size() - 4 && !full->hasEnvironmentBlock &&
                !full->hasKnownFolderBlock) {
                EXPECT_FALSE(cut.has_value()) << "cut at " << size;
            } else if (cut && !cut->windowsPath.isEmpty()) {
                // A cut before an extra block may leave a valid file without that block.
                EXPECT_EQ(cut->windowsPath, full->windowsPath) << "cut at " << size;
            }
        }
    }
}

// One write of width bytes (2 or 4) of value at an offset computed from where the IDList, LinkInfo
// and StringData begin.
struct Mutation
{
    const char* label;
    /** Where to write, from the structure offsets of the file. */
    qsizetype (*offset)(qsizetype idList, qsizetype linkInfo, qsizetype strings);
    int width;
    quint32 value;
};

TEST(ShellLinkDamaged, SizesAndOffsetsPastTheEndGiveNoResult)
{
    QTemporaryDir dir;
    ShellLink program;
    for (const LinkKind& kind : MakeLinkKinds(dir.path()))
        if (QLatin1String(kind.label) == QLatin1String("program"))
            program = kind.link;
    const QByteArray valid = BuildShellLink(program);
    // The header is 0x4C bytes and the IDList follows it. The IDList's 2-byte size excludes
    // itself, so LinkInfo starts at idList + 2 + size, and LinkInfo's first 32-bit field is its
    // total size, after which StringData begins. This relies on the program link having both
    // structures.
    const qsizetype idList = 0x4C;
    const qsizetype linkInfo = idList + 2 + qFromLittleEndian<quint16>(valid.constData() + idList);
    const qsizetype strings = linkInfo + qFromLittleEndian<quint32>(valid.constData() + linkInfo);
    ASSERT_TRUE(ParseShellLink(valid).has_value());

    // Each entry breaks one size, offset or identifier. For example, 0x4D corrupts the header-size
    // field, 0x10 cuts the IDList short of its items, and an item size of 1 is below the item's
    // own size field.
    const Mutation mutations[] = {
        {"header_size", [](qsizetype, qsizetype, qsizetype) { return qsizetype(0); }, 4, 0x4D},
        {"clsid", [](qsizetype, qsizetype, qsizetype) { return qsizetype(4); }, 4, 0x21402},
        {"idlist_size", [](qsizetype i, qsizetype, qsizetype) { return i; }, 2, 0xFFFF},
        {"idlist_too_short", [](qsizetype i, qsizetype, qsizetype) { return i; }, 2, 0x10},
        {"item_size_huge", [](qsizetype i, qsizetype, qsizetype) { return i + 2; }, 2, 0xFFF0},
        {"item_size_one", [](qsizetype i, qsizetype, qsizetype) { return i + 2; }, 2, 1},
        {"linkinfo_size", [](qsizetype, qsizetype l, qsizetype) { return l; }, 4, 0xFFFFFFFF},
        {"linkinfo_size_small", [](qsizetype, qsizetype l, qsizetype) { return l; }, 4, 4},
        {"linkinfo_header", [](qsizetype, qsizetype l, qsizetype) { return l + 4; }, 4, 0xFFFFFFF0},
        {"volume_offset", [](qsizetype, qsizetype l, qsizetype) { return l + 12; }, 4, 0xFFFFFFF0},
        {"local_path_offset", [](qsizetype, qsizetype l, qsizetype) { return l + 16; }, 4,
         0x7FFFFFFF},
        {"suffix_offset", [](qsizetype, qsizetype l, qsizetype) { return l + 24; }, 4, 0x10000},
        {"unicode_path_offset", [](qsizetype, qsizetype l, qsizetype) { return l + 28; }, 4,
         0xFFFF},
        {"string_count", [](qsizetype, qsizetype, qsizetype s) { return s; }, 2, 0xFFFF},
    };
    // Each mutation starts from a fresh copy of the valid file, so damage never accumulates
    // between entries.
    for (const Mutation& mutation : mutations) {
        QByteArray bytes = valid;
        const qsizetype at = mutation.offset(idList, linkInfo, strings);
        if (mutation.width == 2)
            qToLittleEndian<quint16>(quint16(mutation.value), bytes.data() + at);
        else
            qToLittleEndian<quint32>(mutation.value, bytes.data() + at);
        EXPECT_FALSE(ParseShellLink(bytes).has_value()) << mutation.label;
    }
}

TEST(ShellLinkDamaged, HostileStructuresGiveNoResult)
{
    // The last two bytes are the path's NUL and the empty suffix's NUL; overwriting both leaves
    // the path without a terminator inside LinkInfo.
    QByteArray unterminatedPath = LinkInfoAnsi("Z:\\abc");
    unterminatedPath[unterminatedPath.size() - 2] = 'x';
    unterminatedPath[unterminatedPath.size() - 1] = 'x';
    // Dropping the terminator and declaring a size of 0x14 makes the list cover exactly the
    // 20-byte computer item, with nothing ending it.
    QByteArray unterminatedList = IdList({ComputerItem()});
    unterminatedList.chop(2);
    qToLittleEndian<quint16>(0x14, unterminatedList.data());

    const struct
    {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"header_only_prefix", Header(0).left(0x4B)},
        {"list_without_terminator", Header(kIdList) + unterminatedList + Terminal()},
        {"unterminated_linkinfo_path", Header(kLinkInfo) + unterminatedPath + Terminal()},
        {"extra_block_past_end", Header(0) + U32(0x7FFFFFF0) + U32(0xA0000003) + Terminal()},
        {"extra_block_too_small", Header(0) + U32(7) + U32(0xA0000003) + Terminal()},
        {"huge_ansi_count", Header(kName) + U16(0xFFFF) + "abc"},
    };
    // The cases cover no bytes, a header one byte short of 0x4C, a block claiming far more than
    // the file, a block size of 7 below its own 8-byte header, and an 8-bit count of 65535 with
    // three bytes present.
    for (const auto& c : cases)
        EXPECT_FALSE(ParseShellLink(c.bytes).has_value()) << c.label;
}

TEST(ShellLinkDamaged, ShortEnvironmentBlockIsSkipped)
{
    // The block carries the environment signature but declares only 0x10 bytes, far below
    // EnvironmentBlock's 0x314. It is skipped instead of failing the file, so the path still comes
    // from LinkInfo.
    const QByteArray bytes = Header(kLinkInfo) + LinkInfoAnsi("Z:\\a") + U32(0x10) +
                             U32(0xA0000001) + QByteArray(8, 'x') + Terminal();
    const std::optional<ShellLink> link = ParseShellLink(bytes);
    ASSERT_TRUE(link.has_value());
    EXPECT_FALSE(link->hasEnvironmentBlock);
    EXPECT_EQ(link->windowsPath, QStringLiteral("Z:\\a"));
}

// An absent file, a directory, a FIFO and an oversized file all give no result.
TEST(ShellLinkDamaged, UnreadableOrHugeFilesGiveNoResult)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ReadShellLinkFile(dir.filePath(QStringLiteral("absent.lnk"))).has_value());
    EXPECT_FALSE(ReadShellLinkFile(dir.path()).has_value());
    const QString fifo = dir.filePath(QStringLiteral("fifo.lnk"));
    // A FIFO with no writer would block a plain read, which is what the check on the next line
    // guards against.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ReadShellLinkFile(fifo).has_value()); // returns instead of waiting for a writer
    QFile huge(dir.filePath(QStringLiteral("huge.lnk")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(Header(kLinkInfo) + LinkInfoAnsi("Z:\\a") + Terminal());
    // The leading bytes form a valid link, so the padding of 5 MiB of zeros makes size the only
    // reason for rejection.
    huge.write(QByteArray(5 * 1024 * 1024, '\0'));
    huge.close();
    EXPECT_FALSE(ReadShellLinkFile(huge.fileName()).has_value());
}

} // namespace
} // namespace Pellavo::Platform::LnkTest
