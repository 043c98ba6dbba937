#pragma once

// The guard that turns an exception escaping the program's work into an ERR line of the log
// and the error box; start-up and every event handler run inside it.

#include <QString>

#include <functional>

namespace Pellavo::App {

/** Runs body; an exception that leaves it is logged at ERR under "WinMain" (its message, or
    "!!! Unknown exception" when it carries none) and handed to showError. Never throws. */
void RunGuarded(const std::function<void()>& body,
                const std::function<void(const QString&)>& showError) noexcept;

} // namespace Pellavo::App
