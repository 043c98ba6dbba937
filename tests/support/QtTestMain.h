#pragma once

// The main of a test program that needs a Qt application object. Painting and icons run on
// Qt's offscreen platform unless the environment asks for another, so no display is needed.

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace Pellavo::Testing {

template <typename Application>
int RunQtTests(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace Pellavo::Testing
