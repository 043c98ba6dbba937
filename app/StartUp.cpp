#include "app/StartUp.h"

#include "platform/system/AppFolders.h"
#include "platform/system/EnsureFolder.h"
#include "platform/system/InstanceLock.h"
#include "platform/system/MachineInfo.h"
#include "toolkit/common/DateTime.h"
#include "toolkit/common/WindowsFileVersionInfoReader.h"
#include "toolkit/common/WriteRoot.h"
#include "toolkit/logging/FileAppender.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"

#include <QFileInfo>

namespace Pellavo::App {

using namespace Corvex::Common::Logging;
using Platform::MachineInfo;

void SetUpFoldersAndLogging(const QString& appFolder)
{
    const QString logFolder = appFolder + QStringLiteral("/Log");
    // A fresh home may have no Documents folder yet, so the parents are created as well.
    Platform::EnsureFolder(appFolder);
    // The log is written only inside the application folder: a Log folder that is a link
    // out of it leaves this run without a log file rather than writing elsewhere.
    const Corvex::Common::WriteRoot root(appFolder);
    Platform::EnsureFolder(logFolder, root);

    SetLogLevel(kLevelInfo);
    if (QFileInfo::exists(logFolder + QStringLiteral("/debug.txt")))
        SetLogLevel(kLevelDebug);

    Corvex::Common::DateTime dateTime;
    auto appender = std::make_unique<FileAppender>();
    appender->SetFileName(logFolder + QLatin1Char('/') +
                          dateTime.Format(dateTime.Now(), QStringLiteral("%y%m%d-%H%M%S.log")));
    appender->SetWriteRoot(root);
    appender->Open();
    RegisterAppender(std::move(appender));
}

void LogProductInfo()
{
    static constexpr const char* kName = "LogProductInfo";
    SCOPE_TRACE(kName);
#ifdef NDEBUG
    LogInf(kName, "Release version");
#else
    LogInf(kName, "Debug version");
#endif
    Corvex::Common::WindowsFileVersionInfoReader reader;
    Corvex::Common::FileVersion version;
    if (!reader.ReadFileVersion(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                                version))
        version = Corvex::Common::WindowsFileVersionInfoReader::BuiltVersion();
    LogInf(kName, version.ToString());
}

void LogRuntimeEnvironmentInfo(const std::vector<QSize>& monitors)
{
    static constexpr const char* kName = "LogRuntimeEnvironmentInfo";
    SCOPE_TRACE(kName);
    LogInf(kName, "OS : ", "Platform ID = ", MachineInfo::KernelName(),
           ", Version = ", MachineInfo::KernelRelease(), " ", MachineInfo::KernelVersion());
    LogInf(kName, "Windows Directory : ", MachineInfo::SystemFolder());
    LogInf(kName, "System Directory : ", MachineInfo::SystemLibraryFolder());
    LogInf(kName, "User : ", MachineInfo::UserName());
    LogInf(kName, "Working Directory : ", MachineInfo::WorkingFolder());
    LogInf(kName, "Monitor Count : ", static_cast<int>(monitors.size()));
    for (size_t i = 0; i < monitors.size(); ++i) {
        LogInf(kName, "  Monitor[", static_cast<int>(i), "] : ", monitors[i].width(), ", ",
               monitors[i].height());
    }
}

bool IsAnotherInstanceRunning(Platform::InstanceLock& lock)
{
    return lock.TryAcquire() != Platform::InstanceLock::Result::Acquired;
}

} // namespace Pellavo::App
