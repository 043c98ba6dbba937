// X11 window behaviour of the edge windows through the application's xcb connection.

#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/WaylandToplevelWatcher.h"
#include "platform/x11/XcbRoot.h"

#include "toolkit/logging/Log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Pellavo::Platform {

namespace {

namespace Logging = Corvex::Common::Logging;

constexpr int kRestackDelayMs = 50;
// Qt reports a lost focus about 100 ms after the server does.
constexpr qint64 kFocusRefusalMs = 1000;
constexpr xcb_window_t kNoWindow = 0;

struct FreeDeleter
{
    void operator()(void* p) const noexcept { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{0};
}

xcb_window_t WindowOf(const QWidget* widget)
{
    return widget ? static_cast<xcb_window_t>(widget->internalWinId()) : kNoWindow;
}

// A point in the X server's own pixels. Qt's window positions are logical (device pixels
// divided by the screen's scale factor); a distinct type keeps the two from being mixed.
struct NativePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const NativePoint&) const = default;
};

// Qt scales about each screen's top-left corner, which has the same coordinates in both
// units. A point beside a screen rounds away from it, so that a window placed exactly above
// the top edge keeps every device pixel of its (rounded) height off the screen.
int ScaleAbout(int value, int origin, qreal factor)
{
    return origin + static_cast<int>(std::lround((value - origin) * factor));
}

NativePoint ToNative(QPoint logical, const QScreen* screen)
{
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    return {ScaleAbout(logical.x(), origin.x(), factor),
            ScaleAbout(logical.y(), origin.y(), factor)};
}

QPoint ToLogical(NativePoint native, const QScreen* screen)
{
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    return {ScaleAbout(native.x, origin.x(), 1.0 / factor),
            ScaleAbout(native.y, origin.y(), 1.0 / factor)};
}

QRect NativeScreenRect(const QScreen* screen)
{
    const QRect logical = screen->geometry();
    return {logical.topLeft(), (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize()};
}

// The screen a window at this point belongs to: the one holding the point, else the one whose
// columns hold it (an edge window hangs above its screen's top edge), nearest first.
template <typename Contains, typename Columns>
QScreen* ScreenFor(const QWidget* window, Contains contains, Columns columns)
{
    QScreen* best = nullptr;
    int bestDistance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (contains(screen))
            return screen;
        if (const std::optional<int> distance = columns(screen);
            distance && (!best || *distance < bestDistance)) {
            best = screen;
            bestDistance = *distance;
        }
    }
    if (best)
        return best;
    return window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

std::optional<int> DistanceInColumns(const QRect& screen, QPoint p)
{
    if (p.x() < screen.left() || p.x() > screen.right())
        return std::nullopt;
    return p.y() < screen.top() ? screen.top() - p.y() : p.y() - screen.bottom();
}

QScreen* ScreenForLogical(QPoint logical, const QWidget* window)
{
    return ScreenFor(
        window, [logical](const QScreen* s) { return s->geometry().contains(logical); },
        [logical](const QScreen* s) { return DistanceInColumns(s->geometry(), logical); });
}

QScreen* ScreenForNative(NativePoint native, const QWidget* window)
{
    const QPoint p(native.x, native.y);
    return ScreenFor(
        window, [p](const QScreen* s) { return NativeScreenRect(s).contains(p); },
        [p](const QScreen* s) { return DistanceInColumns(NativeScreenRect(s), p); });
}

// Where the server has the window and how large: its top-left corner on the root window.
struct NativeGeometry
{
    NativePoint topLeft;
    int width = 0;
    int height = 0;
};

std::optional<NativeGeometry> NativeGeometryOf(xcb_connection_t* connection, xcb_window_t root,
                                               xcb_window_t window)
{
    if (window == kNoWindow || root == kNoWindow)
        return std::nullopt;
    // One round trip for both; the replies come after every request sent before them, moves
    // included.
    const xcb_translate_coordinates_cookie_t where =
        xcb_translate_coordinates(connection, window, root, 0, 0);
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(connection, window);
    const Reply<xcb_translate_coordinates_reply_t> position(
        xcb_translate_coordinates_reply(connection, where, nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, size, nullptr));
    if (!position || !geometry) {
        Logging::LogErr("X11WindowSystem::NativeGeometryOf", "no geometry for window ", window);
        return std::nullopt;
    }
    return NativeGeometry{{position->dst_x, position->dst_y}, geometry->width, geometry->height};
}

} // namespace

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, QObject* parent)
    : QtWindowSystem(parent), mConnection(connection)
{
    mRoot = DefaultRootWindow(mConnection);
    mNetActiveWindow = InternAtom(mConnection, "_NET_ACTIVE_WINDOW");
    if (mRoot == kNoWindow) {
        Logging::LogErr("X11WindowSystem::X11WindowSystem", "no root window");
        return;
    }
    // Add to the mask Qt set on the root window: masks are per client, so replacing it would
    // take Qt's own root events away.
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        mConnection, xcb_get_window_attributes(mConnection, mRoot), nullptr));
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) |
                          XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(mConnection);

    mRestackTimer.setSingleShot(true);
    mRestackTimer.setInterval(kRestackDelayMs);
    connect(&mRestackTimer, &QTimer::timeout, this, &X11WindowSystem::RestackAboveForeign);
    QCoreApplication::instance()->installNativeEventFilter(this);

    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        mToplevels = std::make_unique<WaylandToplevelWatcher>();
        connect(mToplevels.get(), &WaylandToplevelWatcher::ToplevelActivated, this,
                &X11WindowSystem::OnToplevelActivated);
    }
}

