/*
 * Reads and writes Windows shortcut (.lnk) files. ParseShellLink walks the sections in file order:
 * header, optional item list, optional LinkInfo, the counted strings named by the header flags,
 * then extra-data blocks. It picks one target path from what these hold and maps it to a local
 * path. BuildShellLink goes the other way, deriving the target from localPath, windowsPath or uri
 * and writing an item list, a LinkInfo and the non-empty strings. The file functions add a size
 * limit, a relative-path fallback and replacement of the file on disk.
 */
#include "platform/lnk/ShellLink.h"

#include "platform/lnk/IdList.h"
#include "platform/lnk/LnkBytes.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/common/WriteRoot.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Pellavo::Platform {

using namespace LnkBytes;

namespace {

// The fixed header is 76 bytes; ParseShellLink rejects any other header size.
constexpr quint32 kHeaderSize = 0x4C;
// CLSID {00021401-0000-0000-C000-000000000046} in its stored byte order.
constexpr char kLinkClsid[16] = {'\x01', '\x14', '\x02', '\x00', '\x00', '\x00', '\x00', '\x00',
                                 '\xC0', '\x00', '\x00', '\x00', '\x00', '\x00', '\x00', '\x46'};

enum LinkFlag : quint32
{
    HasLinkTargetIdList = 0x1,
    HasLinkInfo = 0x2,
    HasName = 0x4,
    HasRelativePath = 0x8,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
    ForceNoLinkInfo = 0x100,
};

enum LinkInfoFlag : quint32
{
    VolumeIdAndLocalBasePath = 0x1,
    CommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

constexpr quint32 kLinkInfoHeaderAnsi = 0x1C;
constexpr quint32 kLinkInfoHeaderUnicode = 0x24;
constexpr quint32 kDriveFixed = 3;
constexpr quint32 kDriveRemote = 4;
constexpr quint32 kEnvironmentBlock = 0xA0000001;
// An environment block holds an 8-byte head, a 260-byte 8-bit target and a 520-byte UTF-16 target:
// 8 + 260 + 520 = 788 = 0x314.
constexpr quint32 kEnvironmentBlockSize = 0x314;
constexpr quint32 kKnownFolderBlock = 0xA000000B;
constexpr quint32 kKnownFolderBlockSize = 0x1C;
constexpr quint32 kFileAttributeDirectory = 0x10;
constexpr quint32 kFileAttributeArchive = 0x20;
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

/** The paths a LinkInfo structure holds. */
struct LinkInfoPaths
{
    QString unicodePath;
    QString ansiPath;
};

// Joins a LinkInfo base path and suffix with one backslash between them, so 'C:' plus a backslash
// and 'x' give 'C:\x'. It returns false only when both are empty, and the caller then sets no
// path.
bool JoinSuffix(QString& base, const QString& suffix)
{
    if (suffix.isEmpty())
        return !base.isEmpty();
    if (!base.endsWith(u'\\'))
        base += u'\\';
    base += suffix;
    return true;
}

/** Reads a LinkInfo structure (info holds exactly its LinkInfoSize bytes). */
bool ParseLinkInfo(const QByteArray& info, LinkInfoPaths& paths)
{
    quint32 headerSize = 0, flags = 0, volumeOffset = 0, localOffset = 0, networkOffset = 0,
            suffixOffset = 0;
    if (!ReadU32(info, 4, headerSize) || !ReadU32(info, 8, flags) ||
        !ReadU32(info, 12, volumeOffset) || !ReadU32(info, 16, localOffset) ||
        !ReadU32(info, 20, networkOffset) || !ReadU32(info, 24, suffixOffset))
        return false;
    if (headerSize < kLinkInfoHeaderAnsi || headerSize > quint32(info.size()))
        return false;
    quint32 localUnicodeOffset = 0, suffixUnicodeOffset = 0;
    // Headers of 0x24 bytes or more carry the Unicode local-path and suffix offsets at 28 and 32;
    // a 0x1C header has neither.
    if (headerSize >= kLinkInfoHeaderUnicode &&
        (!ReadU32(info, 28, localUnicodeOffset) || !ReadU32(info, 32, suffixUnicodeOffset)))
        return false;

    const qsizetype end = info.size();
    QString suffix;
    QString suffixUnicode;
    if (suffixOffset && !ReadAnsiZ(info, suffixOffset, end, suffix))
        return false;
    if (suffixUnicodeOffset && !ReadUtf16Z(info, suffixUnicodeOffset, end, suffixUnicode))
        return false;

    if (flags & VolumeIdAndLocalBasePath) {
        quint32 volumeSize = 0;
        if (!ReadU32(info, volumeOffset, volumeSize) || volumeSize < 0x10 ||
            !Fits(end, volumeOffset, volumeSize))
            return false;
        QString local;
        if (!ReadAnsiZ(info, localOffset, end, local))
            return false;
        if (JoinSuffix(local, suffix))
            paths.ansiPath = local;
        if (localUnicodeOffset) {
            QString localUnicode;
            if (!ReadUtf16Z(info, localUnicodeOffset, end, localUnicode))
                return false;
            // The Unicode local path takes the Unicode suffix when there is one, else the 8-bit
            // suffix.
            if (JoinSuffix(localUnicode, suffixUnicodeOffset ? suffixUnicode : suffix))
                paths.unicodePath = localUnicode;
        }
    } else if (flags & CommonNetworkRelativeLinkAndPathSuffix) {
        quint32 networkSize = 0, netNameOffset = 0, netNameUnicodeOffset = 0;
        if (!ReadU32(info, networkOffset, networkSize) || networkSize < 0x14 ||
            !Fits(end, networkOffset, networkSize) ||
            !ReadU32(info, networkOffset + 8, netNameOffset))
            return false;
        const QByteArray network = info.mid(networkOffset, networkSize);
        QString share;
        if (!ReadAnsiZ(network, netNameOffset, network.size(), share))
            return false;
        // The Unicode forms of the share name and of the suffix each win where the link holds
        // them: the 8-bit ones hold only what the writer's code page could.
        QString shareUnicode;
        // The Unicode share-name offset at 0x14 is read only when the 8-bit net name starts beyond
        // 0x14; a zero value there also means absent.
        const bool hasShareUnicode = netNameOffset > 0x14 &&
                                     ReadU32(network, 0x14, netNameUnicodeOffset) &&
                                     netNameUnicodeOffset;
        if (hasShareUnicode &&
            !ReadUtf16Z(network, netNameUnicodeOffset, network.size(), shareUnicode))
            return false;
        if (hasShareUnicode || suffixUnicodeOffset) {
            QString wide = hasShareUnicode ? shareUnicode : share;
            if (JoinSuffix(wide, suffixUnicodeOffset ? suffixUnicode : suffix))
                paths.unicodePath = wide;
        }
        if (JoinSuffix(share, suffix))
            paths.ansiPath = share;
    }
    return true;
}

// Example: 1970-01-01 UTC gives (0 + 11644473600000) × 10000 = 116444736000000000. Times before
// 1601 give 0, like invalid ones.
quint64 FileTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    // 100-ns intervals since 1601-01-01 UTC.
    constexpr qint64 kEpochDifferenceMs = 11644473600000LL;
    const qint64 ms = time.toMSecsSinceEpoch() + kEpochDifferenceMs;
    return ms > 0 ? quint64(ms) * 10000 : 0;
}

// Writes a 0x24-byte header, then a body of VolumeID, 8-bit path, empty 8-bit suffix, UTF-16 path
// and empty UTF-16 suffix. Every offset adds the header size because offsets count from the
// LinkInfo start. Example for 'C:\x': local path at 36 + 17 = 53, suffix at 58, Unicode path at
// 59, Unicode suffix at 69, LinkInfo size 71.
QByteArray BuildLinkInfo(const QString& windowsPath)
{
    // A UNC target is stored as the local base path of a remote volume, as Wine stores it: Wine
    // reads no other LinkInfo path, and Windows and lnkinfo take the path as it stands.
    const bool isNetwork = windowsPath.startsWith(QLatin1String("\\\\"));
    const quint32 header = kLinkInfoHeaderUnicode;
    // VolumeID: size, drive type, serial number, label offset, empty label.
    const quint32 volumeOffset = header;
    QByteArray body;
    // The VolumeID is 17 (0x11) bytes: four 32-bit fields and the single NUL byte of the empty
    // label, which the label offset 0x10 points at.
    AppendU32(body, 0x11);
    AppendU32(body, isNetwork ? kDriveRemote : kDriveFixed);
    AppendU32(body, 0);
    AppendU32(body, 0x10);
    body.append('\0');
    const quint32 localOffset = header + quint32(body.size());
    body.append(EncodeAnsi(windowsPath));
    body.append('\0');
    const quint32 suffixOffset = header + quint32(body.size());
    body.append('\0');
    const quint32 localUnicodeOffset = header + quint32(body.size());
    AppendUtf16(body, windowsPath, true);
    const quint32 suffixUnicodeOffset = header + quint32(body.size());
    AppendU16(body, 0);

    QByteArray info;
    AppendU32(info, header + quint32(body.size()));
    AppendU32(info, header);
    AppendU32(info, VolumeIdAndLocalBasePath);
    AppendU32(info, volumeOffset);
    AppendU32(info, localOffset);
    // The network-link offset is 0, since only the volume form is written, UNC paths included.
    AppendU32(info, 0);
    AppendU32(info, suffixOffset);
    AppendU32(info, localUnicodeOffset);
    AppendU32(info, suffixUnicodeOffset);
    return info + body;
}

// Writes a counted string the way ParseShellLink reads it with IsUnicode set: a 16-bit unit count
// and the UTF-16 units, with no terminator.
void AppendString(QByteArray& out, const QString& text)
{
    AppendU16(out, quint16(text.size()));
    AppendUtf16(out, text, false);
}

} // namespace

