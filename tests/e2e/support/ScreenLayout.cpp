#include "tests/e2e/support/ScreenLayout.h"

#include "tests/e2e/support/Tools.h"

#include <QRegularExpression>

namespace Pellavo::Testing {

ScreenLayout::~ScreenLayout()
{
    for (auto it = mMonitors.rbegin(); it != mMonitors.rend(); ++it)
        Xrandr({"--delmonitor", *it});
    if (!mOutput.isEmpty() && !mMode.isEmpty())
        Xrandr({"--output", mOutput, "--mode", mMode});
}

bool ScreenLayout::Read()
{
    const ToolResult result = RunTool(QStringLiteral("xrandr"), {});
    static const QRegularExpression connected(
        QStringLiteral("^(\\S+) connected (?:primary )?(\\d+x\\d+)\\+"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = connected.match(result.out);
    if (!result.ran || result.exitCode != 0 || !match.hasMatch())
        return false;
    mOutput = match.captured(1);
    mMode = match.captured(2);
    return true;
}

bool ScreenLayout::SetMode(QSize size) const
{
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // Fails harmlessly when an earlier test made the mode already.
    Xrandr({"--newmode", name, "0", QString::number(size.width()), "0", "0", "0",
            QString::number(size.height()), "0", "0", "0"});
    Xrandr({"--addmode", mOutput, name});
    return Xrandr({"--output", mOutput, "--mode", name});
}

bool ScreenLayout::RestoreMode() const
{
    return Xrandr({"--output", mOutput, "--mode", mMode});
}

bool ScreenLayout::AddMonitor(const QString& name, QRect r, bool onOutput)
{
    const QString geometry =
        QStringLiteral("%1/0x%2/0+%3+%4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
    if (!Xrandr({"--setmonitor", name, geometry, onOutput ? mOutput : QStringLiteral("none")}))
        return false;
    if (!mMonitors.contains(name))
        mMonitors.append(name);
    return true;
}

bool ScreenLayout::RemoveMonitor(const QString& name)
{
    mMonitors.removeAll(name);
    return Xrandr({"--delmonitor", name});
}

bool ScreenLayout::Xrandr(const QStringList& arguments)
{
    const ToolResult result = RunTool(QStringLiteral("xrandr"), arguments);
    return result.ran && result.exitCode == 0;
}

} // namespace Pellavo::Testing
