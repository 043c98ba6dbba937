/*
 * Builds and reads the item identifier lists stored in shortcuts. BuildPathIdList turns a drive
 * path into a computer root item, a drive item and one FileItem per path name, each carrying its
 * long name in a 0xBEEF0004 extension; BuildUriIdList wraps a URI in a single item.
 * ParseIdListTarget walks a list item by item, keeping a path that root, drive and network items
 * restart and folder or file items extend. IdListSize and CombineIdLists work on the raw bytes,
 * stripping and re-adding the two-byte terminator.
 */
#include "platform/lnk/IdList.h"

#include "platform/lnk/LnkBytes.h"
#include "platform/lnk/ShellLink.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace Pellavo::Platform {

using namespace LnkBytes;

namespace {

// CLSID_MyComputer {20D04FE0-3AEA-1069-A2D8-08002B30309D} in its stored byte order.
constexpr char kMyComputer[16] = {'\xE0', '\x4F', '\xD0', '\x20', '\xEA', '\x3A', '\x69', '\x10',
                                  '\xA2', '\xD8', '\x08', '\x00', '\x2B', '\x30', '\x30', '\x9D'};

// Item class bytes, at offset 2 of each item. The builders write exactly these values, while
// ParseIdListTarget accepts whole ranges: 0x20–0x2F as drives and 0x30–0x3F as folders or files.
constexpr quint8 kRootItem = 0x1F;
constexpr quint8 kDriveItem = 0x2F;
constexpr quint8 kFolderItem = 0x31;
constexpr quint8 kFileItem = 0x32;
constexpr quint8 kUriItem = 0x61;
constexpr quint8 kUriUnicode = 0x80;
constexpr quint32 kFileEntryExtension = 0xBEEF0004;
constexpr quint16 kFileAttributeDirectory = 0x10;
constexpr quint16 kFileAttributeArchive = 0x20;
// Offset of the primary name in a file item: size, type, unknown, file size, date, time, attrs.
constexpr int kPrimaryNameOffset = 14;
// Offset of the long name in a version 3 file-entry extension (also the layout Wine writes).
constexpr int kLongNameOffsetV3 = 20;

// Packs a time into DOS date and time words, with the date in the low 16 bits. Example: 2024-03-15
// 10:30:44 UTC gives date (44 << 9) | (3 << 5) | 15 = 22639 and time (10 << 11) | (30 << 5) | 22 =
// 21462, so only two-second steps survive. Invalid times give 0.
quint32 FatDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    // The year field holds 0..127 years after 1980, so any year outside that range becomes 0.
    if (date.year() < 1980 || date.year() > 2107)
        return 0;
    const quint32 fatDate = quint32(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    const quint32 fatTime =
        quint32((clock.hour() << 11) | (clock.minute() << 5) | (clock.second() / 2));
    return fatDate | (fatTime << 16); // date first, then time, both little-endian
}

// Builds one folder or file item. It has a 14-byte head (size, class, zero byte, file size,
// modified time, attributes) and the Windows-1252 name with its NUL, padded to an even length. A
// version 3 extension with creation and access times and the UTF-16 name follows. An empty
// QFileInfo gives zero size and times.
QByteArray FileItem(const QString& name, const QFileInfo& info, bool isFolder)
{
    QByteArray item;
    AppendU16(item, 0); // size, filled in below
    item.append(char(isFolder ? kFolderItem : kFileItem));
    item.append('\0');
    AppendU32(item, isFolder ? 0 : quint32(qMin<qint64>(info.size(), 0xFFFFFFFF)));
    AppendU32(item, FatDateTime(info.exists() ? info.lastModified() : QDateTime()));
    AppendU16(item, isFolder ? kFileAttributeDirectory : kFileAttributeArchive);
    // The 8-bit name; readers that know the extension below take the long Unicode name instead.
    item.append(EncodeAnsi(name));
    item.append('\0');
    // Keeps the extension and its UTF-16 name at an even offset; LongName's check for Wine's form
    // also requires an even first offset.
    if (item.size() % 2)
        item.append('\0');

    const qsizetype extensionOffset = item.size();
    QByteArray extension;
    AppendU16(extension, 0); // size, filled in below
    AppendU16(extension, 3); // the version every reader knows
    AppendU32(extension, kFileEntryExtension);
    const quint32 created = FatDateTime(info.exists() ? info.birthTime() : QDateTime());
    // birthTime is invalid where no creation time is known, and the modified time is used then.
    AppendU32(extension,
              created ? created : FatDateTime(info.exists() ? info.lastModified() : QDateTime()));
    AppendU32(extension, FatDateTime(info.exists() ? info.lastRead() : QDateTime()));
    AppendU16(extension, kLongNameOffsetV3);
    AppendU16(extension, 0); // no localized name
    AppendUtf16(extension, name, true);
    // The item's final word gives where the extension starts, for example 20 for the name 'Users'
    // (14 + 6 bytes of 'Users' and NUL, already even). It is appended before the extension size is
    // patched, so that size counts it too.
    AppendU16(extension, quint16(extensionOffset));
    qToLittleEndian<quint16>(quint16(extension.size()), extension.data());

    item.append(extension);
    qToLittleEndian<quint16>(quint16(item.size()), item.data());
    return item;
}

/** The long name of a file item from its 0xBEEF0004 extension (or Wine's unsigned form). */
bool LongName(const QByteArray& list, qsizetype item, qsizetype size, QString& name)
{
    // Follows the offset word at the item's end to the first extension block and walks blocks from
    // there. It fails, so the caller falls back to the primary name, in three cases. The offset
    // may point into the 14-byte head, a block may be shorter than 8 bytes or run past the item,
    // or no block may carry a name.
    quint16 first = 0;
    if (size < kPrimaryNameOffset + 2 || !ReadU16(list, item + size - 2, first))
        return false;
    const qsizetype end = item + size;
    qsizetype offset = first;
    while (offset >= kPrimaryNameOffset && offset + 8 <= size - 2) {
        quint16 blockSize = 0;
        quint16 version = 0;
        quint32 signature = 0;
        ReadU16(list, item + offset, blockSize);
        ReadU16(list, item + offset + 2, version);
        ReadU32(list, item + offset + 4, signature);
        if (blockSize < 8 || blockSize > size - offset)
            return false;
        const qsizetype block = item + offset;
        const qsizetype blockEnd = qMin(block + blockSize, end);
        if (signature == kFileEntryExtension) {
            qsizetype nameOffset = 0;
            if (version >= 9)
                nameOffset = 46;
            else if (version == 8)
                nameOffset = 42;
            else if (version == 7)
                nameOffset = 38;
            else if (version >= 3)
                nameOffset = kLongNameOffsetV3;
            else
                return false;
            return ReadUtf16Z(list, block + nameOffset, blockEnd, name) && !name.isEmpty();
        }
        // Wine leaves the version and signature empty; its block still runs to the item's end.
        if (signature == 0 && version == 0 && offset == first && blockSize == size - offset &&
            offset % 2 == 0)
            return ReadUtf16Z(list, block + kLongNameOffsetV3, blockEnd, name) && !name.isEmpty();
        offset += blockSize;
    }
    return false;
}

// Accepts 'C:' or a path that starts with 'c:' and a backslash, with an ASCII letter. UNC paths,
// 'C:x' and non-ASCII letters such as 'É:' fail.
bool IsDrivePath(const QString& text)
{
    return text.size() >= 2 && text.at(1) == u':' && text.at(0).unicode() < 0x80 &&
           text.at(0).isLetter() && (text.size() == 2 || text.at(2) == u'\\');
}

} // namespace

