#include "app/WinMain.h"

#include "app/GuiHost.h"
#include "app/StartUp.h"
#include "forms/ModelPreload.h"
#include "forms/TEdgeForm.h"
#include "platform/system/AppFolders.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/MachineInfo.h"
#include "platform/system/TerminationSignals.h"
#include "platform/x11/WindowSystemChoice.h"
#include "toolkit/common/HeapTuning.h"
#include "toolkit/logging/Log.h"

#include <QApplication>

#include <exception>
#include <memory>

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

    // Before any thread or allocation of size: repaints reuse the heap they freed.
    Corvex::Common::KeepFreedHeapForReuse();
    const bool preferredXcb = Platform::WindowSystemChoice::PreferXcbOnWayland();
    GuiHost gui(argc, argv);
    bool endLogged = false;
    Platform::InstanceLock lock(Platform::MachineInfo::UserName(),
                                Platform::InstanceLock::LoginKey());
    RunGuarded(
        [&] {
            SetUpFoldersAndLogging();
            LogInf(kWinMain, kAppStartsBanner);
            LogProductInfo();
            // The groups are read on a second thread while the application object and the
            // windows are made; only by the instance that holds the lock, as a first start
            // writes the preset groups.
            std::unique_ptr<Forms::ModelPreload> preload;
            if (GuiHost::ExpectsDisplay() &&
                lock.TryAcquire() == Platform::InstanceLock::Result::Acquired)
                preload = std::make_unique<Forms::ModelPreload>(nullptr,
                                                                Platform::ApplicationFolder());
            LogRuntimeEnvironmentInfo(gui.Monitors());
            if (IsAnotherInstanceRunning(lock)) {
                LogInf(kWinMain, kAlreadyRunningBanner);
                return;
            }
            if (preferredXcb)
                LogInf(kWinMain, "Wayland session: running through XWayland (xcb)");
            if (!gui.HasDisplay()) {
                LogInf(kWinMain, "No display: nothing to show");
                return;
            }
            if (preload)
                preload->ApplicationMade();
            // The edge window creates the panel; the loop runs until the edge window closes.
            // Its destructor closes the loggers, so nothing is logged after it.
            // Caught from before the windows are made: a stop asked for while they are made
            // (the panel's groups are being read, perhaps made) waits for the loop.
            Platform::TerminationSignals stopSignals;
            auto edge = std::make_unique<Forms::TEdgeForm>(std::move(preload));
            QObject::connect(&stopSignals, &Platform::TerminationSignals::Received, edge.get(),
                             [&edge](int signalNumber) {
                                 LogInf(kWinMain, "Signal ", signalNumber, ": closing");
                                 edge->OnRequestExitApplication();
                             });
            edge->show();
            gui.Ensure().exec();
            LogInf(kWinMain, kAppEndsBanner);
            endLogged = true;
            edge.reset();
        },
        [&](const QString& message) { gui.ShowErrorBox(message); });
    if (!endLogged)
        LogInf(kWinMain, kAppEndsBanner);
    return 0;
}

} // namespace Pellavo::App
