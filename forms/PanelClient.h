#pragma once

// The panel's client area: a child widget covering the panel inside its sizing border. It
// paints nothing itself and hands every paint, mouse, context-menu and drop event to the
// panel, in client coordinates.

#include <QWidget>

class QContextMenuEvent;
class QMouseEvent;
class QPaintEvent;

namespace Pellavo::Forms {

class PanelDropTarget;

/** Where the client area's events go: the panel window's handlers. */
class IPanelClientEvents
{
public:
    virtual ~IPanelClientEvents() = default;

    virtual void FormPaint(QPaintEvent* event) = 0;
    virtual void FormResize() = 0;
    virtual void FormMouseDown(QMouseEvent* event) = 0;
    virtual void FormMouseMove(QMouseEvent* event) = 0;
    virtual void FormMouseUp(QMouseEvent* event) = 0;
    virtual void FormContextPopup(QContextMenuEvent* event) = 0;
    virtual PanelDropTarget& DropTarget() = 0;

protected:
    IPanelClientEvents() = default;
    IPanelClientEvents(const IPanelClientEvents&) = default;
    IPanelClientEvents& operator=(const IPanelClientEvents&) = default;
};

class PanelClient final : public QWidget
{
public:
    /** A child of parent handing its events to panel. */
    PanelClient(QWidget& parent, IPanelClientEvents& panel);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    IPanelClientEvents& mPanel;
};

} // namespace Pellavo::Forms
