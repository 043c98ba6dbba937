#include "forms/PanelDropTarget.h"

#include "model/ShellUtilities.h"
#include "model/TemporaryShortcut.h"
#include "os/IOsSpecific.h"
#include "views/IDragDropManager.h"
#include "views/IElementView.h"

#include <QMimeData>

namespace Pellavo::Forms {

PanelDropTarget::PanelDropTarget(Views::IElementView& root, Views::IDragDropManager& dragDrop,
                                 QWidget* window)
    : mRoot(root), mDragDrop(dragDrop), mWindow(window)
{}

Qt::DropAction PanelDropTarget::Adjusted(Qt::DropAction proposed) const
{
    Qt::DropAction effect = proposed;
    if (mOsSpecific != nullptr)
        mOsSpecific->AdjustDropEffect(&effect);
    return effect;
}

Qt::DropAction PanelDropTarget::DragEnter(const QMimeData* data, Qt::DropAction proposed)
{
    Adjusted(proposed);
    mData = data;
    // The holder only marks the kind of drag; nothing reads the data of an outside drag.
    mDragDrop.SetData(const_cast<QMimeData*>(data));
    mDragDrop.SetDataType(Views::kDragTypeExternal);
    return Qt::LinkAction;
}

Qt::DropAction PanelDropTarget::DragOver(Views::TPoint point, Qt::DropAction proposed)
{
    const Qt::DropAction effect = Adjusted(proposed);
    mRoot.DragMove({point, mWindow});
    return effect;
}

void PanelDropTarget::DragLeave()
{
    mData = nullptr;
    mDragDrop.Reset();
}

Qt::DropAction PanelDropTarget::Drop(const QMimeData* data, Views::TPoint point,
                                     Qt::DropAction proposed)
{
    Adjusted(proposed);
    mData = nullptr;
    Model::TemporaryShortcut shortcut;
    if (shortcut.IsValid()) {
        Model::CreateShortcutFromDropData(data, shortcut.Path());
        mRoot.DropLink(shortcut.Path(), point);
    }
    // The holder keeps the drag's type until the next button release resets it.
    return Qt::LinkAction;
}

} // namespace Pellavo::Forms
