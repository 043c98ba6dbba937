#pragma once

// Waiting for what another process does: poll until it shows or the deadline passes.

#include <functional>

namespace Pellavo::Testing {

/** Whether the test program has windows or an X connection of its own (a QGuiApplication):
    while it waits its event loop must turn, so they answer the X server. A test without them
    only sleeps, and its processes' output stays unread until it asks. */
bool HasOwnWindows();

/** Polls until the predicate holds or the deadline passes; answers whether it held. */
bool PollFor(const std::function<bool()>& predicate, int timeoutMs = 10000);

} // namespace Pellavo::Testing
