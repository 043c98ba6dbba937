// The entry point: the command line chooses between the remote control and the launcher.

#include "app/CommandLine.h"
#include "app/RemoteStart.h"
#include "app/WinMain.h"
#include "toolkit/logging/StartupTimeline.h"

#include <QtGlobal>

#include <cstdio>

int main(int argc, char** argv)
{
    // The start-up phases count from here.
    Corvex::Common::Logging::StartupTimeline::Run();
    using Pellavo::App::CommandLine;
    // Read before any application object exists: the remote control stays light, and Qt
    // never sees an option of ours.
    const CommandLine line = CommandLine::Parse(argc, argv);
    // Taken out at once, so that nothing the launcher starts inherits it.
    const QByteArray startShown = qgetenv(Pellavo::App::kStartShownVariable);
    qunsetenv(Pellavo::App::kStartShownVariable);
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
        return Pellavo::App::SendToRunningInstance(argc, argv, *line.request);
    case CommandLine::Action::Start:
        break;
    }
    if (!startShown.isEmpty())
        return Pellavo::App::WinMain(
            argc, argv,
            Pellavo::Platform::RequestOfAction(QString::fromLatin1(startShown).toLower()));
    return Pellavo::App::WinMain(argc, argv);
}
