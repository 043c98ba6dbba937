#pragma once

// The panel: the large window that slides out of the edge button and shows the groups. It
// owns the launcher model, the root view, one view per group and the drag-and-drop holder,
// and turns its window's paint, mouse and drop events into view operations. Its sizing
// border lies around the client area, which a child widget covers.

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

namespace Pellavo::Platform {
class IDesktopShell;
class IGlobalHotkey;
} // namespace Pellavo::Platform

namespace Pellavo::Settings {
class ICultureManager;
class IUserSettings;
} // namespace Pellavo::Settings

namespace Pellavo::Os {
class IOsSpecific;
}

namespace Pellavo::Views {
class LinkGroupView;
}

namespace Pellavo::Forms {

struct AdItem;
class FrameResizer;
class LinkLabel;
class ModelPreload;
class PanelClient;
class PanelCommands;
class PanelDropTarget;
class PanelKeyboard;
class PanelMenus;

class TMainForm final : public QWidget
{
public:
    /** The shell reaches the desktop for every group and shortcut; not owned. */
    explicit TMainForm(Platform::IDesktopShell* shell, QWidget* parent = nullptr);
    ~TMainForm() override;

    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    /** The application folder; the model's data root is its "Data" subfolder. */
    void SetAppDataFolder(const QString& folder);

    /** The groups being read on another thread for the application folder; the first show
        takes them instead of reading the folder itself, when the folders agree. */
    void SetModelPreload(std::unique_ptr<ModelPreload> preload);

    /** Shows promotional entry n modulo their number in the link label; nothing without
        entries. */
    void ShowAdLink(int n);

    /** Makes a group view for the group with every callback of the panel bound. */
    Views::LinkGroupView* CreateLinkGroupView(Model::LinkGroupModel* group);

    /** The client area's widget, where the views paint and take input. */
    QWidget* Client() const;

    // Handed over by the edge window before the first show; none is owned.
    Settings::IUserSettings* mUserSettings = nullptr;
    Settings::ICultureManager* mCultureManager = nullptr;
    Os::IOsSpecific* mOsSpecific = nullptr;
    const std::vector<AdItem>* mAdItems = nullptr;
    /** For the Options dialog, which tells whether the chosen hotkey was taken. */
    Platform::IGlobalHotkey* mHotkey = nullptr;
    Corvex::Lang::CallableSlot<void(bool stick)> mOnChangeStick;
    Corvex::Lang::CallableSlot<void()> mOnRequestExitApplication;

    /** Raised with (the panel, null) to ask the edge window to slide the panel away. */
    Corvex::Lang::TkEvent<void*, void*> mRequestToHide;

    // The client widget's events, in client coordinates.
    void FormPaint(QPaintEvent* event);
    void FormResize();
    void FormMouseDown(QMouseEvent* event);
    void FormMouseMove(QMouseEvent* event);
    void FormMouseUp(QMouseEvent* event);
    void FormContextPopup(QContextMenuEvent* event);
    /** A key press of the panel: type to find and the keyboard's way through the groups. */
    void FormKeyDown(QKeyEvent* event);

    /** Draws a group's frame: the group views' mOnDecorate. */
    void DecorateRect(QPainter& canvas, const Views::TRect& inner);

    /** The root view and the model, for the commands and the window's own tests. */
    Views::PellavoView& RootView() { return mView; }
    Model::PellavoModel& Model() { return mModel; }
    PanelDropTarget& DropTarget() { return *mDropTarget; }
    const Views::PanelPictures& Pictures() const { return mPictures; }
    Platform::IDesktopShell* Shell() const { return mShell; }
    PanelMenus& Menus() { return *mMenus; }
    PanelCommands& Commands() { return *mCommands; }
    PanelKeyboard& Keyboard() { return *mKeyboard; }
    QLabel* AdLabel() const;
    QToolButton* AddButton() const { return mBtnAdd; }
    QToolButton* StickButton() const { return mBtnStick; }
    QToolButton* AdButton() const { return mBtnShowAdMenu; }

    /** Whether view is one of the panel's group views now. */
    bool IsGroupView(const Views::LinkGroupView* view) const;
    /** Deletes a group view the root view no longer holds. */
    void DestroyGroupView(Views::LinkGroupView* view);
    /** Repaints the whole client area. */
    void InvalidateClient();

    // The menus: built, localised and opened here, their commands in PanelCommands.
    void BuildBackgroundMenu();
    void BuildAdMenu();
    void ApplyCultureTexts();
    void OnPellavoViewContextMenu(Views::PellavoView* view, Views::TPoint point);
    void OnLinkGroupViewContextMenu(Views::LinkGroupView* view, Views::TPoint point);
    void OnLinkItemContextMenu(Views::LinkGroupView* view, int index, Views::TPoint point);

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

    Platform::IDesktopShell* mShell;
    Model::PellavoModel mModel;
    Views::PellavoView mView;
    Views::DragDropManager mDragDropManager;
    Views::PanelPictures mPictures;
    Views::FrameDecorator mDecorator;
    Views::GroupViewFactory mFactory;
    std::vector<std::unique_ptr<Views::LinkGroupView>> mGroupViews;
    QString mAppDataFolder;
    std::unique_ptr<ModelPreload> mModelPreload;
    bool mIsShown = false;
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
};

} // namespace Pellavo::Forms
