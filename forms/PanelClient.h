#pragma once

// The panel's client area: a child widget covering the panel inside its sizing border. It
// paints nothing itself and hands every paint, mouse, context-menu and drop event to the
// panel, in client coordinates.

#include <QWidget>

namespace Pellavo::Forms {

class TMainForm;

class PanelClient final : public QWidget
{
public:
    explicit PanelClient(TMainForm& panel);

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
    TMainForm& mPanel;
};

} // namespace Pellavo::Forms
