#include "tests/e2e/support/Tools.h"

#include "tests/e2e/support/Polling.h"

#include <QProcess>
#include <QTest>

namespace Pellavo::Testing {

ToolResult RunTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(5000))
        return result;
    const bool done =
        HasOwnWindows()
            ? QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; },
                              timeoutMs)
            : process.waitForFinished(timeoutMs);
    if (!done) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

bool Xdo(const QStringList& arguments)
{
    const ToolResult result = RunTool(QStringLiteral("xdotool"), arguments);
    return result.ran && result.exitCode == 0;
}

} // namespace Pellavo::Testing
