#pragma once

// Where a first run puts the button and the panel (the default settings), as the end-to-end
// tests find them on the X server.

#include <QPoint>
#include <QSize>

namespace Pellavo::Testing {

constexpr int kVisibleHeight = 5;
constexpr int kButtonLeft = 300;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 77;
constexpr int kButtonTop = kVisibleHeight - kButtonHeight;
constexpr int kPanelLeft = 100;
constexpr int kPanelWidth = 1000;
constexpr int kPanelHeight = 600;
constexpr int kShownTop = kVisibleHeight;
constexpr int kHiddenTop = -10 - kPanelHeight;
// The panel's sizing border around its client area.
constexpr int kBorder = 4;
constexpr int kClientWidth = kPanelWidth - 2 * kBorder;
constexpr int kClientHeight = kPanelHeight - 2 * kBorder;
// A Large group's grid starts 19 right of and 26 below its top-left corner; cells are 60 x 48.
constexpr QPoint kGridOffset(19, 26);
constexpr QSize kLargeCell(60, 48);
// Longer than the double-click time.
constexpr qint64 kDoubleClickMs = 600;

} // namespace Pellavo::Testing
