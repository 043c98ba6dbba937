#pragma once

// The program's command line, read before anything else is made: no argument starts the
// launcher; --show, --hide and --toggle speak to the running one; --help and --version answer
// and end; anything else is an error.

#include "platform/session/RemoteRequest.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Pellavo::App {

struct CommandLine
{
    enum class Action
    {
        Start,   ///< no argument: the launcher itself
        Remote,  ///< one of --show, --hide, --toggle
        Help,    ///< --help or -h
        Version, ///< --version
        Invalid, ///< an unknown option, a stray or a second argument
    };

    Action action = Action::Start;
    /** What to ask of the running program, for Remote. */
    std::optional<Platform::RemoteRequest> request;
    /** Why the line is refused, for Invalid: one short clause. */
    QString error;

    /** Reads the arguments after the program's name. */
    static CommandLine Parse(const QStringList& arguments);
    static CommandLine Parse(int argc, char** argv);

    /** The one usage line, without its line end. */
    static QString UsageLine();
    /** What --help prints. */
    static QString HelpText();
    /** What --version prints: "pellavo " and the version, without the line end. */
    static QString VersionLine();
};

} // namespace Pellavo::App