X11WindowSystem::~X11WindowSystem()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString X11WindowSystem::Name() const
{
    return QStringLiteral("x11");
}

void X11WindowSystem::MakeEdgeWindow(QWidget* window)
{
    QtWindowSystem::MakeEdgeWindow(window);
    if (window && window->isWindow())
        window->setWindowFlag(Qt::X11BypassWindowManagerHint, true);
}

QPoint X11WindowSystem::MoveTo(QWidget* window, QPoint topLeft)
{
    if (!window)
        return topLeft;
    // The window takes the scale factor of the screen it goes to, so its size in device
    // pixels fits that screen also while it hangs above it, where Qt would keep the old one.
    QScreen* screen = ScreenForLogical(topLeft, window);
    if (QWindow* handle = window->windowHandle(); handle && handle->screen() != screen)
        handle->setScreen(screen);
    window->move(topLeft);
    const xcb_window_t id = WindowOf(window);
    if (id == kNoWindow)
        return topLeft;
    const NativePoint wanted = ToNative(topLeft, screen);
    const qreal factor = screen ? screen->devicePixelRatio() : 1.0;
    const int width = qRound(window->width() * factor);
    const int height = qRound(window->height() * factor);
    std::optional<NativeGeometry> actual = NativeGeometryOf(mConnection, mRoot, id);
    if (actual && (actual->topLeft != wanted || actual->width != width ||
                   actual->height != height)) {
        // Qt skips a move to where it believes the window already is, and rounds a fractional
        // scale toward the screen; and a window that Qt moved to another screen when its own
        // went away keeps its device size, which Qt would then read as a new logical size.
        // The server is told the exact place and size.
        const uint32_t values[] = {static_cast<uint32_t>(wanted.x),
                                   static_cast<uint32_t>(wanted.y),
                                   static_cast<uint32_t>(qMax(1, width)),
                                   static_cast<uint32_t>(qMax(1, height))};
        xcb_configure_window(mConnection, id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        actual = NativeGeometryOf(mConnection, mRoot, id);
    }
    if (!actual)
        return topLeft;
    return ToLogical(actual->topLeft, screen);
}

std::optional<QPoint> X11WindowSystem::ActualPosition(const QWidget* window) const
{
    const std::optional<NativeGeometry> native =
        NativeGeometryOf(mConnection, mRoot, WindowOf(window));
    if (!native)
        return std::nullopt;
    return ToLogical(native->topLeft, ScreenForNative(native->topLeft, window));
}

void X11WindowSystem::Activate(QWidget* window)
{
    if (!window)
        return;
    const xcb_window_t id = WindowOf(window);
    if (mFocusRefused) {
        // Raised only: asked for, the focus would be taken back at once, and Qt closes the
        // program's menus whenever the application loses it.
        window->raise();
        mReported.reset();
        return;
    }
    QtWindowSystem::Activate(window);
    if (id == kNoWindow)
        return;
    // Qt focuses a bypassing window with the time of the last event it saw, which the server
    // ignores when someone focused another window since (seen with no window manager).
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(mConnection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(mConnection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(mConnection);
    mReported.reset();
    mSinceFocusAsked.start();
}

bool X11WindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || mRoot == kNoWindow)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window == mRoot && property->atom == mNetActiveWindow) {
            const uint32_t active = ReadActiveWindow().value_or(kNoWindow);
            Logging::LogDbg("X11WindowSystem::nativeEventFilter", "active window ", active);
            // No active window: a native Wayland window took the focus (mutter), or the
            // manager lost track of our own unmanaged window, which then holds the focus.
            if (active == kNoWindow ? !HoldsFocus() : !IsOurWindow(active))
                ReportForeign(active);
        }
        return false;
    }
    // The root window's substructure events are ours alone: Qt asked for none of them.
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->event != mRoot || configure->window == mRoot)
            return false;
        if (!IsOurWindow(configure->window) && !EdgeWindows().isEmpty())
            mRestackTimer.start();
        return true;
    }
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event != mRoot || map->window == mRoot)
            return false;
        if (!IsOurWindow(map->window) && !EdgeWindows().isEmpty())
            mRestackTimer.start();
        return true;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto* circulate = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        if (circulate->event != mRoot || circulate->window == mRoot)
            return false;
        if (!EdgeWindows().isEmpty())
            mRestackTimer.start();
        return true;
    }
    case XCB_CREATE_NOTIFY:
        return reinterpret_cast<const xcb_create_notify_event_t*>(event)->parent == mRoot;
    case XCB_DESTROY_NOTIFY: {
        const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        return destroy->event == mRoot && destroy->window != mRoot;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        return unmap->event == mRoot && unmap->window != mRoot;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        return reparent->event == mRoot && reparent->window != mRoot;
    }
    case XCB_GRAVITY_NOTIFY: {
        const auto* gravity = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
        return gravity->event == mRoot && gravity->window != mRoot;
    }
    default:
        return false;
    }
}

