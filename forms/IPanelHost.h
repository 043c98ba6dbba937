#pragma once

// What the panel's helpers (its commands and its keyboard) may ask of the panel window, so
// that none of them depends on the window's class.

#include "views/Rect.h"

#include <memory>

class QWidget;

namespace Pellavo::Model {
class LinkGroupModel;
class PellavoModel;
} // namespace Pellavo::Model

namespace Pellavo::Views {
class LinkGroupView;
class PanelPictures;
class PellavoView;
} // namespace Pellavo::Views

namespace Pellavo::Forms {

class IPanelHost
{
public:
    virtual ~IPanelHost() = default;

    /** The client area's widget, where the views paint and take input. */
    virtual QWidget* Client() const = 0;
    virtual Views::PellavoView& RootView() = 0;
    virtual Model::PellavoModel& Model() = 0;
    virtual const Views::PanelPictures& Pictures() const = 0;
    /** A group view for the group with every callback of the panel bound; the caller hands
        it to the root view, which owns it. */
    virtual std::unique_ptr<Views::LinkGroupView>
    CreateLinkGroupView(Model::LinkGroupModel* group) = 0;
    /** Repaints the whole client area. */
    virtual void InvalidateClient() = 0;

    /** The three context menus, at a point in client coordinates. */
    virtual void OnPellavoViewContextMenu(Views::PellavoView* view, Views::TPoint point) = 0;
    virtual void OnLinkGroupViewContextMenu(Views::LinkGroupView* view, Views::TPoint point) = 0;
    virtual void OnLinkItemContextMenu(Views::LinkGroupView* view, int index,
                                       Views::TPoint point) = 0;

    /** Raises the panel's request-to-hide event. */
    virtual void RequestToHide() = 0;
    /** Asks the edge window, through its exit slot, to end the program. */
    virtual void RequestExitApplication() = 0;

protected:
    IPanelHost() = default;
    IPanelHost(const IPanelHost&) = default;
    IPanelHost& operator=(const IPanelHost&) = default;
};

} // namespace Pellavo::Forms
