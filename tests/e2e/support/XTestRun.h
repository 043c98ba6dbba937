#pragma once

// What an end-to-end test program needs around its tests: a real X server (run-under-x.sh
// gives it one) with the tools that drive it, and a main that puts Qt on that server.

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace Pellavo::Testing {

/** Why the tests cannot run here: no X display, or one of the tools is not installed; nothing
    when all is there. */
std::optional<std::string> MissingXFixture(std::initializer_list<const char*> tools);

/** The main of a test program with an application object: Qt on the X server when there is
    one (under run-under-x.sh), offscreen elsewhere, where the tests fail on CI or skip. */
template <typename Application>
int RunXTests(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    Application app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace Pellavo::Testing
