// Model tests need a QGuiApplication for icons; offscreen, so no display is needed.

#include "tests/support/QtTestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunQtTests<QGuiApplication>(argc, argv);
}
