#pragma once

// The device pixel ratio a view paints at: 1 where the device is unknown.

#include <QPaintDevice>
#include <QPainter>

namespace Pellavo::Views {

inline qreal PixelRatioOf(const QPaintDevice* device)
{
    return device != nullptr ? device->devicePixelRatioF() : 1.0;
}

inline qreal PixelRatioOf(const QPainter& painter)
{
    return PixelRatioOf(painter.device());
}

} // namespace Pellavo::Views
