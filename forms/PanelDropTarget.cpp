#include "forms/PanelDropTarget.h"

#include "model/ShellUtilities.h"
#include "model/TemporaryShortcut.h"
#include "os/IOsSpecific.h"
#include "views/IDragDropManager.h"
#include "views/IElementView.h"

#include <QDropEvent>
#include <QMimeData>

namespace Pellavo::Forms {

PanelDropTarget::PanelDropTarget(Views::IElementView& root, Views::IDragDropManager& dragDrop,
                                 QWidget* window)
    : mRoot(root), mDragDrop(dragDrop), mWindow(window)
{}

Qt::DropAction PanelDropTarget::Effect(const QMimeData* data, Qt::DropActions offered,
                                       Qt::DropAction proposed) const
{
    // Only a file list (or the addresses of shell items) makes a shortcut.
    if (data == nullptr || data->urls().isEmpty())
        return Qt::IgnoreAction;
    return Os::DropEffect(mOsSpecific, offered, proposed);
}

Qt::DropAction PanelDropTarget::DragEnter(const QMimeData* data, Qt::DropActions offered,
                                          Qt::DropAction proposed)
{
    const Qt::DropAction effect = Effect(data, offered, proposed);
    if (effect == Qt::IgnoreAction)
        return effect;
    mData = data;
    // The holder only marks the kind of drag; nothing reads the data of an outside drag.
    mDragDrop.SetData(const_cast<QMimeData*>(data));
    mDragDrop.SetDataType(Views::kDragTypeExternal);
    return effect;
}

Qt::DropAction PanelDropTarget::DragOver(Views::TPoint point, Qt::DropActions offered,
                                         Qt::DropAction proposed)
{
    if (mData == nullptr)
        return Qt::IgnoreAction;
    const Qt::DropAction effect = Effect(mData, offered, proposed);
    mRoot.DragMove({point, mWindow});
    return effect;
}

void PanelDropTarget::DragLeave()
{
    mData = nullptr;
    mDragDrop.Reset();
}

Qt::DropAction PanelDropTarget::Drop(const QMimeData* data, Views::TPoint point,
                                     Qt::DropActions offered, Qt::DropAction proposed)
{
    mData = nullptr;
    const Qt::DropAction effect = Effect(data, offered, proposed);
    if (effect == Qt::IgnoreAction)
        return effect;
    // No shortcut written, nothing for a group to keep: its empty file would stay for good.
    Model::TemporaryShortcut shortcut;
    if (!shortcut.IsValid() || !Model::CreateShortcutFromDropData(data, shortcut.Path()))
        return Qt::IgnoreAction;
    mRoot.DropLink(shortcut.Path(), point);
    // The holder keeps the drag's type until the next button release resets it.
    return effect;
}

void AnswerDropEffect(QDropEvent& event, Qt::DropAction effect)
{
    if (effect == Qt::IgnoreAction) {
        event.ignore();
        return;
    }
    event.setDropAction(effect);
    event.accept();
}

} // namespace Pellavo::Forms
