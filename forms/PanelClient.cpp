#include "forms/PanelClient.h"

#include "forms/PanelDropTarget.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace Pellavo::Forms {

namespace {

Views::TPoint ClientPoint(QPointF position)
{
    const QPoint p = position.toPoint();
    return {p.x(), p.y()};
}

} // namespace

PanelClient::PanelClient(QWidget& parent, IPanelClientEvents& panel)
    : QWidget(&parent), mPanel(panel)
{
    // The views paint every pixel: no background is erased first, so nothing flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setAcceptDrops(true);
}

void PanelClient::changeEvent(QEvent* event)
{
    // The views look the same enabled or not, and the slide disables the panel for every move:
    // the full repaint Qt queues for that would redraw every group between the panel's first
    // paint and its flush to the screen. Assistive tools still hear of the change.
    if (event->type() == QEvent::EnabledChange) {
        QAccessible::State state;
        state.disabled = true;
        QAccessibleStateChangeEvent change(this, state);
        QAccessible::updateAccessibility(&change);
        return;
    }
    QWidget::changeEvent(event);
}

void PanelClient::paintEvent(QPaintEvent* event)
{
    mPanel.FormPaint(event);
}

void PanelClient::resizeEvent(QResizeEvent* /*event*/)
{
    mPanel.FormResize();
}

void PanelClient::mousePressEvent(QMouseEvent* event)
{
    mPanel.FormMouseDown(event);
}

void PanelClient::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double-click: a press whose release is no click.
    mPanel.FormMouseDown(event);
}

void PanelClient::mouseMoveEvent(QMouseEvent* event)
{
    mPanel.FormMouseMove(event);
}

void PanelClient::mouseReleaseEvent(QMouseEvent* event)
{
    mPanel.FormMouseUp(event);
}

void PanelClient::contextMenuEvent(QContextMenuEvent* event)
{
    mPanel.FormContextPopup(event);
}

void PanelClient::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerDropEffect(*event,
                     mPanel.DropTarget().DragEnter(event->mimeData(), event->possibleActions(),
                                                   event->proposedAction()));
}

void PanelClient::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDropEffect(*event, mPanel.DropTarget().DragOver(ClientPoint(event->position()),
                                                          event->possibleActions(),
                                                          event->proposedAction()));
}

void PanelClient::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    mPanel.DropTarget().DragLeave();
}

void PanelClient::dropEvent(QDropEvent* event)
{
    AnswerDropEffect(*event,
                     mPanel.DropTarget().Drop(event->mimeData(), ClientPoint(event->position()),
                                              event->possibleActions(), event->proposedAction()));
}

} // namespace Pellavo::Forms
