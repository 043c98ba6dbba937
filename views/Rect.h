#pragma once

// The panel's rectangle and point types. A TRect's right and bottom edges are exclusive:
// (0, 0, 10, 10) covers 10 x 10 pixels. View logic works in these; painting converts once,
// through ToQRect, where it meets Qt (whose QRect::right() is inclusive).

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>

namespace Pellavo::Views {

struct TPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize
{
    std::int32_t cx = 0;
    std::int32_t cy = 0;

    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    constexpr std::int32_t Width() const { return Right - Left; }
    constexpr std::int32_t Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

    friend bool operator==(const TRect&, const TRect&) = default;
};

/** Whether the point lies in the rectangle, left and top edges in, right and bottom out. */
constexpr bool PtInRect(const TRect& r, const TPoint& p)
{
    return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

/** The common part of two rectangles; empty (all zero) when they share no pixel. */
constexpr TRect IntersectRect(const TRect& a, const TRect& b)
{
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRect{} : r;
}

constexpr bool Intersects(const TRect& a, const TRect& b)
{
    return !IntersectRect(a, b).IsEmpty();
}

constexpr TRect OffsetRect(const TRect& r, std::int32_t dx, std::int32_t dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

/** Shrinks (positive) or grows (negative) every side. */
constexpr TRect InflateRect(const TRect& r, std::int32_t dx, std::int32_t dy)
{
    return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

inline QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

inline TRect FromQRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

inline QPoint ToQPoint(const TPoint& p)
{
    return QPoint(p.x, p.y);
}

inline TPoint FromQPoint(const QPoint& p)
{
    return {p.x(), p.y()};
}

} // namespace Pellavo::Views
