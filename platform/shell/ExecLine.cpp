/*
 * Turns an Exec value into a program and its argument list in two passes. Split cuts the text at
 * unquoted blanks and honours double quotes with their backslash escapes. Expand runs Split, then
 * fills in or drops field codes one argument at a time, using the entry's icon and name and the
 * desktop file's path.
 */
#include "platform/shell/ExecLine.h"

#include "platform/shell/DesktopEntry.h"

namespace Pellavo::Platform {

std::optional<QStringList> ExecLine::Split(const QString& exec)
{
    QStringList arguments;
    QString current;
    // inArgument marks that a word has begun even while it is still empty, so a bare "" yields an
    // empty argument rather than nothing.
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A closing quote ends the grouping but not the word: a"b c"d gives the single
                // argument ab cd.
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                // Takes the escaped character and skips past it; a backslash before any other
                // character, such as n, is kept together with that character.
                current.append(exec.at(++i));
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument) {
                arguments.append(current);
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"'))
            inQuotes = true;
        else
            current.append(c);
    }
    // For example, foo "bar has no closing quote, so the whole line is rejected rather than
    // guessed at.
    if (inQuotes)
        return std::nullopt;
    if (inArgument)
        arguments.append(current);
    return arguments;
}

std::optional<QStringList> ExecLine::Expand(const QString& exec, const DesktopEntry& entry,
                                            const QString& desktopFilePath)
{
    const auto split = Split(exec);
    if (!split)
        return std::nullopt;
    QStringList result;
    for (const QString& argument : *split) {
        // A whole argument that is a file code (no files are passed), a deprecated code or
        // an unknown one goes away with its argument; %c, %k and %% make text.
        if (argument.size() == 2 && argument.at(0) == QLatin1Char('%') &&
            !QStringLiteral("%cki").contains(argument.at(1))) {
            continue;
        }
        // The icon code expands to two arguments, and to none when the entry has no icon.
        if (argument == QLatin1String("%i")) {
            if (!entry.icon.isEmpty())
                result << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            // A lone trailing percent sign is kept, so 50% stays 50%.
            if (c != QLatin1Char('%') || i + 1 >= argument.size()) {
                expanded.append(c);
                continue;
            }
            const QChar code = argument.at(++i);
            switch (code.unicode()) {
            case '%':
                expanded.append(QLatin1Char('%'));
                break;
            case 'c':
                expanded.append(entry.name);
                break;
            case 'k':
                expanded.append(desktopFilePath);
                break;
            default:
                // %f %F %u %U without files, %i inside a word, the deprecated codes and
                // unknown ones all expand to nothing.
                break;
            }
        }
        result << expanded;
    }
    // For example, foo "a b" %f --x=%c becomes foo, a b and --x= followed by the Name. An Exec of
    // only %f, or one starting with "", leaves no program, so it is rejected.
    if (result.isEmpty() || result.first().isEmpty())
        return std::nullopt;
    return result;
}

} // namespace Pellavo::Platform
