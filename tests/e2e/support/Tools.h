#pragma once

// Command-line tools the end-to-end tests drive the X server with (xdotool, xwininfo, xprop,
// xrandr, import) and the programs under test, run to their end.

#include <QString>
#include <QStringList>

namespace Pellavo::Testing {

struct ToolResult
{
    bool ran = false; // started and ended by itself, not by a crash or the time limit
    int exitCode = -1;
    QString out; // its standard output
};

/** Runs the program to its end or the time limit; the test's own windows are served meanwhile
    (see HasOwnWindows). */
ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

/** Runs xdotool; answers whether it succeeded. */
bool Xdo(const QStringList& arguments);

} // namespace Pellavo::Testing
