#pragma once

#include "views/IElementView.h"

#include <QImage>

namespace Pellavo::Views {

/**
 * What every element shares: the bounds, an optional off-screen buffer, the drag-and-drop
 * holder, the hit test and empty reactions to input, so an element reacts only to what it
 * overrides. The panel runs every element unbuffered.
 */
class ElementViewBase : public IElementView
{
public:
    ElementViewBase() = default;
    ~ElementViewBase() override = default;

    ElementViewBase(const ElementViewBase&) = delete;
    ElementViewBase& operator=(const ElementViewBase&) = delete;

    TRect GetRect() const override;
    TRect GetPaintRect() const override;
    bool GetClipRegion(QRegion& region) const override;
    /** Empty: a plain element may paint nothing or translucent pixels anywhere. */
    QRegion GetOpaqueRegion() const override;
    TRect GetPreferredRect() const override;
    void SetRect(const TRect& rect) override;
    IElementView* HitTest(int x, int y) override;
    void Click(const MouseArgs& e) override;
    void MouseMove(const MouseArgs& e) override;
    void MouseEnter(const MouseArgs& e) override;
    void MouseLeave(const MouseArgs& e) override;
    void DragOver(const DragArgs& e) override;
    void DragEnter(const DragArgs& e) override;
    void DragLeave(const DragArgs& e) override;
    void LayoutItems() override;
    void SetDragDropManager(IDragDropManager* manager) override;
    std::string GetTypePath() const override;
    /** Unbuffered: PaintOnDc straight onto dc. Buffered: PaintOnDc into the buffer when its
        content is dirty or the buffer stale, then the buffer copied to the bounds. */
    void Paint(QPainter& dc, const TRect& clip) override;
    /** Draws the element itself, in panel coordinates. */
    virtual void PaintOnDc(QPainter& dc, const TRect& clip);

    bool mIsBuffered = false;
    /** The buffer's content must be painted again before it is shown. */
    bool mIsContentDirty = true;
    /** The buffer must be created (again) before use. */
    bool mIsBufferStale = true;
    /** The buffer, the size of the bounds at the device's pixel ratio. A painter is opened
        on it for each repaint of its content. */
    QImage mBufferBitmap;
    TRect mRect;
    IDragDropManager* mDragDropManager = nullptr;
};

} // namespace Pellavo::Views
