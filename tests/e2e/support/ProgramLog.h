#pragma once

// The program's log as a test reads it: the lines of its last run.

#include <QString>
#include <QStringList>

namespace Pellavo::Testing {

/** The lines of the log files in the folder, in name order, from the last start banner on;
    all of them when none holds one. */
QStringList LogOfLastRun(const QString& logFolder);

} // namespace Pellavo::Testing
