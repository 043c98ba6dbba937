#pragma once

// The panel: the large window that slides out of the edge button and shows the groups. It
// owns the launcher model, the root view, one view per group and the drag-and-drop holder,
// and turns its window's paint, mouse and drop events into view operations. Its sizing
// border lies around the client area, which a child widget covers.

#include "forms/IPanelHost.h"
#include "forms/PanelClient.h"
#include "forms/PanelContext.h"
#include "forms/PanelMouseRouter.h"
#include "model/PellavoModel.h"
#include "toolkit/lang/CallableSlot.h"
#include "toolkit/lang/TkEvent.h"
#include "views/DragDropManager.h"
#include "views/FrameDecorator.h"
#include "views/GroupViewFactory.h"
#include "views/PanelPictures.h"
#include "views/PellavoView.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QToolButton;

namespace Pellavo::Model {
class LinkGroupModel;
}

namespace Pellavo::Views {
class LinkGroupView;
}

namespace Pellavo::Forms {

class FrameResizer;
class LinkLabel;
class ModelPreload;
class PanelAccessibility;
class PanelCommands;
class PanelDropTarget;
class PanelKeyboard;
class PanelMenus;
class PanelReloader;

class TMainForm final : public QWidget, public IPanelHost, public IPanelClientEvents
{
public:
    /** Everything the panel uses comes with the context; its first show reads the groups. */
    explicit TMainForm(const PanelContext& context, QWidget* parent = nullptr);
    /** The same, with the groups being read on another thread: when they are read for the
        same application folder, the first show takes them instead. */
    TMainForm(const PanelContext& context, std::unique_ptr<ModelPreload> preload,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    /** Shows promotional entry n modulo their number in the link label; nothing without
        entries. */
    void ShowAdLink(int n);

    // Bound by the edge window, which owns what they call.
    Corvex::Lang::CallableSlot<void(bool stick)> mOnChangeStick;
    Corvex::Lang::CallableSlot<void()> mOnRequestExitApplication;
    /** Called once, queued after the panel's first paint: for what the first frame does not
        need. */
    Corvex::Lang::CallableSlot<void()> mOnFirstPaint;

    /** Raised with (the panel, null) to ask the edge window to slide the panel away. */
    Corvex::Lang::TkEvent<void*, void*> mRequestToHide;

    // The client widget's events, in client coordinates.
    void FormPaint(QPaintEvent* event) override;
    void FormResize() override;
    void FormMouseDown(QMouseEvent* event) override;
    void FormMouseMove(QMouseEvent* event) override;
    void FormMouseUp(QMouseEvent* event) override;
    void FormContextPopup(QContextMenuEvent* event) override;
    PanelDropTarget& DropTarget() override { return *mDropTarget; }
    /** A key press of the panel: type to find and the keyboard's way through the groups. */
    void FormKeyDown(QKeyEvent* event);

    /** Draws a group's frame: the group views' mOnDecorate. */
    void DecorateRect(QPainter& canvas, const Views::TRect& inner);

    // What the helpers ask of the panel.
    QWidget* Client() const override;
    Views::PellavoView& RootView() override { return mView; }
    Model::PellavoModel& Model() override { return mModel; }
    const Views::PanelPictures& Pictures() const override { return mPictures; }
    std::unique_ptr<Views::LinkGroupView>
    CreateLinkGroupView(Model::LinkGroupModel* group) override;
    void InvalidateClient() override;
    void OnPellavoViewContextMenu(Views::PellavoView* view, Views::TPoint point) override;
    void OnLinkGroupViewContextMenu(Views::LinkGroupView* view, Views::TPoint point) override;
    void OnLinkItemContextMenu(Views::LinkGroupView* view, int index, Views::TPoint point) override;
    void RequestToHide() override;
    void RequestExitApplication() override;

    /** The window's own parts, for its tests. */
    PanelMenus& Menus() { return *mMenus; }
    PanelCommands& Commands() { return *mCommands; }
    PanelKeyboard& Keyboard() { return *mKeyboard; }
    /** The watcher of the data folder, made after the first paint (or here, when asked
        before it); null before the first show. */
    PanelReloader* Reloader();
    /** Whether a drag, a press, a menu or a dialog is under way: no reload runs then. */
    bool IsBusy() const;
    /** What the accessible tree of the groups asks of the panel. */
    PanelAccessibility& Accessibility() { return *mAccessibility; }
    QLabel* AdLabel() const;
    QToolButton* AddButton() const { return mBtnAdd; }
    QToolButton* StickButton() const { return mBtnStick; }
    QToolButton* AdButton() const { return mBtnShowAdMenu; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;
    /** Tab moves between the groups, not between widgets. */
    bool focusNextPrevChild(bool next) override;

private:
    void BuildBackgroundMenu();
    void BuildAdMenu();
    void ApplyCultureTexts();
    void FormCreate();
    void FormShow();
    void OnElementViewInvalidate(Views::IElementView* view, bool flag);
    void OnShowLinkItemTip(Views::LinkGroupView* view, const QString& text, Views::TPoint point);
    void OnHideLinkItemTip();
    void mBtnStickClick();
    void OnBringToFront(Views::TPoint point);
    void PlaceButtons();
    void ConnectCommands();
    void PrefaultBackingStore();

    const PanelContext mContext;
    Model::PellavoModel mModel;
    Views::DragDropManager mDragDropManager;
    Views::PanelPictures mPictures;
    Views::FrameDecorator mDecorator;
    // The group views it owns point into the model's groups and at the pictures: it goes
    // first. The factory gives each view the root's hint text, so it comes after.
    Views::PellavoView mView;
    Views::GroupViewFactory mFactory;
    std::unique_ptr<ModelPreload> mModelPreload;
    bool mIsShown = false;
    bool mIsPainted = false;
    bool mIsModelShown = false;
    /** The backing store bitmap whose pages were last mapped in ahead of a paint. */
    const void* mPrefaultedStore = nullptr;

    PanelClient* mClient;
    QToolButton* mBtnStick;
    QToolButton* mBtnAdd;
    LinkLabel* mLbLink;
    QToolButton* mBtnShowAdMenu;
    std::unique_ptr<PanelMouseRouter> mMouseRouter;
    std::unique_ptr<PanelDropTarget> mDropTarget;
    std::unique_ptr<FrameResizer> mResizer;
    std::unique_ptr<PanelMenus> mMenus;
    std::unique_ptr<PanelCommands> mCommands;
    std::unique_ptr<PanelKeyboard> mKeyboard;
    std::unique_ptr<PanelReloader> mReloader;
    // Goes first: it drops the groups' accessible interfaces while the views still exist.
    std::unique_ptr<PanelAccessibility> mAccessibility;
};

} // namespace Pellavo::Forms
