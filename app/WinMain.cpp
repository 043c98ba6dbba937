#include "app/WinMain.h"

#include "app/AppServices.h"
#include "app/GuiHost.h"
#include "app/RunGuarded.h"
#include "app/StartUp.h"
#include "forms/AccessibleFactory.h"
#include "forms/ModelPreload.h"
#include "forms/TEdgeForm.h"
#include "platform/session/RemoteClient.h"
#include "platform/session/RemoteControl.h"
#include "platform/system/AppFolders.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/MachineInfo.h"
#include "platform/system/TerminationSignals.h"
#include "platform/x11/WindowSystemChoice.h"
#include "toolkit/common/HeapTuning.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/StartupTimeline.h"

#include <QApplication>
#include <QDBusConnection>

#include <memory>

namespace Pellavo::App {

namespace {

constexpr const char* kWinMain = "WinMain";
// How long a request that lost the race for the lock waits for the winner's name.
constexpr int kWinnerNameTimeoutMs = 10000;

/** Hands a request to the start that holds the login's lock, once that one owns its name. */
void ForwardToWinner(Platform::RemoteRequest request, const QString& login)
{
    using Corvex::Common::Logging::LogInf;
    const Platform::RemoteClient client(QDBusConnection::sessionBus(), login);
    if (!client.WaitForInstance(kWinnerNameTimeoutMs)) {
        LogInf(kWinMain, Platform::MethodOf(request),
               ": the running instance has no remote control");
        return;
    }
    const Platform::RemoteClient::Result result = client.Send(request);
    LogInf(kWinMain, Platform::MethodOf(request),
           result.error.isEmpty() ? QStringLiteral(": handed to the running instance")
                                  : ": " + result.error);
}

} // namespace

int WinMain(int& argc, char** argv, std::optional<Platform::RemoteRequest> startRequest)
{
    using Corvex::Common::Logging::LogInf;
    namespace Logging = Corvex::Common::Logging;

    // Before any thread or allocation of size: repaints reuse the heap they freed.
    Corvex::Common::KeepFreedHeapForReuse();
    const bool preferredXcb = Platform::WindowSystemChoice::PreferXcbOnWayland();
    GuiHost gui(argc, argv);
    Logging::StartupTimeline& timeline = Logging::StartupTimeline::Run();
    bool endLogged = false;
    // One notion of the login names both the lock and the remote control's name.
    const QString login = Platform::InstanceLock::LoginKey();
    Platform::InstanceLock lock(Platform::MachineInfo::UserName(), login);
    RunGuarded(
        [&] {
            const QString appFolder = Platform::ApplicationFolder();
            SetUpFoldersAndLogging(appFolder);
            LogInf(kWinMain, kAppStartsBanner);
            LogProductInfo();
            timeline.Mark("log");
            // The groups are read on a second thread while the application object and the
            // windows are made; only by the instance that holds the lock, as a first start
            // writes the preset groups.
            std::unique_ptr<Forms::ModelPreload> preload;
            if (GuiHost::ExpectsDisplay() &&
                lock.TryAcquire() == Platform::InstanceLock::Result::Acquired)
                preload = std::make_unique<Forms::ModelPreload>(nullptr, appFolder);
            // The screens are asked of the application object, which is made here.
            LogRuntimeEnvironmentInfo(gui.Monitors());
            timeline.Mark("qt_app");
            if (IsAnotherInstanceRunning(lock)) {
                LogInf(kWinMain, kAlreadyRunningBanner);
                // A bare start tells nobody; a request that found no one a moment ago goes
                // to the start that won.
                if (startRequest)
                    ForwardToWinner(*startRequest, login);
                return;
            }
            if (preferredXcb)
                LogInf(kWinMain, "Wayland session: running through XWayland (xcb)");
            if (!gui.HasDisplay()) {
                LogInf(kWinMain, "No display: nothing to show");
                return;
            }
            // The application exists: after the groups, the reading thread sets up the font
            // database.
            if (preload)
                preload->ApplicationMade();
            timeline.Mark("lock");
            // Caught from before the windows are made: a stop asked for while they are made
            // (the panel's groups are being read, perhaps made) waits for the loop.
            Platform::TerminationSignals stopSignals;
            const AppServices services(appFolder, login);
            // Before any window exists, so that none is described by Qt's own interfaces.
            Forms::InstallAccessibleFactory();
            timeline.Mark("services");
            // The edge window creates the panel; the loop runs until the edge window closes.
            auto edge = std::make_unique<Forms::TEdgeForm>(services.Edge(), std::move(preload));
            QObject::connect(
                &services.Remote(), &Platform::RemoteControl::Requested, edge.get(),
                [&edge](Platform::RemoteRequest request) { edge->OnRemoteRequest(request); });
            QObject::connect(&stopSignals, &Platform::TerminationSignals::Received, edge.get(),
                             [&edge](int signalNumber) {
                                 LogInf(kWinMain, "Signal ", signalNumber, ": closing");
                                 edge->OnRequestExitApplication();
                             });
            // Taken once the windows are up and painted: a call that finds the name finds
            // them, and the first paint waits for no round trip to the bus.
            edge->mOnStarted = [&services] { services.Remote().Start(); };
            edge->show();
            if (startRequest)
                edge->OnRemoteRequest(Platform::RemoteRequest::Show);
            gui.Ensure().exec();
            LogInf(kWinMain, kAppEndsBanner);
            endLogged = true;
            edge.reset();
            // The windows are gone: nothing is logged after this line.
            Logging::CloseLoggers("~TEdgeForm::TEdgeForm");
        },
        [&](const QString& message) { gui.ShowErrorBox(message); });
    if (!endLogged)
        LogInf(kWinMain, kAppEndsBanner);
    return 0;
}

} // namespace Pellavo::App
