// Shell tests draw nothing, but icons need a QGuiApplication; offscreen, where the shell
// itself has to find the installed icon theme.

#include "tests/support/QtTestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    return Pellavo::Testing::RunQtTests<QGuiApplication>(argc, argv);
}
