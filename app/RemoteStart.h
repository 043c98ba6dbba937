#pragma once

// The light side of `pellavo --show|--hide|--toggle`: a QCoreApplication and one call on the
// session bus to the launcher of this login (display), no window and no groups. It ends the
// process's business when the running program took the call; otherwise the caller goes on
// with a start of its own.

#include "platform/session/RemoteRequest.h"

#include <optional>

namespace Pellavo::App {

/** Sends the request to the running program. Answers the exit status when nothing else is to
    be done (0: delivered, or --hide and nobody runs; 1: the program answered with an error);
    nothing when this process should start the launcher and show its panel. Says on stderr
    what went wrong. */
std::optional<int> SendToRunningInstance(int& argc, char** argv, Platform::RemoteRequest request);

} // namespace Pellavo::App
