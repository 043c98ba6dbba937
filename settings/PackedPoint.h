#pragma once

// Settings.ini keeps a point in one integer, x * 100000 + y, and splits it again with
// division truncating toward zero. That is exact only for some points (both coordinates of
// one sign, |y| below 100000, no 32-bit overflow); the rest need the companion keys that
// UserSettings writes beside the packed value.

#include <QPoint>

namespace Pellavo::Settings {

class PackedPoint final
{
public:
    static constexpr int kFactor = 100000;

    /** x * 100000 + y, wrapped to signed 32 bits as the stored file always held it. */
    static int Encode(QPoint point);
    /** x = value / 100000, y = value % 100000, both truncating toward zero. */
    static QPoint Decode(int value);
    /** Whether Decode(Encode(point)) gives point back. */
    static bool IsExact(QPoint point);
    /** The nearest point of the plainly exact range: x in 0..21473, y in 0..99999. */
    static QPoint Nearest(QPoint point);
    /** What the packed key holds for point: the point itself when exact, else its nearest. */
    static int StoredValue(QPoint point);
};

} // namespace Pellavo::Settings