// Walks items by their size words and returns the bytes walked plus two for the terminator. For
// items of 20 and 25 bytes followed by a zero word the result is 47, the full length. If the
// terminator is missing the result is still 47 against 45 bytes, and BuildShellLink relies on that
// mismatch. A lone zero word gives 2.
int IdListSize(const QByteArray& list)
{
    if (list.isEmpty())
        return 0;
    qsizetype offset = 0;
    quint16 size = 0;
    while (ReadU16(list, offset, size) && size >= 2 && Fits(list.size(), offset, size))
        offset += size;
    return int(offset + 2);
}

// Strips each list's terminator and appends one of its own, so combining two empty inputs gives
// just two zero bytes.
QByteArray CombineIdLists(const QByteArray& parent, const QByteArray& child)
{
    int a = IdListSize(parent);
    int b = IdListSize(child);
    a = a ? a - 2 : 0;
    b = b ? b - 2 : 0;
    QByteArray combined(a + b + 2, '\0');
    std::memcpy(combined.data(), parent.constData(), size_t(a));
    std::memcpy(combined.data() + a, child.constData(), size_t(b));
    return combined;
}

// Example: 'c:\Users\a.txt' gives a 20-byte root item, a 25-byte drive item for 'C:', then items
// for 'Users' and 'a.txt'. Each of these is looked up on disk through WindowsPathToLocal of the
// partial paths 'C:\Users' and 'C:\Users\a.txt'. Empty names from doubled or trailing backslashes
// are skipped.
QByteArray BuildPathIdList(const QString& windowsPath)
{
    if (!IsDrivePath(windowsPath))
        return {};
    const QString drive = windowsPath.left(2).toUpper() + u'\\';
    const QStringList names = windowsPath.mid(2).split(u'\\', Qt::SkipEmptyParts);

    QByteArray list;
    // Root item of 2 size bytes, class, sort byte and the 16-byte CLSID, 20 (0x14) bytes in all.
    // ParseIdListTarget starts a path only from this CLSID.
    AppendU16(list, 0x14);
    list.append(char(kRootItem));
    list.append(char(0x50)); // sort position of the computer among the desktop's items
    list.append(kMyComputer, 16);

    QByteArray driveItem = drive.toLatin1();
    driveItem.resize(22, '\0');
    AppendU16(list, quint16(2 + 1 + driveItem.size()));
    list.append(char(kDriveItem));
    list.append(driveItem);

    QString partial = drive;
    for (qsizetype i = 0; i < names.size(); ++i) {
        partial += (i ? QStringLiteral("\\") : QString()) + names.at(i);
        const QString local = WindowsPathToLocal(partial);
        const QFileInfo info(local);
        const bool exists = !local.isEmpty() && info.exists();
        // Names not found locally are guessed: every name but the last is taken as a folder.
        const bool isFolder = exists ? info.isDir() : i + 1 < names.size();
        const QByteArray item = FileItem(names.at(i), exists ? info : QFileInfo(), isFolder);
        // A 16-bit size field cannot describe a longer item, so the whole list is dropped.
        if (item.size() > 0xFFFF)
            return {};
        list.append(item);
    }
    AppendU16(list, 0);
    return list;
}

