#pragma once

// The edge button: the small yellow window hanging from the top edge of the screen. It owns
// the settings, the culture texts, the promotional entries, the drop-effect variants and the
// slide, makes the panel with all it needs, and slides it in and out of view. The desktop,
// window-system and hotkey services come from the program's composition root.

#include "forms/AdItem.h"
#include "forms/EdgeButtonDragger.h"
#include "forms/EdgeServices.h"
#include "forms/ISlideTimer.h"
#include "forms/SlideAnimationManager.h"
#include "forms/SlideAnimationTicker.h"
#include "os/VistaOrLaterSpecific.h"
#include "os/WinXPSpecific.h"
#include "platform/session/RemoteRequest.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Pellavo::Forms {

class AdIndexPicker;
class ModelPreload;
class ScreenFollower;
class TMainForm;
class WidgetSlideWindow;

class TEdgeForm final : public QWidget
{
public:
    /** Runs the constructor steps: culture texts, the settings, the promotional entries;
        then creates the panel, handing it the groups being read when given. Throws when the
        settings cannot be written on a first run. */
    TEdgeForm(const EdgeServices& services, std::unique_ptr<ModelPreload> preload);
    /** The same, with the panel reading the groups at its first show. */
    explicit TEdgeForm(const EdgeServices& services);
    /** Destroys the panel first. */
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
    /** A request from outside (the remote control, the desktop's Activate, a start asked to
        show the panel): shows the panel with the keyboard as the hotkey does, hides it even
        when pinned, or toggles it against the way it is heading. */
    void OnRemoteRequest(Platform::RemoteRequest request);
    /** Another application became active: slides a shown panel away when auto-hide is on. */
    void ApplicationEvents1Deactivate();

    TMainForm* MainForm() const { return mMainForm.get(); }

    /** Called once the panel's first frame is painted (or a moment after the show when it
        never is), with the hotkey, the reminder and the run-at-logon entry done. */
    std::function<void()> mOnStarted;
    SlideAnimationManager& Slide() { return mSlideAnimationManager; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /** Space and Enter press the button, as a click does. */
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class SlideTimer;

    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void PlaceOnEdge();
    void mSlideAnimationTimerTimer();
    void EnableSlideTimer();
    /** Slides the panel the other way and gives it the keyboard (a hidden panel hands it
        back when it goes). */
    void TogglePanel();
    void LoadAdItems();
    void TryCheckUpdate();
    void UpdateRegistryForAutoStart(bool enabled);
    void OnHideCompleted();
    void GrabHotkey();
    /** What the first frame does not need, run once after it. */
    void AfterFirstFrame();

    const EdgeServices mServices;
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
    Platform::IWindowSystem& mWindowSystem;
    Platform::IGlobalHotkey& mHotkey;
    std::unique_ptr<WidgetSlideWindow> mMasterWindow;
    std::unique_ptr<WidgetSlideWindow> mSlaveWindow;
    std::unique_ptr<TMainForm> mMainForm;
    std::unique_ptr<ScreenFollower> mScreenFollower;
    bool mIsShown = false;
    bool mIsStarted = false;
};

} // namespace Pellavo::Forms
