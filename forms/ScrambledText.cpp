/*
 * A reversible XOR of UTF-8 bytes with a key that depends only on each byte's position, so
 * Scramble and Unscramble perform the same step.
 */
#include "forms/ScrambledText.h"

namespace Pellavo::Forms {

namespace {

unsigned char KeyAt(std::size_t index)
{
    // For example, byte 2 gets the key 0x5A + 14 = 0x68; the mask wraps larger indexes back into
    // one byte.
    return static_cast<unsigned char>((0x5A + 7 * index) & 0xFF);
}

} // namespace

QByteArray Scramble(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ KeyAt(i));
    return bytes;
}

QString Unscramble(const unsigned char* bytes, std::size_t size)
{
    QByteArray plain(static_cast<qsizetype>(size), Qt::Uninitialized);
    for (std::size_t i = 0; i < size; ++i)
        plain[static_cast<qsizetype>(i)] = static_cast<char>(bytes[i] ^ KeyAt(i));
    return QString::fromUtf8(plain);
}

} // namespace Pellavo::Forms
