#pragma once

// Texts kept out of plain sight in the program file: stored as UTF-8 bytes, each mixed with
// a running key, and turned back into text only when shown.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace Pellavo::Forms {

/** Byte i of the UTF-8 text is stored as b ^ (0x5A + 7 * i), modulo 256. */
QByteArray Scramble(const QString& text);

/** The text of bytes scrambled as Scramble does. */
QString Unscramble(const unsigned char* bytes, std::size_t size);

template <std::size_t N> QString Unscramble(const unsigned char (&bytes)[N])
{
    return Unscramble(bytes, N);
}

} // namespace Pellavo::Forms
