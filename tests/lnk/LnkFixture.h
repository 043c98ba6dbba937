#pragma once

// Hand-built shortcut bytes for parser tests: each function returns one structure of the
// format, laid out as the published layout (and the quirks of other writers) have it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

namespace Pellavo::Platform::LnkTest {

inline QByteArray U16(quint16 value)
{
    QByteArray out(2, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

inline QByteArray U32(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

inline QByteArray Utf16(const QString& text, bool nul = true)
{
    QByteArray out;
    for (const QChar ch : text)
        out += U16(ch.unicode());
    if (nul)
        out += U16(0);
    return out;
}

enum Flag : quint32
{
    kIdList = 0x1,
    kLinkInfo = 0x2,
    kName = 0x4,
    kRelativePath = 0x8,
    kWorkingDir = 0x10,
    kArguments = 0x20,
    kIconLocation = 0x40,
    kUnicode = 0x80,
    kForceNoLinkInfo = 0x100,
};

inline QByteArray Header(quint32 flags, quint32 iconIndex = 0, quint32 showCommand = 1)
{
    QByteArray out = U32(0x4C);
    out += QByteArray::fromHex("0114020000000000C000000000000046");
    out += U32(flags);
    out += U32(0x20);
    out += QByteArray(24, '\0');
    out += U32(0);
    out += U32(iconIndex);
    out += U32(showCommand);
    out += QByteArray(12, '\0');
    return out;
}

inline QByteArray Item(quint8 type, const QByteArray& data)
{
    return U16(quint16(3 + data.size())) + char(type) + data;
}

inline QByteArray ComputerItem()
{
    return U16(0x14) + QByteArray::fromHex("1F50E04FD020EA3A6910A2D808002B30309D");
}

inline QByteArray DriveItem(char letter, quint8 type = 0x2F)
{
    QByteArray data = QByteArray(1, letter) + ":\\";
    data.resize(22, '\0');
    return Item(type, data);
}

enum class LongName
{
    None,
    Version3,
    Version9,
    WineUnsigned
};

/** A file item with an 8-bit short name and, by kind, a long name in its extension. */
inline QByteArray FileItem(quint8 type, const QByteArray& shortName, const QString& longName,
                           LongName kind)
{
    QByteArray item =
        U16(0) + char(type) + '\0' + U32(5) + U32(0) + U16(type == 0x31 ? 0x10 : 0x20);
    item += shortName + '\0';
    if (item.size() % 2)
        item += '\0';
    if (kind != LongName::None) {
        const quint16 offset = quint16(item.size());
        QByteArray ext;
        if (kind == LongName::Version9) {
            ext = U16(0) + U16(9) + U32(0xBEEF0004) + U32(0) + U32(0) + U16(0x2E) + U16(0) +
                  QByteArray(8, '\x11') + QByteArray(8, '\0') + U16(0) + U32(0) + U32(0);
        } else {
            const quint16 version = kind == LongName::Version3 ? 3 : 0;
            const quint32 signature = kind == LongName::Version3 ? 0xBEEF0004 : 0;
            ext = U16(0) + U16(version) + U32(signature) + U32(0) + U32(0) + U16(0x14) + U16(0);
        }
        ext += Utf16(longName) + U16(offset);
        qToLittleEndian<quint16>(quint16(ext.size()), ext.data());
        item += ext;
    }
    qToLittleEndian<quint16>(quint16(item.size()), item.data());
    return item;
}

/** LinkTargetIDList: its size, the items and the terminator. */
inline QByteArray IdList(const QList<QByteArray>& items)
{
    QByteArray list;
    for (const QByteArray& item : items)
        list += item;
    list += U16(0);
    return U16(quint16(list.size())) + list;
}

/** LinkInfo with a 0x1C header and only the 8-bit local path (as Wine writes it). */
inline QByteArray LinkInfoAnsi(const QByteArray& path, const QByteArray& suffix = {})
{
    const QByteArray volume = U32(0x11) + U32(3) + U32(0x1234) + U32(0x10) + '\0';
    const quint32 local = 0x1C + quint32(volume.size());
    const quint32 suffixOffset = local + quint32(path.size()) + 1;
    const QByteArray body = volume + path + '\0' + suffix + '\0';
    return U32(0x1C + quint32(body.size())) + U32(0x1C) + U32(1) + U32(0x1C) + U32(local) + U32(0) +
           U32(suffixOffset) + body;
}

/** LinkInfo with a 0x24 header, 8-bit and Unicode local paths. */
inline QByteArray LinkInfoUnicode(const QByteArray& ansiPath, const QString& path)
{
    const QByteArray volume = U32(0x11) + U32(3) + U32(0) + U32(0x10) + '\0';
    const quint32 local = 0x24 + quint32(volume.size());
    const quint32 suffix = local + quint32(ansiPath.size()) + 1;
    const quint32 localUnicode = suffix + 1;
    const quint32 suffixUnicode = localUnicode + quint32(path.size() + 1) * 2;
    const QByteArray body = volume + ansiPath + '\0' + '\0' + Utf16(path) + U16(0);
    return U32(0x24 + quint32(body.size())) + U32(0x24) + U32(1) + U32(0x24) + U32(local) + U32(0) +
           U32(suffix) + U32(localUnicode) + U32(suffixUnicode) + body;
}

/** LinkInfo of a network share: CommonNetworkRelativeLink plus the path suffix. */
inline QByteArray LinkInfoNetwork(const QByteArray& share, const QByteArray& suffix)
{
    const QByteArray network = U32(0x14 + quint32(share.size()) + 1) + U32(2) + U32(0x14) + U32(0) +
                               U32(0x20000) + share + '\0';
    const quint32 suffixOffset = 0x1C + quint32(network.size());
    const QByteArray body = network + suffix + '\0';
    return U32(0x1C + quint32(body.size())) + U32(0x1C) + U32(2) + U32(0) + U32(0) + U32(0x1C) +
           U32(suffixOffset) + body;
}

/** LinkInfo of a network share as Windows writes it for names beyond the code page: the share
    in CommonNetworkRelativeLink with its Unicode form (NetNameOffset 0x1C) and the suffix with
    its Unicode form (LinkInfoHeaderSize 0x24). An empty Unicode text leaves that form out. */
inline QByteArray LinkInfoNetworkUnicode(const QByteArray& share, const QString& shareUnicode,
                                         const QByteArray& suffix, const QString& suffixUnicode)
{
    const bool wideShare = !shareUnicode.isEmpty();
    const quint32 networkHeader = wideShare ? 0x1C : 0x14;
    const quint32 netName = networkHeader;
    const quint32 netNameUnicode = netName + quint32(share.size()) + 1;
    QByteArray networkBody = share + '\0';
    if (wideShare)
        networkBody += Utf16(shareUnicode);
    QByteArray network = U32(2) + U32(netName) + U32(0) + U32(0x20000);
    if (wideShare)
        network += U32(netNameUnicode) + U32(0);
    network = U32(4 + quint32(network.size() + networkBody.size())) + network + networkBody;

    const bool wideSuffix = !suffixUnicode.isEmpty();
    const quint32 header = wideSuffix ? 0x24 : 0x1C;
    const quint32 networkOffset = header;
    const quint32 suffixOffset = networkOffset + quint32(network.size());
    const quint32 suffixUnicodeOffset = suffixOffset + quint32(suffix.size()) + 1;
    QByteArray body = network + suffix + '\0';
    if (wideSuffix)
        body += Utf16(suffixUnicode);
    QByteArray info =
        U32(header) + U32(2) + U32(0) + U32(0) + U32(networkOffset) + U32(suffixOffset);
    if (wideSuffix)
        info += U32(0) + U32(suffixUnicodeOffset);
    return U32(4 + quint32(info.size() + body.size())) + info + body;
}

/** A StringData entry; withNul counts a terminating NUL as Wine does. */
inline QByteArray UnicodeString(const QString& text, bool withNul = false)
{
    return U16(quint16(text.size() + (withNul ? 1 : 0))) + Utf16(text, withNul);
}

inline QByteArray AnsiString(const QByteArray& text, bool withNul = false)
{
    return U16(quint16(text.size() + (withNul ? 1 : 0))) + text +
           (withNul ? QByteArray(1, '\0') : QByteArray());
}

inline QByteArray EnvironmentBlock(const QByteArray& ansi, const QString& unicode)
{
    QByteArray ansiField = ansi;
    ansiField.resize(260, '\0');
    QByteArray unicodeField = Utf16(unicode, false);
    unicodeField.resize(520, '\0');
    return U32(0x314) + U32(0xA0000001) + ansiField + unicodeField;
}

inline QByteArray KnownFolderBlock()
{
    return U32(0x1C) + U32(0xA000000B) + QByteArray(16, '\x22') + U32(0);
}

inline QByteArray UnknownBlock(quint32 size)
{
    return U32(size) + U32(0xA0000003) + QByteArray(int(size) - 8, '\x33');
}

inline QByteArray Terminal()
{
    return U32(0);
}

} // namespace Pellavo::Platform::LnkTest