void X11WindowSystem::OnApplicationDeactivated()
{
    // Qt saw the focus leave our windows; ask where it went (it may be a window that no
    // window manager announced, or there is no window manager).
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    if (!focus) {
        Logging::LogErr("X11WindowSystem::OnApplicationDeactivated", "no focus reply");
        return;
    }
    Logging::LogDbg("X11WindowSystem::OnApplicationDeactivated", "focus on window ", focus->focus);
    // No window is no application: under XWayland the compositor's window manager takes the
    // focus back from an unmanaged window it did not focus itself (sway does on every press
    // on the button). A window manager that hands the focus to a native window says so in
    // _NET_ACTIVE_WINDOW, and sway in its list of toplevels. Where that list is read, the X
    // focus tells nothing more: sway's manager gives it back to the X window that was active
    // before, which is no activation either, and announces every real one in the list.
    const bool noWindow =
        focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT;
    if (noWindow || (mToplevels && mToplevels->IsWatching())) {
        // Taken back right after we asked for it, with no other window made active: the
        // manager lets no unmanaged window keep the focus (wlroots' XWayland manager).
        if (!mFocusRefused && !mReported && mSinceFocusAsked.isValid() &&
            mSinceFocusAsked.elapsed() < kFocusRefusalMs) {
            mFocusRefused = true;
            Logging::LogInf("X11WindowSystem::OnApplicationDeactivated",
                            "the window manager takes the focus back from unmanaged windows; "
                            "the button and the panel are raised without asking for it");
        }
        return;
    }
    if (!IsOurWindow(focus->focus))
        ReportForeign(focus->focus);
}

void X11WindowSystem::OnApplicationActivated()
{
    mReported.reset();
}

bool X11WindowSystem::IsOurWindow(uint32_t window) const
{
    if (window == kNoWindow)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow* ours : windows) {
        if (ours->handle() && static_cast<uint32_t>(ours->winId()) == window)
            return true;
    }
    return false;
}

