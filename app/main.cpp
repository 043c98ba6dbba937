#include "app/CommandLine.h"
#include "app/RemoteStart.h"
#include "app/WinMain.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using Pellavo::App::CommandLine;
    // Read before any application object exists: the remote control stays light, and Qt
    // never sees an option of ours.
    const CommandLine line = CommandLine::Parse(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::HelpText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", qPrintable(CommandLine::VersionLine()));
        return 0;
    case CommandLine::Action::Invalid:
        std::fprintf(stderr, "pellavo: %s; %s\n", qPrintable(line.error),
                     qPrintable(CommandLine::UsageLine()));
        return 2;
    case CommandLine::Action::Remote:
        if (const std::optional<int> status =
                Pellavo::App::SendToRunningInstance(argc, argv, *line.request))
            return *status;
        // Nobody runs: this process becomes the launcher, its panel shown once it is up.
        argc = 1;
        return Pellavo::App::WinMain(argc, argv, line.request);
    case CommandLine::Action::Start:
        break;
    }
    return Pellavo::App::WinMain(argc, argv);
}
