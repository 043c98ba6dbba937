// View tests paint into images offscreen, so no display is needed.

#include "tests/support/PrivateHome.h"
#include "tests/support/QtTestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Deleted groups and shortcuts go to the Trash: a private one.
    const Pellavo::Testing::PrivateHome home;
    return Pellavo::Testing::RunQtTests<QApplication>(argc, argv);
}
