/*
 * Builds group views with one fixed setup: the caller's callbacks, then the shared decoration,
 * pictures, hint and group, a reload from the model, and the shared drag holder.
 */
#include "views/GroupViewFactory.h"

#include "model/LinkGroupModel.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"

namespace Pellavo::Views {

GroupViewFactory::GroupViewFactory(const PanelPictures& pictures, IDragDropManager* dragDropManager,
                                   Decorate decorate, const QString* emptyHint)
    : mPictures(pictures), mDragDropManager(dragDropManager), mDecorate(std::move(decorate)),
      mEmptyHint(emptyHint)
{}

std::unique_ptr<LinkGroupView>
GroupViewFactory::Create(Model::LinkGroupModel* group,
                         const std::function<void(LinkGroupView&)>& bindCallbacks) const
{
    auto view = std::make_unique<LinkGroupView>();
    // Bound first, so the fields assigned below replace whatever the callbacks may have set.
    if (bindCallbacks)
        bindCallbacks(*view);
    view->mOnDecorate = mDecorate;
    view->mIsBuffered = false;
    view->mPictures = &mPictures;
    view->mEmptyHint = mEmptyHint;
    view->mGroup = group;
    // Runs after mGroup and mPictures are set, because the reload reads the group's settings and
    // takes the background from the pictures.
    view->ReloadFromModel();
    view->SetDragDropManager(mDragDropManager);
    return view;
}

} // namespace Pellavo::Views
