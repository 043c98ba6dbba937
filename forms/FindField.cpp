// Painting and sizing of the type-to-find field.

#include "forms/FindField.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace Pellavo::Forms {

namespace {

constexpr int kHeight = 22;
constexpr int kGlyphWidth = 22;
constexpr int kRightPadding = 8;
constexpr int kMinTextWidth = 40;
constexpr int kMaxTextWidth = 320;
const QColor kPlate(20, 20, 20, 200);
const QColor kText(255, 255, 255);
const QColor kNoMatchText(255, 140, 140);

} // namespace

FindField::FindField(QWidget* parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FindField::SetQuery(const QString& query, bool hasMatch)
{
    mQuery = query;
    mHasMatch = hasMatch;
    if (query.isEmpty()) {
        hide();
        return;
    }
    const int textWidth =
        std::clamp(fontMetrics().horizontalAdvance(query), kMinTextWidth, kMaxTextWidth);
    resize(kGlyphWidth + textWidth + kRightPadding, kHeight);
    show();
    raise();
    update();
}

void FindField::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.fillPath(plate, kPlate);

    // The magnifier: a ring and a handle.
    painter.setPen(QPen(kText, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(6, 5, 9, 9));
    painter.drawLine(QPointF(13.5, 12.5), QPointF(17, 16));

    painter.setPen(mHasMatch ? kText : kNoMatchText);
    const QRect text(kGlyphWidth, 0, width() - kGlyphWidth - kRightPadding, height());
    // The end of the query is what was just typed: a long one is cut on the left.
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(mQuery, Qt::ElideLeft, text.width()));
}

} // namespace Pellavo::Forms
