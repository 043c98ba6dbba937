// What we write reads back as what we wrote, from each structure on its own: the IDList, the
// LinkInfo and the relative path each lead every reader to the same target.

#include "platform/lnk/IdList.h"
#include "platform/lnk/ShellLink.h"
#include "platform/lnk/ShortcutFiles.h"
#include "tests/lnk/QStringPrinter.h"

#include "tests/lnk/LinkKinds.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace Pellavo::Platform::LnkTest {
namespace {

constexpr qsizetype kHeaderSize = 0x4C;

/** The file without the structure of the flag (1: IDList, 2: LinkInfo). */
QByteArray WithoutStructure(const QByteArray& bytes, quint32 flag)
{
    // The flags word sits at byte 20 of the header, little-endian; bit 1 marks an IDList and bit 2
    // a LinkInfo, which is why the flag argument doubles as the bit to clear.
    const quint32 flags = qFromLittleEndian<quint32>(bytes.constData() + 20);
    // Both structures come right after the fixed header, the IDList first, so the cut always
    // starts from the header's end.
    qsizetype at = kHeaderSize;
    qsizetype size = 0;
    // An IDList's 16-bit size excludes its own prefix, hence the extra 2. For example, a prefix of
    // 0x0030 gives 48 + 2 = 50 bytes to cut. Without an IDList the size stays 0.
    if (flags & 1)
        size = 2 + qFromLittleEndian<quint16>(bytes.constData() + at);
    // To reach the LinkInfo, step over the IDList, or over nothing when it is absent. For example,
    // 76 + 50 = 126. There, read the LinkInfo's 32-bit size, which already counts its own size
    // field.
    if (flag == 2) {
        at += size;
        size = qFromLittleEndian<quint32>(bytes.constData() + at);
    }
    // Splices out the range from at to at + size. When flag is 1 and the file has no IDList, size
    // is 0 and the bytes stay whole.
    QByteArray out = bytes.left(at) + bytes.mid(at + size);
    // Only the removed structure's bit is cleared in the copy, so a reader no longer looks for it;
    // every other flag is kept.
    qToLittleEndian<quint32>(flags & ~flag, out.data() + 20);
    return out;
}

class ShellLinkRoundTrip : public testing::Test
{
protected:
    // Each test gets a fresh folder; the shortcuts, and the bare copy below, are written into it.
    QTemporaryDir mDir;
};

TEST_F(ShellLinkRoundTrip, EveryKindReadsBackFromEveryStructure)
{
    // Kinds are built from the folder's path, so their targets and the relative paths written for
    // them both live under it.
    for (const LinkKind& kind : MakeLinkKinds(mDir.path())) {
        SCOPED_TRACE(kind.label);
        // One file per kind, named after its label, so each kind's shortcut stays on disk for the
        // checks that re-read the bytes below.
        const QString file = mDir.filePath(QString::fromLatin1(kind.label) + ".lnk");
        ASSERT_TRUE(WriteShellLinkFile(file, kind.link));
        const std::optional<ShellLink> read = ReadShellLinkFile(file);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->localPath, kind.link.localPath);
        // The expected Windows form comes from the kind itself, not from the link that was
        // written, since a link may be given only a local path.
        EXPECT_EQ(read->windowsPath, kind.windowsPath);
        EXPECT_EQ(read->uri, kind.link.uri);
        EXPECT_EQ(read->arguments, kind.link.arguments);
        EXPECT_EQ(read->workingDirectory, kind.link.workingDirectory);
        EXPECT_EQ(read->iconLocation, kind.link.iconLocation);
        EXPECT_EQ(read->iconIndex, kind.link.iconIndex);
        EXPECT_EQ(read->name, kind.link.name);
        // No kind sets a show command here, yet every file reads back 1, the value writing puts
        // in.
        EXPECT_EQ(read->showCommand, 1);
        EXPECT_EQ(read->hasIdList, kind.hasIdList);
        EXPECT_TRUE(read->isUnicode);
        // A link without an IDList must still locate its target through LinkInfo; the steps below
        // strip an IDList, so such kinds stop here.
        if (!kind.hasIdList) {
            EXPECT_TRUE(read->hasLinkInfo);
            continue;
        }

        // The target is decoded from the IDList bytes alone, independently of what the whole-file
        // reader reports.
        const IdListTarget fromList = ParseIdListTarget(read->idList);
        EXPECT_EQ(fromList.windowsPath, kind.windowsPath);
        EXPECT_EQ(fromList.uri, kind.link.uri);
        // A URI target is written as an IDList only, with no LinkInfo, so there is nothing further
        // to strip.
        if (!kind.link.uri.isEmpty()) {
            EXPECT_FALSE(read->hasLinkInfo);
            continue;
        }
        EXPECT_TRUE(read->hasLinkInfo);
        EXPECT_TRUE(fromList.hasLongNames);

        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // The raw bytes are re-read because WithoutStructure works on the file as stored, not on
        // the parsed result.
        const QByteArray bytes = stored.readAll();
        // With the IDList cut, only the LinkInfo is left to give the Windows path. This parses
        // bytes in memory, with no shortcut file or folder behind them.
        const std::optional<ShellLink> linkInfoOnly = ParseShellLink(WithoutStructure(bytes, 1));
        ASSERT_TRUE(linkInfoOnly.has_value());
        EXPECT_EQ(linkInfoOnly->windowsPath, kind.windowsPath);
        // This confirms the cleared flag is honoured, so the result truly came from LinkInfo.
        EXPECT_FALSE(linkInfoOnly->hasIdList);

        // Only the relative path left: it leads from the shortcut's folder to the target.
        QFile bare(mDir.filePath(QStringLiteral("bare.lnk")));
        ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
        // Both structures are cut. The copy lies in the same folder as the original, so the
        // relative path stored for the kind still resolves.
        bare.write(WithoutStructure(WithoutStructure(bytes, 2), 1));
        bare.close();
        // The copy is read from a file, not parsed from bytes, because resolving a relative path
        // needs the shortcut's folder.
        const std::optional<ShellLink> relativeOnly = ReadShellLinkFile(bare.fileName());
        ASSERT_TRUE(relativeOnly.has_value());
        // With no LinkInfo left, the local path can only have come from the relative path.
        EXPECT_FALSE(relativeOnly->hasLinkInfo);
        EXPECT_EQ(relativeOnly->localPath, kind.link.localPath);
    }
}

