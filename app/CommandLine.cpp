// The program's command line.

#include "app/CommandLine.h"

#include "toolkit/common/WindowsFileVersionInfoReader.h"

namespace Pellavo::App {

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    CommandLine line;
    if (arguments.isEmpty())
        return line;
    if (arguments.size() > 1) {
        line.action = Action::Invalid;
        line.error = QStringLiteral("one option at most, not '%1'").arg(arguments.join(u' '));
        return line;
    }
    const QString& argument = arguments.first();
    static const std::pair<const char*, Platform::RemoteRequest> kRemote[] = {
        {"--show", Platform::RemoteRequest::Show},
        {"--hide", Platform::RemoteRequest::Hide},
        {"--toggle", Platform::RemoteRequest::Toggle},
    };
    for (const auto& [option, request] : kRemote) {
        if (argument == QLatin1String(option)) {
            line.action = Action::Remote;
            line.request = request;
            return line;
        }
    }
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
        line.action = Action::Help;
    } else if (argument == QLatin1String("--version")) {
        line.action = Action::Version;
    } else {
        line.action = Action::Invalid;
        line.error = argument.startsWith(u'-')
                         ? QStringLiteral("unknown option '%1'").arg(argument)
                         : QStringLiteral("unexpected argument '%1'").arg(argument);
    }
    return line;
}

CommandLine CommandLine::Parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return Parse(arguments);
}

QString CommandLine::UsageLine()
{
    return QStringLiteral("usage: pellavo [--show | --hide | --toggle | --help | --version]");
}

QString CommandLine::HelpText()
{
    return UsageLine() +
           QStringLiteral("\n"
                          "\n"
                          "A launcher whose panel slides down from the top edge of the "
                          "screen.\n"
                          "\n"
                          "  (no option)  start the launcher; nothing happens when it runs "
                          "already\n"
                          "  --show       show the panel of the running launcher, starting "
                          "one if none runs\n"
                          "  --hide       hide the panel of the running launcher, also a "
                          "pinned one\n"
                          "  --toggle     show the panel, or hide it when it is shown; "
                          "starts the launcher\n"
                          "               with its panel shown if none runs (bind this to a "
                          "key)\n"
                          "  --help       print this text\n"
                          "  --version    print the version\n");
}

QString CommandLine::VersionLine()
{
    return QStringLiteral("pellavo ") +
           Corvex::Common::WindowsFileVersionInfoReader::BuiltVersion().ToString();
}

} // namespace Pellavo::App
