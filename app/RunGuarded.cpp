#include "app/RunGuarded.h"

#include "toolkit/logging/Log.h"

#include <exception>

namespace Pellavo::App {

void RunGuarded(const std::function<void()>& body,
                const std::function<void(const QString&)>& showError) noexcept
{
    using Corvex::Common::Logging::LogErr;
    constexpr const char* kWinMain = "WinMain";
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

} // namespace Pellavo::App
