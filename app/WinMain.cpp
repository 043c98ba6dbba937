#include "app/WinMain.h"

#include "app/GuiHost.h"
#include "app/StartUp.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/MachineInfo.h"
#include "toolkit/logging/Log.h"

#include <exception>

namespace Pellavo::App {

namespace {

constexpr const char* kWinMain = "WinMain";

} // namespace

void RunGuarded(const std::function<void()>& body,
                const std::function<void(const QString&)>& showError) noexcept
{
    using Corvex::Common::Logging::LogErr;
    QString message;
    try {
        body();
        return;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
        LogErr(kWinMain, message);
    } catch (...) {
        LogErr(kWinMain, "!!! Unknown exception");
    }
    try {
        showError(message);
    } catch (...) {
        // The error box is the last resort; nothing is left to report a failure of it to.
    }
}

int WinMain(int& argc, char** argv)
{
    using Corvex::Common::Logging::LogInf;

    GuiHost gui(argc, argv);
    Platform::InstanceLock lock(Platform::MachineInfo::UserName(),
                                Platform::InstanceLock::LoginKey());
    RunGuarded(
        [&] {
            SetUpFoldersAndLogging();
            LogInf(kWinMain, kAppStartsBanner);
            LogProductInfo();
            LogRuntimeEnvironmentInfo(gui.Monitors());
            if (IsAnotherInstanceRunning(lock)) {
                LogInf(kWinMain, kAlreadyRunningBanner);
                return;
            }
            // The edge button window and the main panel window are created here and the
            // event loop runs until the edge button window closes.
        },
        [&](const QString& message) { gui.ShowErrorBox(message); });
    LogInf(kWinMain, kAppEndsBanner);
    return 0;
}

} // namespace Pellavo::App
