#include "tests/e2e/support/ProgramLog.h"

#include <QDir>
#include <QFile>

namespace Pellavo::Testing {

QStringList LogOfLastRun(const QString& logFolder)
{
    QStringList lines;
    const QStringList names = QDir(logFolder).entryList({"*.log"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(logFolder + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].contains(QStringLiteral("App Starts")))
            return lines.mid(i);
    }
    return lines;
}

} // namespace Pellavo::Testing
