#pragma once

// The start-up steps that WinMain runs before any window exists, in this order:
// SetUpFoldersAndLogging, LogProductInfo, LogRuntimeEnvironmentInfo, IsAnotherInstanceRunning.

#include <QSize>
#include <QString>

#include <vector>

namespace Pellavo::Platform {
class InstanceLock;
}

namespace Pellavo::App {

/** The banners WinMain writes, thirty equals signs on each side. */
inline constexpr const char* kAppStartsBanner =
    "============================== App Starts ==============================";
inline constexpr const char* kAlreadyRunningBanner =
    "============================== Already running ==============================";
inline constexpr const char* kAppEndsBanner =
    "============================== App Ends ==============================";

/** Creates the application folder and its log folder, sets the log level ("debug.txt" in the log
   folder turns DBG lines on) and registers this run's log file, named by the start time. The log
    file is written only inside the application folder (links resolved), never through a
    link and never to a pipe. */
void SetUpFoldersAndLogging(const QString& appFolder);

/** Logs the build type and the program's version. */
void LogProductInfo();

/** Logs the operating system, system folders, user, working folder and the monitors. */
void LogRuntimeEnvironmentInfo(const std::vector<QSize>& monitors);

/** Takes the single-instance lock of this user; true when another instance holds it or no
    lock could be had. The lock stays held as long as lock lives. */
bool IsAnotherInstanceRunning(Platform::InstanceLock& lock);

} // namespace Pellavo::App
