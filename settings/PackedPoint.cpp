#include "settings/PackedPoint.h"

#include <QtGlobal>

#include <cstdint>

namespace Pellavo::Settings {

namespace {

constexpr int kMaxExactX = 21473;
constexpr int kMaxExactY = PackedPoint::kFactor - 1;

} // namespace

int PackedPoint::Encode(QPoint point)
{
    const std::int64_t wide = std::int64_t(point.x()) * kFactor + point.y();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

QPoint PackedPoint::Decode(int value)
{
    return {value / kFactor, value % kFactor};
}

bool PackedPoint::IsExact(QPoint point)
{
    const std::int64_t wide = std::int64_t(point.x()) * kFactor + point.y();
    if (wide != Encode(point))
        return false;
    return Decode(Encode(point)) == point;
}

QPoint PackedPoint::Nearest(QPoint point)
{
    return {qBound(0, point.x(), kMaxExactX), qBound(0, point.y(), kMaxExactY)};
}

int PackedPoint::StoredValue(QPoint point)
{
    return Encode(IsExact(point) ? point : Nearest(point));
}

} // namespace Pellavo::Settings
