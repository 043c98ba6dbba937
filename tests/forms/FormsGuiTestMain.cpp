// The Options dialog's tests run its widgets offscreen, so no display is needed.

#include "tests/support/QtTestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunQtTests<QApplication>(argc, argv);
}
