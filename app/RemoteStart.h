#pragma once

// The light side of `pellavo --show|--hide|--toggle`: a QCoreApplication and one call on the
// session bus to the launcher of this login (display), no window and no groups. When none
// runs, a show or a toggle starts one apart from the caller and waits until it answers.

#include "platform/session/RemoteRequest.h"

namespace Pellavo::App {

/** Set in the environment of a launcher that a remote request starts, holding the request's
    method; the launcher takes it out of its environment at once. */
inline constexpr const char* kStartShownVariable = "PELLAVO_START_SHOWN";

/** Sends the request to the running program of this login. When nobody runs, a show or a
    toggle starts the launcher detached (a session of its own, its standard streams on
    /dev/null, the home folder as its folder) and returns once it owns its name on the bus,
    so that the next command reaches it; a hide does nothing. Answers the exit status (0
    done; 1 the program answered with an error, or the launcher could not be started or
    ended at its start) and says on stderr what went wrong. */
int SendToRunningInstance(int& argc, char** argv, Platform::RemoteRequest request);

} // namespace Pellavo::App
