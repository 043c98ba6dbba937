#pragma once

// The program's entry: start-up, the single-instance check, the services and the windows,
// all inside the guard that turns an escaping exception into an ERR line and the error box.
// Always answers 0.

#include "platform/session/RemoteRequest.h"

#include <optional>

namespace Pellavo::App {

/** startRequest: the remote request that found no running program (the panel shows once it
    is up); should another start win the lock meanwhile, the request goes to it instead. */
int WinMain(int& argc, char** argv,
            std::optional<Platform::RemoteRequest> startRequest = std::nullopt);

} // namespace Pellavo::App
