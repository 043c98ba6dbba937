#pragma once

// The program's entry: start-up, the single-instance check, the services and the windows,
// all inside the guard that turns an escaping exception into an ERR line and the error box.
// Always answers 0.

namespace Pellavo::App {

int WinMain(int& argc, char** argv);

} // namespace Pellavo::App
