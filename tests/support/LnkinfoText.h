#pragma once

// How lnkinfo (liblnk-utils), the independent reader of shortcut files, prints a path.

#include <QRegularExpression>
#include <QString>

namespace Pellavo::Testing {

/** PATH as lnkinfo prints it in its link information, given lnkinfo's OUTPUT (its version
    opens it): Debian 12's lnkinfo (20181227) prints it as it is, Debian 13's (20240423) with
    every backslash doubled. */
inline QString AsLnkinfoPrints(QString path, const QString& output)
{
    static const QRegularExpression version(QStringLiteral("^lnkinfo (\\d{8})"));
    if (version.match(output).captured(1) >= QStringLiteral("20240423"))
        path.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return path;
}

} // namespace Pellavo::Testing
