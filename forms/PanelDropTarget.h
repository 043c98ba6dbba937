#pragma once

// The panel's drop target: files dragged in from another program over the panel. While they
// move, the group under the pointer shows where they would go; a drop writes a temporary
// shortcut to the first of them and the group under the pointer keeps a copy. The answered
// effect is the one the edge window's variant chooses from the source's offer; data without a
// file list is refused.

#include "views/Rect.h"

#include <Qt>

class QDropEvent;
class QMimeData;
class QWidget;

namespace Pellavo::Os {
class IOsSpecific;
}

namespace Pellavo::Views {
class IDragDropManager;
class IElementView;
} // namespace Pellavo::Views

namespace Pellavo::Forms {

class PanelDropTarget final
{
public:
    /** None is owned; window goes into the views' input records (may be null). */
    PanelDropTarget(Views::IElementView& root, Views::IDragDropManager& dragDrop, QWidget* window);

    /** The drop-effect variant the edge window chose (may be null: effect unchanged). */
    void SetOsSpecific(Os::IOsSpecific* osSpecific) { mOsSpecific = osSpecific; }

    /** A drag comes over the panel, its source offering those actions; answers the effect
        (none: refused, and the drag is not followed). */
    Qt::DropAction DragEnter(const QMimeData* data, Qt::DropActions offered,
                             Qt::DropAction proposed);
    /** The drag moves to a client point; answers the effect. */
    Qt::DropAction DragOver(Views::TPoint point, Qt::DropActions offered, Qt::DropAction proposed);
    /** The drag left the panel. */
    void DragLeave();
    /** The data is dropped at a client point; answers the effect, none when no shortcut
        could be written from it. */
    Qt::DropAction Drop(const QMimeData* data, Views::TPoint point, Qt::DropActions offered,
                        Qt::DropAction proposed);

    /** Whether a drag from another program is over the panel now. */
    bool IsActive() const { return mData != nullptr; }

private:
    Qt::DropAction Effect(const QMimeData* data, Qt::DropActions offered,
                          Qt::DropAction proposed) const;

    Views::IElementView& mRoot;
    Views::IDragDropManager& mDragDrop;
    QWidget* mWindow;
    Os::IOsSpecific* mOsSpecific = nullptr;
    // The data of the drag in progress; not owned, forgotten when the drag leaves.
    const QMimeData* mData = nullptr;
};

/** Answers a drag or drop event of a window with the effect: accepted with it, or refused
    when it is none. */
void AnswerDropEffect(QDropEvent& event, Qt::DropAction effect);

} // namespace Pellavo::Forms
