#include "tests/e2e/support/ForeignWindow.h"

#include "tests/e2e/support/Tools.h"

namespace Pellavo::Testing {

ForeignWindow::~ForeignWindow()
{
    mProcess.kill();
    mProcess.waitForFinished(2000);
}

bool ForeignWindow::Start(const QString& title, QPoint at)
{
    mProcess.start(
        QStringLiteral("xlogo"),
        {"-geometry", QStringLiteral("200x150+%1+%2").arg(at.x()).arg(at.y()), "-title", title});
    if (!mProcess.waitForStarted(5000))
        return false;
    const ToolResult found =
        RunTool(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--name", title});
    bool ok = false;
    mId = found.out.section('\n', 0, 0).trimmed().toULong(&ok);
    return found.ran && found.exitCode == 0 && ok;
}

} // namespace Pellavo::Testing
