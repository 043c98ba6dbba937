/*
 * Implements the string helpers used by the shortcut reader and writer. It decodes UTF-16LE and
 * reads NUL-ended strings without passing a caller's limit. It also converts 8-bit text,
 * preferring UTF-8 when reading and falling back to Windows-1252 for both reading and writing.
 */
#include "platform/lnk/LnkBytes.h"

#include <QStringDecoder>

namespace Pellavo::Platform::LnkBytes {

namespace {

// Windows-1252 in 0x80..0x9F; the rest of the code page matches Latin-1. 0 marks a hole.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

// Copies the raw units, swaps them on big-endian hosts, then cuts at the first NUL, so count may
// include a terminator or padding.
QString DecodeUtf16(const char* data, qsizetype count)
{
    QString text(count, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    std::memcpy(out, data, size_t(count) * 2);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qsizetype i = 0; i < count; ++i)
            out[i] = qFromLittleEndian(out[i]);
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// Scans in two-byte steps counted from offset, not from the buffer start. Example: offset 10,
// limit 20 and a zero pair at 16 give the three units at 10, 12 and 14. It fails when limit
// exceeds the buffer.
bool ReadUtf16Z(const QByteArray& bytes, qsizetype offset, qsizetype limit, QString& value)
{
    if (limit > bytes.size() || offset < 0)
        return false;
    const char* data = bytes.constData();
    for (qsizetype at = offset; at + 2 <= limit; at += 2) {
        if (data[at] == 0 && data[at + 1] == 0) {
            value = DecodeUtf16(data + offset, (at - offset) / 2);
            return true;
        }
    }
    return false;
}

bool ReadAnsiZ(const QByteArray& bytes, qsizetype offset, qsizetype limit, QString& value)
{
    if (limit > bytes.size() || offset < 0 || offset >= limit)
        return false;
    const char* begin = bytes.constData() + offset;
    const void* nul = std::memchr(begin, 0, size_t(limit - offset));
    if (!nul)
        return false;
    value = DecodeAnsi(begin, static_cast<const char*>(nul) - begin);
    return true;
}

// Example: bytes C3 A9 are valid UTF-8 and give 'é'. A lone E9 is not valid UTF-8, so the whole
// text is read byte by byte as Windows-1252 and also gives 'é'. Bytes at the table's holes become
// '?'.
QString DecodeAnsi(const char* data, qsizetype count)
{
    bool ascii = true;
    for (qsizetype i = 0; i < count && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(data, count);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(data, count));
    if (!utf8.hasError())
        return text;

    text = QString(count, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        char16_t unit = byte;
        if (byte >= 0x80 && byte < 0xA0)
            unit = kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : u'?';
        out[i] = QChar(unit);
    }
    return text;
}

// ASCII and 0xA0–0xFF pass through as one byte, and characters found in the table become 0x80 plus
// their index. Anything else becomes '?', including C1 controls, characters beyond U+00FF outside
// the table, and each half of a surrogate pair.
QByteArray EncodeAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            out.append(char(unit));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == unit && unit != 0) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

// Writes one code unit per QChar, so characters outside the BMP take two surrogate units; counts
// written beside the text use text.size() in the same units.
void AppendUtf16(QByteArray& out, const QString& text, bool terminate)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    char* data = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), data + i * 2);
    if (terminate)
        AppendU16(out, 0);
}

} // namespace Pellavo::Platform::LnkBytes