// The whole parse fails when any section runs past the bytes, when ParseIdListTarget finds the
// item list invalid or when ParseLinkInfo rejects the LinkInfo. Unknown extra-data blocks are
// skipped by their sizes.
std::optional<ShellLink> ParseShellLink(const QByteArray& bytes)
{
    quint32 headerSize = 0, flags = 0, iconIndex = 0, showCommand = 0;
    if (!ReadU32(bytes, 0, headerSize) || headerSize != kHeaderSize ||
        !Fits(bytes.size(), 0, kHeaderSize) ||
        std::memcmp(bytes.constData() + 4, kLinkClsid, 16) != 0)
        return std::nullopt;
    // These reads cannot fail because the 76 header bytes were checked to fit. Flags sit at 20,
    // the icon index at 56 and the show command at 60.
    ReadU32(bytes, 20, flags);
    ReadU32(bytes, 56, iconIndex);
    ReadU32(bytes, 60, showCommand);

    ShellLink link;
    link.iconIndex = int(iconIndex);
    link.showCommand = int(showCommand);
    link.isUnicode = flags & IsUnicode;
    qsizetype offset = kHeaderSize;

    IdListTarget fromIdList;
    if (flags & HasLinkTargetIdList) {
        quint16 size = 0;
        // The item list is led by its own 16-bit byte count, which excludes those two bytes.
        if (!ReadU16(bytes, offset, size) || !Fits(bytes.size(), offset + 2, size))
            return std::nullopt;
        link.idList = bytes.mid(offset + 2, size);
        link.hasIdList = true;
        fromIdList = ParseIdListTarget(link.idList);
        if (!fromIdList.isValid)
            return std::nullopt;
        offset += 2 + size;
    }

    LinkInfoPaths fromLinkInfo;
    if (flags & HasLinkInfo) {
        quint32 size = 0;
        if (!ReadU32(bytes, offset, size) || size < kLinkInfoHeaderAnsi ||
            !Fits(bytes.size(), offset, size))
            return std::nullopt;
        // With ForceNoLinkInfo the structure is still skipped by its size but not read, and
        // hasLinkInfo stays false.
        if (!(flags & ForceNoLinkInfo)) {
            if (!ParseLinkInfo(bytes.mid(offset, size), fromLinkInfo))
                return std::nullopt;
            link.hasLinkInfo = true;
        }
        offset += size;
    }

    const struct
    {
        quint32 flag;
        QString ShellLink::*field;
    } strings[] = {
        {HasName, &ShellLink::name},
        {HasRelativePath, &ShellLink::relativePath},
        {HasWorkingDir, &ShellLink::workingDirectory},
        {HasArguments, &ShellLink::arguments},
        {HasIconLocation, &ShellLink::iconLocation},
    };
    for (const auto& string : strings) {
        if (!(flags & string.flag))
            continue;
        quint16 count = 0;
        const qsizetype width = link.isUnicode ? 2 : 1;
        // The count is in characters, two bytes each in a Unicode link, so a count of 5 spans 12
        // bytes with its prefix.
        if (!ReadU16(bytes, offset, count) || !Fits(bytes.size(), offset + 2, count * width))
            return std::nullopt;
        const char* data = bytes.constData() + offset + 2;
        // Some writers count a terminating NUL; the decoders cut the text there.
        QString text = link.isUnicode ? DecodeUtf16(data, count) : DecodeAnsi(data, count);
        if (!link.isUnicode && text.contains(QChar(0)))
            text.truncate(text.indexOf(QChar(0)));
        link.*string.field = text;
        offset += 2 + count * width;
    }

    QString environmentTarget;
    for (;;) {
        quint32 size = 0, signature = 0;
        // A size of 0..3 ends the walk, since the terminal block is a 32-bit zero. Sizes 4..7
        // cannot hold a signature and reject the file.
        if (!ReadU32(bytes, offset, size) || size < 4)
            break; // the terminal block, or a file that ends without one
        if (size < 8 || !Fits(bytes.size(), offset, size))
            return std::nullopt;
        ReadU32(bytes, offset + 4, signature);
        if (signature == kEnvironmentBlock && size >= kEnvironmentBlockSize) {
            link.hasEnvironmentBlock = true;
            // The UTF-16 target starts at 268 = 8 + 260 and spans 260 units. When it is empty, the
            // 8-bit target at offset 8, up to its NUL, is used.
            environmentTarget = DecodeUtf16(bytes.constData() + offset + 268, 260);
            if (environmentTarget.isEmpty())
                environmentTarget = DecodeAnsi(bytes.constData() + offset + 8,
                                               qstrnlen(bytes.constData() + offset + 8, 260));
        } else if (signature == kKnownFolderBlock && size >= kKnownFolderBlockSize) {
            link.hasKnownFolderBlock = true;
        }
        offset += size;
    }

    // The Unicode LinkInfo path is exact; the list's long names come next; the 8-bit LinkInfo
    // path (in an unknown code page) and lists of short names are the last resorts.
    link.uri = fromIdList.uri;
    if (!fromLinkInfo.unicodePath.isEmpty())
        link.windowsPath = fromLinkInfo.unicodePath;
    else if (!fromIdList.windowsPath.isEmpty() && fromIdList.hasLongNames)
        link.windowsPath = fromIdList.windowsPath;
    else if (!fromLinkInfo.ansiPath.isEmpty())
        link.windowsPath = fromLinkInfo.ansiPath;
    else if (!fromIdList.windowsPath.isEmpty())
        link.windowsPath = fromIdList.windowsPath;
    else
        link.windowsPath = environmentTarget;
    link.localPath = WindowsPathToLocal(link.windowsPath);
    return link;
}

