#include "app/CommandLine.h"
#include "app/RemoteStart.h"
#include "app/WinMain.h"

#include <QtGlobal>

#include <cstdio>

#include <unistd.h>

namespace {

// Set for the fresh image of this program that a remote request starts, and taken out of the
// environment at once, so that nothing the launcher starts inherits it.
constexpr const char* kStartShown = "PELLAVO_START_SHOWN";

/** Starts this program afresh, without arguments, to show its panel once it is up: QtDBus
    cannot be used again once the client's application object is gone. Returns only when the
    program cannot be started again. */
void StartAfreshShown(char** argv, Pellavo::Platform::RemoteRequest request)
{
    qputenv(kStartShown, Pellavo::Platform::MethodOf(request).toLatin1());
    char* const arguments[] = {argv[0], nullptr};
    ::execv("/proc/self/exe", arguments);
    std::perror("pellavo: cannot start again");
    qunsetenv(kStartShown);
}

} // namespace

int main(int argc, char** argv)
{
    using Pellavo::App::CommandLine;
    // Read before any application object exists: the remote control stays light, and Qt
    // never sees an option of ours.
    const CommandLine line = CommandLine::Parse(argc, argv);
    const QByteArray startShown = qgetenv(kStartShown);
    qunsetenv(kStartShown);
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
        // Nobody runs: the launcher starts here, its panel shown once it is up.
        StartAfreshShown(argv, *line.request);
        return 1;
    case CommandLine::Action::Start:
        break;
    }
    if (!startShown.isEmpty())
        return Pellavo::App::WinMain(
            argc, argv,
            Pellavo::Platform::RequestOfAction(QString::fromLatin1(startShown).toLower()));
    return Pellavo::App::WinMain(argc, argv);
}
