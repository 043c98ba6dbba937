#pragma once

// The program's entry: start-up, the single-instance check, the windows, and the guard that
// turns an escaping exception into an ERR line and the error box. Always answers 0.

#include <QString>

#include <functional>

namespace Pellavo::App {

/** Runs body; an exception that leaves it is logged at ERR under "WinMain" (its message, or
    "!!! Unknown exception" when it carries none) and handed to showError. Never throws. */
void RunGuarded(const std::function<void()>& body,
                const std::function<void(const QString&)>& showError) noexcept;

int WinMain(int& argc, char** argv);

} // namespace Pellavo::App
