#pragma once

// Tests that need a peer program or fixture that this machine may lack: on a developer machine
// they are skipped with the reason; on CI (the variable CI set) the peer must be there, so its
// absence fails the test instead of letting it pass unseen.

#include <QtGlobal>

#include <gtest/gtest.h>

namespace Pellavo::Testing {

/** True when the run is a CI run (the environment variable CI is set and not empty). */
inline bool IsContinuousIntegration()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

} // namespace Pellavo::Testing

/** Leaves the current test for want of a peer: a failure on CI, a skip elsewhere. */
#define PELLAVO_PEER_MISSING(reason)                                                               \
    do {                                                                                           \
        if (::Pellavo::Testing::IsContinuousIntegration())                                         \
            GTEST_FAIL() << (reason) << " (required when CI is set)";                              \
        else                                                                                       \
            GTEST_SKIP() << (reason);                                                              \
    } while (false)
