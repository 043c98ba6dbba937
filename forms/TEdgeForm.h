#pragma once

// The edge button: the small yellow window hanging from the top edge of the screen, and the
// composition root of the program. It owns the settings, the culture texts, the promotional
// entries, the drop-effect variants, the desktop and window-system services and the slide,
// creates the panel, and slides it in and out of view.

#include "forms/AdItem.h"
#include "forms/EdgeButtonDragger.h"
#include "forms/ISlideTimer.h"
#include "forms/SlideAnimationManager.h"
#include "forms/SlideAnimationTicker.h"
#include "os/VistaOrLaterSpecific.h"
#include "os/WinXPSpecific.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace Pellavo::Platform {
class IDesktopShell;
class IGlobalHotkey;
class IWindowSystem;
} // namespace Pellavo::Platform

namespace Pellavo::Platform {
class IDesktopActions;
}

namespace Pellavo::Forms {

class AdIndexPicker;
class ModelPreload;
class ScreenFollower;
class TMainForm;
class WidgetSlideWindow;

class TEdgeForm final : public QWidget
{
public:
    /** Runs the constructor steps: culture texts, the application folder, the settings, the
        promotional entries; then creates the panel. Throws when the settings cannot be
        written on a first run. Starts programs and opens web pages through the desktop. */
    TEdgeForm();
    /** The same, starting and opening everything through actions (a recorder in tests). */
    explicit TEdgeForm(std::unique_ptr<Platform::IDesktopActions> actions);
    /** The same, with the groups already being read: the panel takes them when the preload
        reads this program's application folder. */
    explicit TEdgeForm(std::unique_ptr<ModelPreload> preload);
    /** Destroys the panel first, then closes the loggers: "Close Loggers" is the log's last
        line. */
    ~TEdgeForm() override;

    TEdgeForm(const TEdgeForm&) = delete;
    TEdgeForm& operator=(const TEdgeForm&) = delete;

    /** auto-hide = not stick; the panel's stick button. */
    void ChangeStick(bool stick);
    /** Closes this window, which ends the program; the panel's exit command. */
    void OnRequestExitApplication();
    /** The panel's request to hide: slides it away when shown and auto-hide is on. */
    void OnSlaveRequestToHide(void* sender, void* arg);
    void OnUserSettingsFloatingButtonVisibleHeight(Settings::IUserSettings* sender, void* arg);
    void OnAutoStartEnabledChanged(Settings::IUserSettings* sender, void* arg);
    /** Takes the hotkey the settings now name, unless it is the one already held. */
    void OnHotkeyChanged(Settings::IUserSettings* sender, void* arg);
    /** The global hotkey: slides the panel the other way, as a click on the button does. */
    void OnHotkeyActivated();
    /** Another application became active: slides a shown panel away when auto-hide is on. */
    void ApplicationEvents1Deactivate();

    TMainForm* MainForm() const { return mMainForm.get(); }
    /** Where every program start and opened web page goes; owned here. */
    Platform::IDesktopActions* DesktopActions() const { return mDesktopActions.get(); }
    SlideAnimationManager& Slide() { return mSlideAnimationManager; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TEdgeForm(std::unique_ptr<Platform::IDesktopActions> actions,
              std::unique_ptr<ModelPreload> preload);

    class SlideTimer;

    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void PlaceOnEdge();
    void mSlideAnimationTimerTimer();
    void EnableSlideTimer();
    void LoadAdItems();
    void TryCheckUpdate();
    void UpdateRegistryForAutoStart(bool enabled);
    void OnHideCompleted();
    void GrabHotkey();

    SlideAnimationManager mSlideAnimationManager;
    EdgeButtonDragger mDragger;
    QString mAppDataFolder;
    Settings::UserSettings mUserSettings;
    Os::WinXPSpecific mWinXPSpecific;
    Os::VistaOrLaterSpecific mVistaOrLaterSpecific;
    Os::IOsSpecific* mOsSpecific = nullptr;
    Settings::CultureManager mCultureManager;
    std::vector<AdItem> mAdItems;

    QTimer mSlideAnimationTimer;
    std::unique_ptr<SlideTimer> mTimerPort;
    std::unique_ptr<SlideAnimationTicker> mTicker;
    std::unique_ptr<AdIndexPicker> mAdPicker;
    std::unique_ptr<Platform::IDesktopActions> mDesktopActions;
    std::unique_ptr<Platform::IDesktopShell> mShell;
    std::unique_ptr<Platform::IWindowSystem> mWindowSystem;
    std::unique_ptr<Platform::IGlobalHotkey> mHotkey;
    std::unique_ptr<WidgetSlideWindow> mMasterWindow;
    std::unique_ptr<WidgetSlideWindow> mSlaveWindow;
    std::unique_ptr<TMainForm> mMainForm;
    std::unique_ptr<ScreenFollower> mScreenFollower;
    bool mIsShown = false;
};

} // namespace Pellavo::Forms