QByteArray BuildUriIdList(const QString& uri)
{
    // URI item: size, class 0x61, flags (0x80: the strings are UTF-16), size of the optional
    // data that precedes the URI (none here), then the URI ended by a NUL.
    QByteArray list;
    AppendU16(list, 0);
    list.append(char(kUriItem));
    list.append(char(kUriUnicode));
    AppendU16(list, 0);
    AppendUtf16(list, uri, true);
    // The item size must fit its 16-bit field: 6 head bytes plus 2 per unit and the NUL, so a URI
    // of more than 32,763 UTF-16 units yields no list.
    if (list.size() > 0xFFFF)
        return {};
    qToLittleEndian<quint16>(quint16(list.size()), list.data());
    AppendU16(list, 0);
    return list;
}

// Example walk: the computer root sets resolved with an empty path, drive 'C:' makes 'C:' plus a
// backslash, folder 'Users' and file 'a.txt' extend it to 'C:\Users\a.txt'. resolved reflects the
// items seen last, so a trailing unknown or URI item leaves windowsPath empty.
IdListTarget ParseIdListTarget(const QByteArray& list)
{
    IdListTarget target;
    QString path;
    bool resolved = false;
    qsizetype offset = 0;
    quint16 size = 0;
    for (;;) {
        // Running out of bytes before a zero size word means the list has no terminator.
        if (!ReadU16(list, offset, size)) {
            target.isValid = false;
            break;
        }
        if (size == 0)
            break;
        // Under 3 bytes an item has no class byte; an item running past the bytes makes the list
        // invalid.
        if (size < 3 || !Fits(list.size(), offset, size)) {
            target.isValid = false;
            break;
        }
        const auto type = static_cast<quint8>(list.at(offset + 2));
        const qsizetype end = offset + size;
        QString text;
        if (type == kRootItem) {
            resolved =
                size >= 20 && std::memcmp(list.constData() + offset + 4, kMyComputer, 16) == 0;
            path.clear();
        } else if (type >= 0x20 && type <= 0x2F) {
            // The drive text must itself be a drive path; only its letter and colon are kept,
            // upper-cased, so 'c:' gives 'C:' plus a backslash.
            resolved = ReadAnsiZ(list, offset + 3, end, text) && IsDrivePath(text);
            path = resolved ? text.left(2).toUpper() + u'\\' : QString();
        } else if (type >= 0x30 && type <= 0x3F) {
            if (!LongName(list, offset, size, text)) {
                // Class bit 0x04 marks a UTF-16 primary name. Only an 8-bit primary name clears
                // hasLongNames, which lets ParseShellLink prefer an 8-bit LinkInfo path over such
                // a list.
                const bool unicode = type & 0x04;
                const bool read = unicode ? ReadUtf16Z(list, offset + kPrimaryNameOffset, end, text)
                                          : ReadAnsiZ(list, offset + kPrimaryNameOffset, end, text);
                if (!read)
                    text.clear();
                target.hasLongNames = target.hasLongNames && unicode;
            }
            // A name is joined only onto an existing path and only as one component. An empty
            // name, one holding a backslash or a missing base stops resolution, although later
            // names still extend path.
            if (text.isEmpty() || text.contains(u'\\') || path.isEmpty())
                resolved = false;
            else
                path += (path.endsWith(u'\\') ? QString() : QStringLiteral("\\")) + text;
        } else if ((type >= 0x40 && type <= 0x4F) || type == 0xC3) {
            // Network items hold their location ("\\server\share") after a flags byte.
            if (ReadAnsiZ(list, offset + 5, end, text) && text.startsWith(QLatin1String("\\\\"))) {
                path = text;
                resolved = true;
            }
        } else if (type == kUriItem) {
            // Flags and data size come before the URI; an item too short for them holds none.
            quint16 dataSize = 0;
            // The URI follows the 6-byte head and dataSize bytes of optional data, and bit 0x80 of
            // the flags byte selects UTF-16 over 8-bit text. A URI that cannot be read leaves uri
            // unchanged.
            if (size >= 6 && ReadU16(list, offset + 4, dataSize)) {
                const bool unicode = static_cast<quint8>(list.at(offset + 3)) & kUriUnicode;
                const qsizetype at = offset + 6 + dataSize;
                if (unicode ? ReadUtf16Z(list, at, end, text) : ReadAnsiZ(list, at, end, text))
                    target.uri = text;
            }
            resolved = false;
        } else {
            resolved = false;
        }
        offset = end;
    }
    // A path is reported only when the whole list parsed and the final items left it resolved.
    if (target.isValid && resolved && !path.isEmpty())
        target.windowsPath = path;
    if (!target.isValid)
        target.uri.clear();
    return target;
}

} // namespace Pellavo::Platform