std::optional<ShellLink> ReadShellLinkFile(const QString& path)
{
    // Only regular files, opened without waiting: a FIFO or a device that a folder happens
    // to hold could block.
    using Corvex::Common::RegularFile;
    QByteArray bytes;
    // Asking for one byte beyond kMaxFileSize (4 MiB) lets the check below tell an oversized file
    // from one of exactly the limit.
    const RegularFile::Status status = RegularFile::Read(path, kMaxFileSize + 1, bytes);
    if (status != RegularFile::Status::Opened) {
        // A missing shortcut returns nothing without a log entry; other failures are logged.
        if (status != RegularFile::Status::Missing)
            Corvex::Common::Logging::LogErr("ReadShellLinkFile", "skipped ", path, ": ",
                                            RegularFile::Describe(status));
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileSize)
        return std::nullopt;
    std::optional<ShellLink> link = ParseShellLink(bytes);
    // Falls back to relativePath only when nothing else named a target and the text is neither
    // drive-qualified nor UNC. Example: '..\docs\b.txt' beside /home/u/links/a.lnk becomes
    // /home/u/docs/b.txt. A path that starts with a slash after conversion is left unused.
    if (link && link->windowsPath.isEmpty() && link->uri.isEmpty() &&
        !link->relativePath.isEmpty() && !link->relativePath.contains(u':') &&
        !link->relativePath.startsWith(QLatin1String("\\\\"))) {
        // Only the path relative to the shortcut's own folder is left.
        QString relative = link->relativePath;
        relative.replace(u'\\', u'/');
        if (!relative.startsWith(u'/'))
            link->localPath =
                QDir::cleanPath(QFileInfo(path).absolutePath() + QStringLiteral("/") + relative);
    }
    return link;
}

