// pellavo-shortcut: shows what Windows shortcut files hold and writes new ones.
//
//   pellavo-shortcut info FILE.lnk...
//   pellavo-shortcut create [options] LINK TARGET

#include "platform/lnk/ShellLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace {

using Pellavo::Platform::ShellLink;

// Both streams are function-local statics shared by every command, and text stays buffered until a
// flush, so the paths that return right after writing flush first.
QTextStream& Out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

int Usage()
{
    Err() << "usage: pellavo-shortcut info FILE.lnk...\n"
             "       pellavo-shortcut create [--arguments A] [--working-folder W] [--icon I]\n"
             "                               [--icon-index N] [--name D] LINK TARGET\n"
             "TARGET is a local path, a Windows path (C:\\x, \\\\server\\share\\x) or a URI.\n";
    Err().flush();
    return 2;
}

// Names the structures the file holds, separated by spaces. StringData is always listed, in its
// Unicode or ANSI form, while the others appear only when their flags are set.
QString Structures(const ShellLink& link)
{
    QStringList parts;
    if (link.hasIdList)
        parts << QStringLiteral("IDList");
    if (link.hasLinkInfo)
        parts << QStringLiteral("LinkInfo");
    parts << (link.isUnicode ? QStringLiteral("StringData(Unicode)")
                             : QStringLiteral("StringData(ANSI)"));
    if (link.hasEnvironmentBlock)
        parts << QStringLiteral("EnvironmentVariableDataBlock");
    if (link.hasKnownFolderBlock)
        parts << QStringLiteral("KnownFolderDataBlock");
    return parts.join(u' ');
}

// Reads each file in turn and keeps going past unreadable ones. The exit code is 1 if any file
// failed and 0 otherwise; an empty list gives the usage text and 2.
int Info(const QStringList& files)
{
    if (files.isEmpty())
        return Usage();
    int failures = 0;
    for (const QString& file : files) {
        const std::optional<ShellLink> link = Pellavo::Platform::ReadShellLinkFile(file);
        if (!link) {
            Err() << file << ": not a readable shortcut file\n";
            Err().flush();
            ++failures;
            continue;
        }
        // The shown target prefers the local path, then the URI. A shortcut with only a Windows
        // path gets a placeholder, and one with none of the three shows an empty target.
        QString target = link->localPath;
        if (target.isEmpty())
            target = link->uri;
        if (target.isEmpty() && !link->windowsPath.isEmpty())
            target = QStringLiteral("(maps to no local path)");
        Out() << file << ":\n";
        Out() << "  Target: " << target << '\n';
        Out() << "  Windows path: " << link->windowsPath << '\n';
        if (!link->uri.isEmpty())
            Out() << "  URI: " << link->uri << '\n';
        Out() << "  Arguments: " << link->arguments << '\n';
        Out() << "  Working folder: " << link->workingDirectory << '\n';
        Out() << "  Icon location: " << link->iconLocation << ',' << link->iconIndex << '\n';
        Out() << "  Name: " << link->name << '\n';
        Out() << "  Relative path: " << link->relativePath << '\n';
        Out() << "  Show command: " << link->showCommand << '\n';
        Out() << "  Structures: " << Structures(*link) << '\n';
    }
    Out().flush();
    return failures ? 1 : 0;
}

int Create(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption argumentsOption(QStringLiteral("arguments"),
                                             QStringLiteral("Command-line arguments."),
                                             QStringLiteral("text"));
    const QCommandLineOption workingOption(QStringLiteral("working-folder"),
                                           QStringLiteral("Working folder, as stored."),
                                           QStringLiteral("folder"));
    const QCommandLineOption iconOption(QStringLiteral("icon"), QStringLiteral("Icon location."),
                                        QStringLiteral("path"));
    const QCommandLineOption iconIndexOption(QStringLiteral("icon-index"),
                                             QStringLiteral("Icon index."), QStringLiteral("n"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Description."),
                                        QStringLiteral("text"));
    parser.addOptions({argumentsOption, workingOption, iconOption, iconIndexOption, nameOption});
    // On an unknown option or a missing value, the parser's message comes before the usage text,
    // and the flush in Usage writes both.
    if (!parser.parse(arguments)) {
        Err() << parser.errorText() << '\n';
        return Usage();
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return Usage();

    ShellLink link;
    const QString target = positional.at(1);
    const QUrl url(target, QUrl::StrictMode);
    if (target.startsWith(QLatin1String("\\\\")) ||
        (target.size() >= 2 && target.at(1) == u':' && target.at(0).isLetter()))
        link.windowsPath = target;
    else if (url.isValid() && url.scheme().size() >= 2 && !target.startsWith(u'/'))
        link.uri = target;
    else
        link.localPath = QFileInfo(target).absoluteFilePath();
    link.arguments = parser.value(argumentsOption);
    link.workingDirectory = parser.value(workingOption);
    link.iconLocation = parser.value(iconOption);
    link.name = parser.value(nameOption);
    // The index is stored only when the option is given; otherwise the ShellLink keeps its own
    // default. A non-numeric value such as "abc" ends with the usage text and exit code 2.
    if (parser.isSet(iconIndexOption)) {
        bool ok = false;
        link.iconIndex = parser.value(iconIndexOption).toInt(&ok);
        if (!ok) {
            Err() << "pellavo-shortcut: the icon index is no number\n";
            return Usage();
        }
    }
    // Exit codes are 0 when the shortcut is written, 1 when writing fails and 2 for bad arguments.
    if (!Pellavo::Platform::WriteShellLinkFile(positional.at(0), link)) {
        Err() << positional.at(0) << ": could not write the shortcut\n";
        Err().flush();
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    // Without a command word there is nothing to dispatch to.
    if (arguments.size() < 2)
        return Usage();
    // takeAt removes the command word but keeps the program name at index 0. Create hands the list
    // to QCommandLineParser, which skips the first element, while Info drops it with mid(1).
    const QString command = arguments.takeAt(1);
    if (command == QLatin1String("info"))
        return Info(arguments.mid(1));
    if (command == QLatin1String("create"))
        return Create(arguments);
    return Usage();
}
