#pragma once

// Bounds-checked little-endian access to shortcut bytes, and the 8-bit and UTF-16 string forms
// of the format. Internal to the shortcut library.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace Pellavo::Platform::LnkBytes {

/** True when [offset, offset + length) lies inside a buffer of size bytes (no overflow). */
inline bool Fits(qsizetype size, qsizetype offset, qsizetype length)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

inline bool ReadU16(const QByteArray& bytes, qsizetype offset, quint16& value)
{
    if (!Fits(bytes.size(), offset, 2))
        return false;
    value = qFromLittleEndian<quint16>(bytes.constData() + offset);
    return true;
}

inline bool ReadU32(const QByteArray& bytes, qsizetype offset, quint32& value)
{
    if (!Fits(bytes.size(), offset, 4))
        return false;
    value = qFromLittleEndian<quint32>(bytes.constData() + offset);
    return true;
}

/** UTF-16LE code units at data, count units, as a string (embedded NULs cut it short). */
QString DecodeUtf16(const char* data, qsizetype count);

/** A NUL-ended UTF-16LE string starting at offset and ending before limit; false when no NUL
    is found before limit. */
bool ReadUtf16Z(const QByteArray& bytes, qsizetype offset, qsizetype limit, QString& value);

/** A NUL-ended 8-bit string starting at offset and ending before limit; false without NUL. */
bool ReadAnsiZ(const QByteArray& bytes, qsizetype offset, qsizetype limit, QString& value);

/** 8-bit text of unknown code page: UTF-8 when it is valid UTF-8, otherwise Windows-1252. */
QString DecodeAnsi(const char* data, qsizetype count);

/** Windows-1252 form of a text, with "?" for what that code page cannot hold. */
QByteArray EncodeAnsi(const QString& text);

inline void AppendU16(QByteArray& out, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    out.append(buffer, 2);
}

inline void AppendU32(QByteArray& out, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    out.append(buffer, 4);
}

inline void AppendU64(QByteArray& out, quint64 value)
{
    char buffer[8];
    qToLittleEndian(value, buffer);
    out.append(buffer, 8);
}

/** UTF-16LE units of text, followed by a NUL unit when terminate is set. */
void AppendUtf16(QByteArray& out, const QString& text, bool terminate);

} // namespace Pellavo::Platform::LnkBytes
