// The edge button and the panel following screen changes, their stored places kept.

#include "forms/ScreenFollower.h"

#include "forms/ScreenPlacement.h"
#include "forms/SlideAnimationManager.h"
#include "platform/x11/IWindowSystem.h"
#include "settings/IUserSettings.h"
#include "toolkit/logging/Log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace Pellavo::Forms {

namespace {

namespace Logging = Corvex::Common::Logging;

// Each screen signal restarts the single-shot timer, so a burst of signals ends in one placement
// this many milliseconds after its last signal.
constexpr int kPlaceDelayMs = 50;

// A fresh snapshot on each call; ScreenPlacement drops empty rectangles and sorts the rest, so
// each call sees the layout as it is now.
ScreenPlacement CurrentScreens()
{
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->geometry());
    return ScreenPlacement(std::move(screens));
}

// Formats a rectangle for the log as "left,top widthxheight", for example "0,0 1920x1080".
QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

} // namespace

ScreenFollower::ScreenFollower(QWidget& button, QWidget& panel,
                               Platform::IWindowSystem& windowSystem, SlideAnimationManager& slide,
                               Settings::IUserSettings& settings)
    : mButton(button), mPanel(panel), mWindowSystem(windowSystem), mSlide(slide),
      mSettings(settings)
{
    mPlaceTimer.setSingleShot(true);
    mPlaceTimer.setInterval(kPlaceDelayMs);
    connect(&mPlaceTimer, &QTimer::timeout, this, &ScreenFollower::OnScreensChanged);
}

void ScreenFollower::Start(int buttonX, QRect panel)
{
    mStoredButtonX = buttonX;
    mStoredPanel = panel;
    mShownButtonLeft = mButton.geometry().left();
    PlaceButton();

    // Without a QGuiApplication the cast gives null and no screen signals can be followed, but the
    // button has still been placed.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    for (QScreen* screen : QGuiApplication::screens())
        Follow(screen);
    // A screen that comes is followed for its own geometry changes first, then counted as part of
    // the burst.
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        Follow(screen);
        OnScreensChanging();
    });
    connect(application, &QGuiApplication::screenRemoved, this,
            [this](QScreen*) { OnScreensChanging(); });
}

void ScreenFollower::Follow(QScreen* screen)
{
    // With this object as the context, Qt drops the connection when this object is destroyed.
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { OnScreensChanging(); });
}

void ScreenFollower::OnScreensChanging()
{
    // Qt 6.8 gives a window whose screen went the logical geometry its device pixels have at
    // the factor of the screen it is moved to: what the user changed is taken at the first
    // signal of a burst, and nothing after it until the windows are placed again.
    if (!mScreensChanging) {
        // This runs before mScreensChanging is set, because AbsorbUserChanges ignores everything
        // while screens are changing; the button size is kept so it can be restored once the burst
        // ends.
        AbsorbUserChanges();
        mButtonSize = mButton.size();
        mScreensChanging = true;
    }
    mPlaceTimer.start();
}

void ScreenFollower::PlacePanel()
{
    const QRect shown = CurrentScreens().PanelRect(mStoredButtonX, mStoredPanel,
                                                   mSettings.GetFloatingButtonVisibleHeight());
    mPanel.resize(shown.size());
    mWindowSystem.MoveTo(&mPanel, shown.topLeft());
    // Recording what this object showed lets AbsorbUserChanges tell a later resize by the user
    // apart from this placement.
    mShownPanel = mPanel.geometry();
    mIsPanelPlaced = true;
}

void ScreenFollower::AbsorbUserChanges()
{
    // Geometry that windows get during a screen change comes from Qt, not the user, so none of it
    // is taken as a new place.
    if (mScreensChanging)
        return;
    const int left = mButton.geometry().left();
    // For example, stored 100 and shown 100, then the user drags the button to 300: both become
    // 300.
    if (left != mShownButtonLeft) {
        mStoredButtonX = left;
        mShownButtonLeft = left;
    }
    // Before the first PlacePanel, mShownPanel is still empty, so comparing against it would take
    // the whole panel as a user change.
    if (!mIsPanelPlaced)
        return;
    // Each edge on its own: widening a panel cut down to a small screen keeps its stored
    // height, and so on.
    const QRect panel = mPanel.geometry();
    // The top is never compared, since it belongs to the slide.
    if (panel.left() != mShownPanel.left())
        mStoredPanel.moveLeft(panel.left());
    if (panel.width() != mShownPanel.width())
        mStoredPanel.setWidth(panel.width());
    if (panel.height() != mShownPanel.height())
        mStoredPanel.setHeight(panel.height());
    mShownPanel = panel;
}

void ScreenFollower::PlaceButton()
{
    AbsorbUserChanges();
    const ScreenPlacement placement = CurrentScreens();
    const QPoint button = placement.ButtonTopLeft(mStoredButtonX, mButton.size(),
                                                  mSettings.GetFloatingButtonVisibleHeight());
    mWindowSystem.MoveTo(&mButton, button);
    // The left as the window system actually placed it, so that only a later drag differs from it.
    mShownButtonLeft = mButton.geometry().left();
    // The slide hides the panel above this top edge.
    mSlide.mScreenTop = placement.ScreenTop(mStoredButtonX);
}

void ScreenFollower::Place()
{
    PlaceButton();
    if (!mIsPanelPlaced)
        return;
    const ScreenPlacement placement = CurrentScreens();
    const int visibleHeight = mSettings.GetFloatingButtonVisibleHeight();
    const QRect fitted = placement.PanelRect(mStoredButtonX, mStoredPanel, visibleHeight);
    // A panel that is still sliding keeps its current top.
    int top = mPanel.geometry().top();
    if (mSlide.mState == SlideAnimationManager::Shown)
        top = mButton.geometry().bottom() + 1;
    else if (mSlide.mState == SlideAnimationManager::Hidden)
        top = mSlide.mScreenTop - SlideAnimationManager::kHiddenGap - fitted.height();
    mPanel.resize(fitted.size());
    mWindowSystem.MoveTo(&mPanel, {fitted.left(), top});
    mShownPanel = mPanel.geometry();
}

void ScreenFollower::OnScreensChanged()
{
    QStringList screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(Describe(screen->geometry()));
    // Restores the size taken at the first signal, before Place uses it.
    mButton.resize(mButtonSize);
    Place();
    // Cleared only after Place, so the AbsorbUserChanges inside PlaceButton still skips the
    // geometry that Qt gave during the change.
    mScreensChanging = false;
    Logging::LogInf("ScreenFollower::OnScreensChanged", "screens ",
                    screens.join(QStringLiteral("; ")), ": button at ",
                    Describe(mButton.geometry()), ", panel at ", Describe(mPanel.geometry()));
}

int ScreenFollower::StoredButtonX()
{
    // Takes in any drag made since the last placement before answering.
    AbsorbUserChanges();
    return mStoredButtonX;
}

QRect ScreenFollower::StoredPanel()
{
    AbsorbUserChanges();
    // The top is the panel's current one, because the stored top is only the slide's to set.
    return {mStoredPanel.left(), mPanel.geometry().top(), mStoredPanel.width(),
            mStoredPanel.height()};
}

} // namespace Pellavo::Forms
