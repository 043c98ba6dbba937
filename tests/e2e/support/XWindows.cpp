#include "tests/e2e/support/XWindows.h"

#include "tests/e2e/support/Polling.h"
#include "tests/e2e/support/Tools.h"

#include <QRegularExpression>

namespace Pellavo::Testing {

std::optional<XwininfoReport> Xwininfo(const QStringList& which)
{
    const ToolResult result = RunTool(QStringLiteral("xwininfo"), which);
    if (!result.ran || result.exitCode != 0)
        return std::nullopt;
    auto field = [&result](const char* name) -> std::optional<int> {
        const QRegularExpression line(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
        const QRegularExpressionMatch match = line.match(result.out);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toInt();
    };
    const auto x = field("Absolute upper-left X");
    const auto y = field("Absolute upper-left Y");
    const auto w = field("Width");
    const auto h = field("Height");
    if (!x || !y || !w || !h)
        return std::nullopt;
    return XwininfoReport{QPoint(*x, *y), QSize(*w, *h),
                          result.out.contains(QStringLiteral("IsViewable"))};
}

std::optional<XwininfoReport> Xwininfo(unsigned long long window)
{
    return Xwininfo({QStringLiteral("-id"), QString::number(window)});
}

std::optional<QRect> WindowGeometry(const QStringList& which)
{
    const auto report = Xwininfo(which);
    if (!report)
        return std::nullopt;
    return QRect(report->topLeft, report->size);
}

std::optional<QPoint> PointerPosition()
{
    const ToolResult result = RunTool(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
    static const QRegularExpression x(QStringLiteral("^X=(-?\\d+)$"),
                                      QRegularExpression::MultilineOption);
    static const QRegularExpression y(QStringLiteral("^Y=(-?\\d+)$"),
                                      QRegularExpression::MultilineOption);
    const QRegularExpressionMatch xMatch = x.match(result.out);
    const QRegularExpressionMatch yMatch = y.match(result.out);
    if (!result.ran || result.exitCode != 0 || !xMatch.hasMatch() || !yMatch.hasMatch())
        return std::nullopt;
    return QPoint(xMatch.captured(1).toInt(), yMatch.captured(1).toInt());
}

bool MovePointer(QPoint p)
{
    return Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())}) &&
           PollFor([p] { return PointerPosition() == p; }, 3000);
}

bool ClickAt(QPoint p, int button)
{
    return MovePointer(p) && Xdo({"click", QString::number(button)});
}

QList<unsigned long> StackingOrder()
{
    const ToolResult tree = RunTool(QStringLiteral("xwininfo"), {"-root", "-children"});
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "),
                                          QRegularExpression::MultilineOption);
    QList<unsigned long> ids;
    for (auto it = child.globalMatch(tree.out); it.hasNext();)
        ids.append(it.next().captured(1).toULong(nullptr, 16));
    return ids;
}

std::optional<unsigned long> FocusedWindow()
{
    const ToolResult result = RunTool(QStringLiteral("xdotool"), {"getwindowfocus"});
    bool ok = false;
    const unsigned long id = result.out.trimmed().toULong(&ok);
    if (!result.ran || result.exitCode != 0 || !ok)
        return std::nullopt;
    return id;
}

bool WindowManagerRuns()
{
    const ToolResult result =
        RunTool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    return result.ran && result.exitCode == 0 && result.out.contains(QStringLiteral("window id"));
}

} // namespace Pellavo::Testing
