#pragma once

// Readable failure messages: places, sizes, colours and lists as a person reads them.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace Pellavo::Testing {

/** "left,top widthxheight". */
std::string Text(QRect r);
/** "x,y". */
std::string Text(QPoint p);
/** The items joined by "|". */
std::string Text(const QStringList& list);
/** The value, or "(missing)". */
std::string Text(const std::optional<QString>& value);
/** "#rrggbb". */
std::string Text(QColor c);

} // namespace Pellavo::Testing
