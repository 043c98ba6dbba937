#pragma once

// Keeps the edge button and the panel on the screens there are. It remembers the places the
// user left them (a drag of the button or a resize of the panel changes those; a placement
// never does), and whenever a screen comes, goes or changes size it shows both windows where
// ScreenPlacement puts them: the button on the top edge of its screen, the panel inside that
// screen, hidden above its top edge when it was hidden.

#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

class QScreen;
class QWidget;

namespace Pellavo::Platform {
class IWindowSystem;
}

namespace Pellavo::Settings {
class IUserSettings;
}

namespace Pellavo::Forms {

class SlideAnimationManager;

class ScreenFollower final : public QObject
{
public:
    /** None is owned; all must outlive this object. */
    ScreenFollower(QWidget& button, QWidget& panel, Platform::IWindowSystem& windowSystem,
                   SlideAnimationManager& slide, Settings::IUserSettings& settings);

    ScreenFollower(const ScreenFollower&) = delete;
    ScreenFollower& operator=(const ScreenFollower&) = delete;

    /** Takes the stored places, shows the button and starts following the screens. The panel
        is left alone until PlacePanel. */
    void Start(int buttonX, QRect panel);
    /** Shows the panel at its stored top, its left and size fitted to the button's screen. */
    void PlacePanel();
    /** Shows both windows for the screens there are now; a shown panel hangs below the
        button, a hidden one above its screen, a sliding one keeps its top. */
    void Place();
    /** Shows the button again for the current visible height; the panel stays. */
    void PlaceButton();

    /** The button's left edge as the user left it. */
    int StoredButtonX();
    /** The panel's left edge and size as the user left them, with its top where the slide
        has it now. */
    QRect StoredPanel();

private:
    void Follow(QScreen* screen);
    /** Notes the user's changes at the first signal of a burst and waits for its end. */
    void OnScreensChanging();
    /** Places both windows once a burst of screen signals is over, and logs where. */
    void OnScreensChanged();
    /** Takes a drag of the button or a resize of the panel since the last placement as the
        user's new place. */
    void AbsorbUserChanges();

    QWidget& mButton;
    QWidget& mPanel;
    Platform::IWindowSystem& mWindowSystem;
    SlideAnimationManager& mSlide;
    Settings::IUserSettings& mSettings;

    int mStoredButtonX = 0;
    QRect mStoredPanel;
    // Where this object last showed them, to tell the user's changes from its own.
    int mShownButtonLeft = 0;
    QRect mShownPanel;
    bool mIsPanelPlaced = false;
    // A screen change comes as a burst of signals (removed, added, resized): one placement.
    QTimer mPlaceTimer;
    bool mScreensChanging = false;
    QSize mButtonSize;
};

} // namespace Pellavo::Forms
