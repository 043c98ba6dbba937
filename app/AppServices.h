#pragma once

// The program's composition root: every service made once, in the order they depend on one
// another (the desktop's actions, the shell over them, the window system, the hotkey, the
// remote control), owned
// here for the whole run and handed to the edge window by reference.

#include "forms/EdgeServices.h"
#include "platform/shell/IDesktopActions.h"

#include <QString>

#include <memory>

namespace Pellavo::Platform {
class IDesktopShell;
class IGlobalHotkey;
class IWindowSystem;
class RemoteControl;
} // namespace Pellavo::Platform

namespace Pellavo::App {

class AppServices final
{
public:
    /** Makes the services for the application folder and the login (InstanceLock::LoginKey's
        form, which names the remote control); the application object must exist. Programs
        start and web pages open through actions (the desktop's when none). */
    AppServices(QString appDataFolder, const QString& login,
                std::unique_ptr<Platform::IDesktopActions> actions = nullptr);
    ~AppServices();

    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    /** What the edge window is given; valid while this lives. */
    Forms::EdgeServices Edge() const;
    /** The remote control, not yet on the bus. */
    Platform::RemoteControl& Remote() const { return *mRemote; }

private:
    QString mAppDataFolder;
    std::unique_ptr<Platform::IDesktopActions> mDesktopActions;
    std::unique_ptr<Platform::IDesktopShell> mShell;
    std::unique_ptr<Platform::IWindowSystem> mWindowSystem;
    std::unique_ptr<Platform::IGlobalHotkey> mHotkey;
    std::unique_ptr<Platform::RemoteControl> mRemote;
};

} // namespace Pellavo::App
