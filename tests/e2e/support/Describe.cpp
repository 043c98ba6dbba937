#include "tests/e2e/support/Describe.h"

namespace Pellavo::Testing {

std::string Text(QRect r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

std::string Text(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()).toStdString();
}

std::string Text(const QStringList& list)
{
    return list.join(u'|').toStdString();
}

std::string Text(const std::optional<QString>& value)
{
    return value ? value->toStdString() : std::string("(missing)");
}

std::string Text(QColor c)
{
    return c.name().toStdString();
}

} // namespace Pellavo::Testing