TEST_F(ShellLinkRoundTrip, WritingReplacesTheFileAndFailsWithoutAFolder)
{
    const QString file = mDir.filePath(QStringLiteral("a.lnk"));
    ShellLink link;
    link.localPath = QStringLiteral("/first");
    ASSERT_TRUE(WriteShellLinkFile(file, link));
    link.localPath = QStringLiteral("/second");
    // Writing over an existing file replaces its contents; the read below sees only the second
    // target.
    ASSERT_TRUE(WriteShellLinkFile(file, link));
    EXPECT_EQ(ReadShellLinkFile(file)->localPath, QStringLiteral("/second"));

    // Writing does not create missing folders, so the write fails.
    EXPECT_FALSE(WriteShellLinkFile(mDir.filePath(QStringLiteral("no/such/folder.lnk")), link));
    // A link with no target at all is refused, and the refusal leaves no file behind, as the next
    // line checks.
    EXPECT_FALSE(WriteShellLinkFile(mDir.filePath(QStringLiteral("empty.lnk")), ShellLink{}));
    EXPECT_FALSE(QFile::exists(mDir.filePath(QStringLiteral("empty.lnk"))));
}

TEST_F(ShellLinkRoundTrip, UncTargetIsKeptButMapsNowhere)
{
    ShellLink link;
    link.windowsPath = QStringLiteral("\\\\server\\share\\dir\\x.txt");
    // Built and parsed in memory: a UNC path keeps its Windows form, but there is no local path to
    // map it to.
    const std::optional<ShellLink> read = ParseShellLink(BuildShellLink(link));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->windowsPath, link.windowsPath);
    EXPECT_TRUE(read->localPath.isEmpty());
}

