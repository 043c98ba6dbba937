#pragma once

// The Exec key of a `.desktop` application turned into a program and its arguments, by the
// Desktop Entry quoting rules, so that it is started without a shell.

#include <QString>
#include <QStringList>

#include <optional>

namespace Pellavo::Platform {

struct DesktopEntry;

class ExecLine final
{
public:
    /** Splits an (already unescaped) Exec value into arguments: blanks separate them, double
        quotes group them, and inside quotes a backslash escapes ", `, $ and \. Nothing for an
        unterminated quote. Field codes are left as they are. */
    static std::optional<QStringList> Split(const QString& exec);

    /** Split, then fills the field codes for a start without files: %f %F %u %U, the
        deprecated and unknown codes go away (an argument that is only such a code goes with
        it), %i becomes "--icon" and the icon, %c the name, %k the file's path, %% a "%". The first
       element is the program. Nothing when the line is invalid or names no program. */
    static std::optional<QStringList> Expand(const QString& exec, const DesktopEntry& entry,
                                             const QString& desktopFilePath);
};

} // namespace Pellavo::Platform
