#pragma once

// The kinds of shortcut we write, shared by the round-trip test and the tests against the peer
// readers (lnkinfo, Wine).

#include "platform/lnk/ShellLink.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <vector>

namespace Pellavo::Platform::LnkTest {

struct LinkKind
{
    const char* label;
    ShellLink link;
    /** The Windows path every reader must report (empty for URI targets). */
    QString windowsPath;
    /** Whether the shortcut holds an IDList (a UNC target is kept in LinkInfo alone). */
    bool hasIdList = true;
};

inline void Touch(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("content\n");
}

/** Creates the targets below root and returns a shortcut for each kind. */
inline std::vector<LinkKind> MakeLinkKinds(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("targets/sub folder"));
    QDir(root).mkpath(QStringLiteral("targets/Ordner äöü"));
    const QString targets = root + QStringLiteral("/targets");
    const QString plain = targets + QStringLiteral("/plain.txt");
    const QString spaces = targets + QStringLiteral("/sub folder/with spaces.txt");
    const QString foreign = targets + QStringLiteral("/Ordner äöü/Prüfung 报告.txt");
    const QString program = targets + QStringLiteral("/tool.exe");
    Touch(plain);
    Touch(spaces);
    Touch(foreign);
    Touch(program);

    std::vector<LinkKind> kinds;
    const auto add = [&](const char* label, ShellLink link) {
        const QString windowsPath =
            link.localPath.isEmpty() ? link.windowsPath : LocalPathToWindows(link.localPath);
        const bool isUnc = windowsPath.startsWith(QLatin1String("\\\\"));
        kinds.push_back({label, link, windowsPath, !isUnc});
    };
    ShellLink link;
    link.localPath = plain;
    add("file", link);
    link = {};
    link.localPath = targets + QStringLiteral("/sub folder");
    add("folder", link);
    link = {};
    link.localPath = foreign;
    add("non_ascii", link);
    link = {};
    link.localPath = spaces;
    add("spaces", link);
    link = {};
    link.localPath = program;
    link.arguments = QStringLiteral("--open \"a b.txt\" -n 3");
    link.workingDirectory = LocalPathToWindows(targets);
    link.iconLocation = LocalPathToWindows(program);
    link.iconIndex = 2;
    link.name = QStringLiteral("A tool with ümlauts");
    add("program", link);
    link = {};
    link.localPath = targets + QStringLiteral("/not there yet.txt");
    add("missing_target", link);
    link = {};
    link.windowsPath = QStringLiteral("\\\\server\\share\\dir\\report.txt");
    link.arguments = QStringLiteral("/print");
    add("unc", link);
    link = {};
    link.uri = QStringLiteral("trash:///");
    add("uri_trash", link);
    link = {};
    link.uri = QStringLiteral("https://example.org/a%20b?q=1&r=ä");
    link.name = QStringLiteral("Web page");
    add("uri_https", link);
    return kinds;
}

} // namespace Pellavo::Platform::LnkTest
