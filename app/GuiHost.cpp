#include "app/GuiHost.h"

#include "app/GuardedApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace Pellavo::App {

namespace {

char kPlatformOption[] = "-platform";
char kPlatformFallback[] = "xcb;offscreen";

} // namespace

GuiHost::GuiHost(int& argc, char** argv) : mArgc(argc), mArgv(argv) {}

GuiHost::~GuiHost() = default;

QApplication& GuiHost::Ensure()
{
    if (mApplication)
        return *mApplication;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Qt aborts when the X server cannot be reached; with a fallback it runs offscreen.
        // Passed as an option so that programs started from here do not inherit it.
        mPlatformArgv.assign(mArgv, mArgv + mArgc);
        mPlatformArgv.push_back(kPlatformOption);
        mPlatformArgv.push_back(kPlatformFallback);
        mPlatformArgv.push_back(nullptr);
        mPlatformArgc = mArgc + 2;
        mPlatformChosen = true;
        mApplication = std::make_unique<GuardedApplication>(mPlatformArgc, mPlatformArgv.data(),
                                                            ShowErrorCallback());
    } else {
        mApplication = std::make_unique<GuardedApplication>(mArgc, mArgv, ShowErrorCallback());
    }
    // Both windows are tool windows, which Qt does not count: closing a dialog would otherwise
    // end the program. Only the edge window's close ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    return *mApplication;
}

std::function<void(const QString&)> GuiHost::ShowErrorCallback()
{
    return [this](const QString& message) { ShowErrorBox(message); };
}

bool GuiHost::HasDisplay()
{
    const QString platform = Ensure().platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool GuiHost::ExpectsDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::vector<QSize> GuiHost::Monitors()
{
    std::vector<QSize> monitors;
    QApplication& application = Ensure();
    // The offscreen fallback invents a screen; only a requested offscreen platform counts.
    if (mPlatformChosen && !HasDisplay())
        return monitors;
    for (const QScreen* screen : application.screens())
        monitors.push_back(screen->size());
    return monitors;
}

void GuiHost::ShowErrorBox(const QString& message)
{
    if (!HasDisplay())
        return;
    QMessageBox::critical(nullptr, QStringLiteral("Pellavo"), message);
}

} // namespace Pellavo::App
