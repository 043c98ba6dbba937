#include "app/AppServices.h"

#include "platform/session/HotkeyChoice.h"
#include "platform/session/RemoteControl.h"
#include "platform/shell/DesktopActions.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/x11/IGlobalHotkey.h"
#include "platform/x11/IWindowSystem.h"
#include "platform/x11/WindowSystemChoice.h"

#include <QDBusConnection>

namespace Pellavo::App {

namespace {

/** The desktop, its shortcut icons kept between runs in the user's cache folder. */
std::unique_ptr<Platform::IDesktopShell> MakeShell(Platform::IDesktopActions* actions)
{
    auto shell = std::make_unique<Platform::LinuxDesktopShell>(actions);
    shell->SetPixmapStore(
        std::make_unique<Platform::IconDiskCache>(Platform::IconDiskCache::DefaultFile()));
    return shell;
}

} // namespace

AppServices::AppServices(QString appDataFolder, const QString& login,
                         std::unique_ptr<Platform::IDesktopActions> actions)
    : mAppDataFolder(std::move(appDataFolder)),
      mDesktopActions(actions ? std::move(actions) : std::make_unique<Platform::DesktopActions>()),
      mShell(MakeShell(mDesktopActions.get())),
      mWindowSystem(Platform::WindowSystemChoice::Create()),
      mHotkey(Platform::HotkeyChoice::Create(QDBusConnection::sessionBus())),
      mRemote(std::make_unique<Platform::RemoteControl>(QDBusConnection::sessionBus(), login))
{}

AppServices::~AppServices() = default;

Forms::EdgeServices AppServices::Edge() const
{
    return {mAppDataFolder, *mDesktopActions, *mShell, *mWindowSystem, *mHotkey};
}

} // namespace Pellavo::App
