#include "app/WinMain.h"

int main(int argc, char** argv)
{
    return Pellavo::App::WinMain(argc, argv);
}