// Identifier lists as the drop of a shell item builds them: parent folder plus child item.
TEST_F(ShellLinkRoundTrip, IdListSizesAndCombinations)
{
    const QByteArray folder = BuildPathIdList(QStringLiteral("Z:\\srv"));
    const QByteArray file = BuildPathIdList(QStringLiteral("Z:\\srv\\data.bin"));
    // The folder's items are its bytes minus the 2-byte zero terminator. The file's list begins
    // with those same items, so cutting at that offset leaves the file's last item plus its
    // terminator.
    const qsizetype folderItems = folder.size() - 2;
    const QByteArray child = file.mid(folderItems); // the last item and the terminator

    // Expected sizes: none for no list, 2 for a bare terminator, and bytes after the terminator
    // are ignored. A list cut three bytes short loses its terminator and the last item's tail, so
    // the walk counts only the complete items, 20 + 25 + 2 = 47.
    const struct
    {
        const char* label;
        QByteArray list;
        int size;
    } sizes[] = {
        {"no_list", {}, 0},
        {"empty_list", QByteArray(2, '\0'), 2},
        {"folder", folder, int(folder.size())},
        {"trailing_bytes_after_terminator", folder + "xyz", int(folder.size())},
        // The walk stops before the cut item: computer (0x14) and drive (0x19) items remain.
        {"item_past_the_end", folder.left(folder.size() - 3), 0x14 + 0x19 + 2},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(IdListSize(c.list), c.size) << c.label;

    // Combining drops the first list's terminator, so folder plus child rebuilds the file's list
    // byte for byte.
    EXPECT_EQ(CombineIdLists(folder, child), file);
    // An empty side contributes nothing; two empty sides give only the 2-byte terminator.
    EXPECT_EQ(CombineIdLists({}, file), file);
    EXPECT_EQ(CombineIdLists(file, {}), file);
    EXPECT_EQ(CombineIdLists({}, {}), QByteArray(2, '\0'));
    EXPECT_EQ(ParseIdListTarget(CombineIdLists(folder, child)).windowsPath,
              QStringLiteral("Z:\\srv\\data.bin"));
}

TEST_F(ShellLinkRoundTrip, ShortcutFileOperations)
{
    const QString target = mDir.filePath(QStringLiteral("target file.txt"));
    // The target must exist before the shortcut to it is made.
    Touch(target);
    const QString byPath = mDir.filePath(QStringLiteral("by path.lnk"));
    ASSERT_TRUE(CreateShortcutToPath(byPath, target));
    EXPECT_EQ(ReadShellLinkFile(byPath)->localPath, target);

    // The IDList is taken from the shortcut made by path and then reused on its own to make a
    // second shortcut.
    const std::optional<QByteArray> list = GetTargetIdList(byPath);
    ASSERT_TRUE(list.has_value());
    const QString byList = mDir.filePath(QStringLiteral("by list.lnk"));
    ASSERT_TRUE(CreateShortcutToIdList(byList, *list));
    const std::optional<ShellLink> read = ReadShellLinkFile(byList);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->localPath, target);
    // A shortcut made from a list alone still gains a LinkInfo, while its stored IDList stays
    // exactly the list it was given.
    EXPECT_TRUE(read->hasLinkInfo);
    EXPECT_EQ(read->idList, *list);

    const QString uriLink = mDir.filePath(QStringLiteral("uri.lnk"));
    ASSERT_TRUE(CreateShortcutToIdList(uriLink, BuildUriIdList(QStringLiteral("trash:///"))));
    EXPECT_EQ(ReadShellLinkFile(uriLink)->uri, QStringLiteral("trash:///"));
    // The same file is overwritten; a URI given as the path yields a URI target rather than a
    // local one.
    ASSERT_TRUE(CreateShortcutToPath(uriLink, QStringLiteral("https://example.org/")));
    EXPECT_EQ(ReadShellLinkFile(uriLink)->uri, QStringLiteral("https://example.org/"));

    // None of these is an absolute path: a relative POSIX path, a drive-relative path, a bare pair
    // of backslashes and a relative Windows path. Each is refused.
    for (const QString& relative : {QStringLiteral("relative/x"), QStringLiteral("C:x"),
                                    QStringLiteral("\\\\"), QStringLiteral("x\\y")})
        EXPECT_FALSE(CreateShortcutToPath(mDir.filePath(QStringLiteral("rel.lnk")), relative))
            << relative.toStdString();
    EXPECT_FALSE(CreateShortcutToIdList(byList, {}));
    // Cutting the last 2 bytes removes the terminator, and such a list is refused.
    EXPECT_FALSE(CreateShortcutToIdList(byList, list->left(list->size() - 2)));
    EXPECT_FALSE(GetTargetIdList(mDir.filePath(QStringLiteral("absent.lnk"))).has_value());
    // A file that exists but is not a shortcut also yields no list.
    EXPECT_FALSE(GetTargetIdList(target).has_value());
}

} // namespace
} // namespace Pellavo::Platform::LnkTest
