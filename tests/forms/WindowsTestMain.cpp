// The window tests need a widget application; they run on Qt's offscreen platform.

#include "tests/support/QtTestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunQtTests<QApplication>(argc, argv);
}
