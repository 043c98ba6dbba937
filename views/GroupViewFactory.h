#pragma once

// The one place a group view is put together: its group, its background picture by the
// group's index, the frame decoration and the drag-and-drop holder. The panel, the render tool
// and the benchmarks all build their group views here, so each draws exactly as the panel.

#include "views/Rect.h"

#include <functional>
#include <memory>

class QPainter;
class QString;

namespace Pellavo::Model {
class LinkGroupModel;
}

namespace Pellavo::Views {

class IDragDropManager;
class LinkGroupView;
class PanelPictures;

class GroupViewFactory final
{
public:
    using Decorate = std::function<void(QPainter& canvas, const TRect& inner)>;

    /** Nothing is copied: pictures, the holder and the empty group's hint (may be null)
        must outlive the views built here. */
    GroupViewFactory(const PanelPictures& pictures, IDragDropManager* dragDropManager,
                     Decorate decorate, const QString* emptyHint = nullptr);

    /** A new unbuffered view of group: bindCallbacks (may be empty) binds the caller's
        callbacks first, then the decoration, the pictures, the hint, the group,
        ReloadFromModel (which takes the background for the group's index) and the holder, in that order. The caller adds it to the root
        view, which lays it out. */
    std::unique_ptr<LinkGroupView>
    Create(Model::LinkGroupModel* group,
           const std::function<void(LinkGroupView&)>& bindCallbacks = {}) const;

private:
    const PanelPictures& mPictures;
    IDragDropManager* mDragDropManager;
    Decorate mDecorate;
    const QString* mEmptyHint;
};

} // namespace Pellavo::Views