bool X11WindowSystem::HoldsFocus() const
{
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
    return focus && IsOurWindow(focus->focus);
}

QString X11WindowSystem::OurWindowClass() const
{
    const xcb_atom_t wmClass = XCB_ATOM_WM_CLASS;
    for (const QWindow* ours : QGuiApplication::allWindows()) {
        if (!ours->handle())
            continue;
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            mConnection,
            xcb_get_property(mConnection, 0, static_cast<xcb_window_t>(ours->winId()), wmClass,
                             XCB_ATOM_STRING, 0, 256),
            nullptr));
        if (!reply || reply->format != 8)
            continue;
        // Two strings, each ended by a zero byte: the instance, then the class.
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
        const QList<QByteArray> parts = value.split('\0');
        if (parts.size() >= 2)
            return QString::fromLocal8Bit(parts[1]);
    }
    return {};
}

void X11WindowSystem::OnToplevelActivated(const QString& appId)
{
    // Our own managed windows (a dialog) are toplevels too.
    if (appId == OurWindowClass())
        return;
    // Each report is a new activation, also of the same kind as the last one reported: the
    // panel may have come out meanwhile without an activation of ours (a drag over the button).
    mReported = kNoWindow;
    emit OtherApplicationActivated();
}

void X11WindowSystem::ReportForeign(uint32_t window)
{
    if (mReported && *mReported == window)
        return;
    mReported = window;
    emit OtherApplicationActivated();
}

std::optional<uint32_t> X11WindowSystem::ReadActiveWindow() const
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        mConnection,
        xcb_get_property(mConnection, 0, mRoot, mNetActiveWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

xcb_window_t X11WindowSystem::TopFrameOf(xcb_window_t window) const
{
    // A managed window hangs below its window manager's frame; the frame is the root's child.
    for (int depth = 0; depth < 8 && window != kNoWindow; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, window), nullptr));
        if (!tree)
            return kNoWindow;
        if (tree->parent == mRoot)
            return window;
        window = tree->parent;
    }
    return kNoWindow;
}

QList<uint32_t> X11WindowSystem::OurDialogFrames() const
{
    QList<uint32_t> frames;
    const QList<QWidget*> edges = EdgeWindows();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (!widget->isVisible() || edges.contains(widget) ||
            (type != Qt::Dialog && type != Qt::Window))
            continue;
        if (const xcb_window_t frame = TopFrameOf(WindowOf(widget)); frame != kNoWindow)
            frames.append(frame);
    }
    return frames;
}

void X11WindowSystem::RestackAboveForeign()
{
    const QList<QWidget*> edges = EdgeWindows();
    if (edges.isEmpty())
        return;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, mRoot), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    auto isEdge = [&edges](xcb_window_t w) {
        for (const QWidget* edge : edges) {
            if (WindowOf(edge) == w)
                return true;
        }
        return false;
    };
    // A dialog of ours (Options, Properties) is what the user works with now: the edge
    // windows go just below it, in their own order, instead of above everything.
    const QList<uint32_t> dialogs = OurDialogFrames();
    Logging::LogDbg("X11WindowSystem::RestackAboveForeign", "dialog frames ", dialogs.size(),
                    " first ", dialogs.value(0));
    if (!dialogs.isEmpty()) {
        const uint32_t below[] = {dialogs.front(), XCB_STACK_MODE_BELOW};
        for (int i = 0; i < count; ++i) {
            if (isEdge(children[i]))
                xcb_configure_window(mConnection, children[i],
                                     XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                     below);
        }
        xcb_flush(mConnection);
        return;
    }
    // Children come bottom to top; look above the lowest edge window.
    int lowest = 0;
    while (lowest < count && !isEdge(children[lowest]))
        ++lowest;
    bool foreignAbove = false;
    for (int i = lowest; i < count; ++i) {
        if (!IsOurWindow(children[i])) {
            foreignAbove = true;
            break;
        }
    }
    if (!foreignAbove)
        return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    for (int i = lowest; i < count; ++i) {
        if (IsOurWindow(children[i]))
            xcb_configure_window(mConnection, children[i], XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    xcb_flush(mConnection);
}

} // namespace Pellavo::Platform
