#include "app/AppServices.h"

#include "platform/shell/DesktopActions.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/x11/GlobalHotkey.h"
#include "platform/x11/IWindowSystem.h"
#include "platform/x11/WindowSystemChoice.h"

namespace Pellavo::App {

AppServices::AppServices(QString appDataFolder, std::unique_ptr<Platform::IDesktopActions> actions)
    : mAppDataFolder(std::move(appDataFolder)),
      mDesktopActions(actions ? std::move(actions) : std::make_unique<Platform::DesktopActions>()),
      mShell(std::make_unique<Platform::LinuxDesktopShell>(mDesktopActions.get())),
      mWindowSystem(Platform::WindowSystemChoice::Create()),
      mHotkey(Platform::GlobalHotkey::Create())
{}

AppServices::~AppServices() = default;

Forms::EdgeServices AppServices::Edge() const
{
    return {mAppDataFolder, *mDesktopActions, *mShell, *mWindowSystem, *mHotkey};
}

} // namespace Pellavo::App
