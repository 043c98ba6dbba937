// Run-time choice between the X11 and the plain-Qt window system.

#include "platform/x11/WindowSystemChoice.h"

#include "platform/x11/QtWindowSystem.h"
#include "platform/x11/X11WindowSystem.h"
#include "toolkit/logging/Log.h"

#include <QGuiApplication>

namespace Pellavo::Platform {

namespace Logging = Corvex::Common::Logging;

bool WindowSystemChoice::PreferXcbOnWayland()
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    return qputenv("QT_QPA_PLATFORM", "xcb");
}

std::unique_ptr<IWindowSystem> WindowSystemChoice::Create()
{
    std::unique_ptr<IWindowSystem> system;
    // A plain QCoreApplication (a command-line client, a test) has no display to ask.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        system = std::make_unique<X11WindowSystem>(x11->connection());
    else
        system = std::make_unique<QtWindowSystem>();
    Logging::LogInf("WindowSystemChoice::Create", "window system: ", system->Name(),
                    " on Qt platform ", QGuiApplication::platformName());
    return system;
}

} // namespace Pellavo::Platform
