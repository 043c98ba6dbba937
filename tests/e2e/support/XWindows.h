#pragma once

// Windows and the pointer as the X server has them, read and moved with xwininfo, xprop and
// xdotool, never as Qt believes them to be.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>

namespace Pellavo::Testing {

/** What xwininfo reports of a window. */
struct XwininfoReport
{
    QPoint topLeft; // absolute, on the root window
    QSize size;
    bool viewable = false; // mapped, with all its ancestors
};

/** The window xwininfo finds with these arguments ("-id", "-name", ...); nothing when it
    finds none. */
std::optional<XwininfoReport> Xwininfo(const QStringList& which);
std::optional<XwininfoReport> Xwininfo(unsigned long long window);

/** The window's place and size; nothing when the server has no such window. */
std::optional<QRect> WindowGeometry(const QStringList& which);

std::optional<QPoint> PointerPosition();

/** Moves the pointer and waits until the server has it there. "mousemove --sync" waits for
    motion, so it hangs when the pointer is already at the point. */
bool MovePointer(QPoint p);

/** Presses and releases a mouse button (1 left, 3 right) at a screen point. */
bool ClickAt(QPoint p, int button = 1);

/** The windows on the root window, the topmost first (as xwininfo lists them). */
QList<unsigned long> StackingOrder();

/** The window that holds the X input focus. */
std::optional<unsigned long> FocusedWindow();

/** Whether a window manager names itself on the root window. */
bool WindowManagerRuns();

} // namespace Pellavo::Testing
