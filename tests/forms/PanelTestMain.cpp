// The panel's window tests run widgets offscreen, with a private home and Trash.

#include "tests/support/PrivateHome.h"
#include "tests/support/QtTestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const Pellavo::Testing::PrivateHome home;
    return Pellavo::Testing::RunQtTests<QApplication>(argc, argv);
}