QByteArray BuildShellLink(const ShellLink& link)
{
    // A URI target is used only when no local path is given, and a set localPath overrides
    // windowsPath.
    const bool isUri = link.localPath.isEmpty() && !link.uri.isEmpty();
    QString windowsPath;
    if (!isUri)
        windowsPath =
            link.localPath.isEmpty() ? link.windowsPath : LocalPathToWindows(link.localPath);

    // Only a drive path or a UNC path can be stored as a target; relative forms would point
    // wherever a reader happens to stand.
    const bool isDrivePath = windowsPath.size() >= 3 && windowsPath.at(1) == u':' &&
                             windowsPath.at(0).isLetter() && windowsPath.at(2) == u'\\';
    if (!windowsPath.isEmpty() && !isDrivePath &&
        !(windowsPath.startsWith(QLatin1String("\\\\")) && windowsPath.size() > 2))
        return {};

    QByteArray idList = link.idList;
    if (idList.isEmpty())
        idList = isUri ? BuildUriIdList(link.uri) : BuildPathIdList(windowsPath);
    // A caller's list must be exactly one list with its terminator (IdListSize equal to its
    // length) and must fit the 16-bit size written before it.
    if (!idList.isEmpty() && (IdListSize(idList) != idList.size() || idList.size() > 0xFFFF))
        return {};
    // With no list and no path there is nothing to point at. A drive path whose list could not be
    // built still gets a LinkInfo.
    if (idList.isEmpty() && windowsPath.isEmpty())
        return {};
    const QByteArray linkInfo = windowsPath.isEmpty() ? QByteArray() : BuildLinkInfo(windowsPath);

    quint32 flags = IsUnicode;
    if (!idList.isEmpty())
        flags |= HasLinkTargetIdList;
    if (!linkInfo.isEmpty())
        flags |= HasLinkInfo;
    else
        flags |= ForceNoLinkInfo;
    const struct
    {
        quint32 flag;
        const QString& text;
    } strings[] = {
        {HasName, link.name},
        {HasRelativePath, link.relativePath},
        {HasWorkingDir, link.workingDirectory},
        {HasArguments, link.arguments},
        {HasIconLocation, link.iconLocation},
    };
    QByteArray stringData;
    for (const auto& string : strings) {
        if (string.text.isEmpty())
            continue;
        // Counts are 16-bit, so a longer string fails the whole build rather than being cut.
        if (string.text.size() > 0xFFFF)
            return {};
        flags |= string.flag;
        AppendString(stringData, string.text);
    }

    // Attributes, times and size describe the target on disk; a target that does not exist locally
    // gets zeros in all of them.
    const QFileInfo target(link.localPath.isEmpty() ? WindowsPathToLocal(windowsPath)
                                                    : link.localPath);
    const bool exists = !target.filePath().isEmpty() && target.exists();
    quint32 attributes = 0;
    if (exists)
        attributes = target.isDir() ? kFileAttributeDirectory : kFileAttributeArchive;

    QByteArray out;
    out.reserve(1024);
    AppendU32(out, kHeaderSize);
    out.append(kLinkClsid, 16);
    AppendU32(out, flags);
    AppendU32(out, attributes);
    // The creation time falls back to the modified time where no birth time is known. The times
    // land at 28, 36 and 44 for creation, access and write, and the size at 52.
    AppendU64(out, exists ? FileTime(target.birthTime().isValid() ? target.birthTime()
                                                                  : target.lastModified())
                          : 0);
    AppendU64(out, exists ? FileTime(target.lastRead()) : 0);
    AppendU64(out, exists ? FileTime(target.lastModified()) : 0);
    AppendU32(out,
              exists && !target.isDir() ? quint32(qMin<qint64>(target.size(), 0xFFFFFFFF)) : 0);
    AppendU32(out, quint32(link.iconIndex));
    AppendU32(out, quint32(link.showCommand));
    AppendU16(out, 0); // no hot key
    // 2 + 4 + 4 reserved bytes close the 76-byte header.
    AppendU16(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    if (!idList.isEmpty()) {
        AppendU16(out, quint16(idList.size()));
        out.append(idList);
    }
    out.append(linkInfo);
    out.append(stringData);
    AppendU32(out, 0); // terminal block of the extra data
    return out;
}

// Example: a shortcut in /home/u/links pointing to /home/u/links/docs/b gets the relativePath
// '.\docs\b', and one pointing to /home/u/x gets '..\x'. A relativePath given by the caller is
// kept as it is. Returns false when the link cannot be built or the file cannot be replaced.
bool WriteShellLinkFile(const QString& path, const ShellLink& link)
{
    ShellLink stored = link;
    if (stored.relativePath.isEmpty() && stored.localPath.startsWith(u'/')) {
        // The target as seen from the shortcut's folder, for readers that follow moved trees.
        QString relative = QDir(QFileInfo(path).absolutePath()).relativeFilePath(stored.localPath);
        // The './' prefix marks a path inside the shortcut's folder; paths that leave it already
        // start with '..'.
        if (!relative.startsWith(QLatin1String("..")))
            relative.prepend(QStringLiteral("./"));
        relative.replace(u'/', u'\\');
        stored.relativePath = relative;
    }
    const QByteArray bytes = BuildShellLink(stored);
    if (bytes.isEmpty())
        return false;
    const Corvex::Common::RegularFile::Status status =
        Corvex::Common::RegularFile::Replace(path, bytes, Corvex::Common::WriteRoot());
    if (status != Corvex::Common::RegularFile::Status::Opened) {
        Corvex::Common::Logging::LogErr("WriteShellLinkFile", "could not write ", path, ": ",
                                        Corvex::Common::RegularFile::Describe(status));
        return false;
    }
    return true;
}

} // namespace Pellavo::Platform
