#include "forms/TEdgeForm.h"

#include "forms/AdIndexPicker.h"
#include "forms/AdItems.h"
#include "forms/ModelPreload.h"
#include "forms/PanelDropTarget.h"
#include "forms/ScreenFollower.h"
#include "forms/SlideRequest.h"
#include "forms/TMainForm.h"
#include "forms/UpdateReminder.h"
#include "forms/WidgetSlideWindow.h"
#include "platform/autostart/AutoStartEntry.h"
#include "platform/system/EnsureFolder.h"
#include "platform/x11/IGlobalHotkey.h"
#include "platform/x11/IWindowSystem.h"
#include "toolkit/common/DateTime.h"
#include "toolkit/lang/Delegate2.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"
#include "toolkit/logging/StartupTimeline.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>

#include <exception>

#include <functional>

namespace Pellavo::Forms {

namespace Logging = Corvex::Common::Logging;
using Corvex::Lang::delegate2;

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 77;
constexpr qreal kOpacity = 180.0 / 255.0;
// The y part of the stored button position; only its left edge counts.
constexpr int kStoredButtonY = 500;
// How long after the show the services wait for the panel's first paint at most.
constexpr int kStartedFallbackMs = 1000;

Views::TPoint CursorPos()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

} // namespace

/** The Qt timer as the slide's ticker sees it. */
class TEdgeForm::SlideTimer final : public ISlideTimer
{
public:
    explicit SlideTimer(QTimer& timer) : mTimer(timer) {}
    void Enable() override
    {
        if (!mTimer.isActive())
            mTimer.start();
    }
    void Disable() override { mTimer.stop(); }

private:
    QTimer& mTimer;
};

TEdgeForm::TEdgeForm(const EdgeServices& services) : TEdgeForm(services, nullptr) {}

TEdgeForm::TEdgeForm(const EdgeServices& services, std::unique_ptr<ModelPreload> preload)
    : mServices(services), mWindowSystem(services.windowSystem), mHotkey(services.hotkey)
{
    // The form as designed: a borderless 100 x 77 yellow rectangle, partly see-through.
    setWindowTitle(QStringLiteral("EdgeForm"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    setPalette(palette);
    setWindowOpacity(kOpacity);
    // A button the keyboard can reach once it has the focus (after the panel hands it back).
    setFocusPolicy(Qt::StrongFocus);
    mSlideAnimationTimer.setInterval(10);

    SCOPE_TRACE("TEdgeForm::TEdgeForm");
    // Here a drop makes a shortcut and leaves the dropped file where it is: the variant that
    // answers "link" where the source offers it, else "copy", and never "move".
    mOsSpecific = &mVistaOrLaterSpecific;

    mCultureManager.Initialize();
    Logging::LogInf("TEdgeForm::TEdgeForm", "User Culture: ", mCultureManager.GetCultureName());
    Settings::LoadCultureTexts(mCultureManager, QStringLiteral("CultureText"));

    mAppDataFolder = mServices.appDataFolder;
    Platform::EnsureFolder(mAppDataFolder);
    mUserSettings.SetFolder(mAppDataFolder);
    mUserSettings.Load();

    LoadAdItems();
    Logging::StartupTimeline::Run().Mark("settings_culture");

    mTimerPort = std::make_unique<SlideTimer>(mSlideAnimationTimer);
    mTicker = std::make_unique<SlideAnimationTicker>(mSlideAnimationManager, *mTimerPort);
    mTicker->mOnHideCompleted = [this] { OnHideCompleted(); };
    mAdPicker = std::make_unique<AdIndexPicker>();
    connect(&mSlideAnimationTimer, &QTimer::timeout, this, [this] { mSlideAnimationTimerTimer(); });

    connect(&mWindowSystem, &Platform::IWindowSystem::OtherApplicationActivated, this,
            [this] { ApplicationEvents1Deactivate(); });
    connect(&mHotkey, &Platform::IGlobalHotkey::Activated, this, [this] { OnHotkeyActivated(); });
    FormCreate();
    // Everything the panel uses exists now: it is made with all of it.
    const PanelContext context{mAppDataFolder,   mUserSettings, mCultureManager,  mAdItems,
                               &mServices.shell, mOsSpecific,   &mServices.hotkey};
    mMainForm = std::make_unique<TMainForm>(context, std::move(preload));
    Logging::StartupTimeline::Run().Mark("windows");
}

TEdgeForm::~TEdgeForm()
{
    // The panel goes first, as the application destroys it before its main window.
    mScreenFollower.reset();
    mMainForm.reset();
    {
        SCOPE_TRACE("TEdgeForm::FormDestroy");
    }
    {
        SCOPE_TRACE("~TEdgeForm::TEdgeForm");
    }
}

void TEdgeForm::FormCreate()
{
    SCOPE_TRACE("TEdgeForm::FormCreate");
    {
        // The window is made by Qt with its own parameters, which are left as they are.
        SCOPE_TRACE("TEdgeForm::CreateParams");
    }
    setAcceptDrops(true);
    mWindowSystem.MakeEdgeWindow(this);
    mSlideAnimationTimer.stop();
}

void TEdgeForm::showEvent(QShowEvent* /*event*/)
{
    if (mIsShown)
        return;
    mIsShown = true;
    FormShow();
}

void TEdgeForm::PlaceOnEdge()
{
    // The stored places stay as the user left them; the screens there are decide where both
    // windows show, now and whenever they change.
    const QPoint size = mUserSettings.GetMainWindowSize();
    mScreenFollower = std::make_unique<ScreenFollower>(*this, *mMainForm, mWindowSystem,
                                                       mSlideAnimationManager, mUserSettings);
    mScreenFollower->Start(mUserSettings.GetStartButtonPos().x(),
                           QRect(mUserSettings.GetMainWindowPos(), QSize(size.x(), size.y())));
}

void TEdgeForm::FormShow()
{
    SCOPE_TRACE("TEdgeForm::FormShow");
    PlaceOnEdge();

    TMainForm& panel = *mMainForm;
    panel.mRequestToHide.Subscribe(
        delegate2<TEdgeForm, TEdgeForm, void*, void*>(this, &TEdgeForm::OnSlaveRequestToHide));
    panel.mOnChangeStick = std::bind_front(&TEdgeForm::ChangeStick, this);
    panel.mOnRequestExitApplication = std::bind_front(&TEdgeForm::OnRequestExitApplication, this);
    panel.mOnFirstPaint = std::bind_front(&TEdgeForm::AfterFirstFrame, this);
    mWindowSystem.MakeEdgeWindow(&panel);
    mScreenFollower->PlacePanel();
    Logging::StartupTimeline::Run().Mark("edge_place");
    panel.show();

    mUserSettings.FloatingButtonVisibleHeightChanged.Subscribe(
        delegate2<TEdgeForm, TEdgeForm, Settings::IUserSettings*, void*>(
            this, &TEdgeForm::OnUserSettingsFloatingButtonVisibleHeight));
    mUserSettings.AutoStartEnabledChanged.Subscribe(
        delegate2<TEdgeForm, TEdgeForm, Settings::IUserSettings*, void*>(
            this, &TEdgeForm::OnAutoStartEnabledChanged));
    mUserSettings.HotkeyChanged.Subscribe(
        delegate2<TEdgeForm, TEdgeForm, Settings::IUserSettings*, void*>(
            this, &TEdgeForm::OnHotkeyChanged));

    mMasterWindow = std::make_unique<WidgetSlideWindow>(*this, mWindowSystem);
    mSlaveWindow = std::make_unique<WidgetSlideWindow>(panel, mWindowSystem);
    mSlideAnimationManager.SetWindows(mMasterWindow.get(), mSlaveWindow.get());
    // Not activated: a start takes the keyboard from no one, and a screen reader stays quiet.
    EnableSlideTimer();
    Logging::StartupTimeline::Run().Mark("edge_show");
    // A panel that is never painted (no screen shows it) still gets the rest in a moment.
    QTimer::singleShot(kStartedFallbackMs, this, [this] { AfterFirstFrame(); });
}

void TEdgeForm::AfterFirstFrame()
{
    if (mIsStarted)
        return;
    mIsStarted = true;
    TryCheckUpdate();
    UpdateRegistryForAutoStart(mUserSettings.GetIsAutoStartEnabled());
    GrabHotkey();
    if (mOnStarted)
        mOnStarted();
}

void TEdgeForm::GrabHotkey()
{
    SCOPE_TRACE("TEdgeForm::GrabHotkey");
    mHotkey.Grab(mUserSettings.GetHotkey());
}

void TEdgeForm::OnHotkeyChanged(Settings::IUserSettings* sender, void* /*arg*/)
{
    SCOPE_TRACE("TEdgeForm::OnHotkeyChanged");
    // Every save announces the hotkey, also the one already held; only one that another
    // program held, or that the desktop (its user) declined, is worth another try.
    using State = Platform::IGlobalHotkey::State;
    const State state = mHotkey.GetState();
    if (sender->GetHotkey() == mHotkey.Sequence() && state != State::HeldByOther &&
        state != State::Declined)
        return;
    mHotkey.Grab(sender->GetHotkey());
}

void TEdgeForm::OnHotkeyActivated()
{
    SCOPE_TRACE("TEdgeForm::OnHotkeyActivated");
    Logging::LogInf("TEdgeForm::OnHotkeyActivated", Logging::kUserMarker);
    TogglePanel();
}

void TEdgeForm::TogglePanel()
{
    EnableSlideTimer();
    if (mMainForm)
        mWindowSystem.Activate(mMainForm.get());
}

void TEdgeForm::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    SCOPE_TRACE("TEdgeForm::keyPressEvent");
    Logging::LogInf("TEdgeForm::keyPressEvent", Logging::kUserMarker);
    // Held down, the key repeats; one press is one slide.
    if (!event->isAutoRepeat())
        TogglePanel();
    event->accept();
}

void TEdgeForm::OnRemoteRequest(Platform::RemoteRequest request)
{
    SCOPE_TRACE("TEdgeForm::OnRemoteRequest");
    Logging::LogInf("TEdgeForm::OnRemoteRequest", Logging::kUserMarker,
                    Platform::MethodOf(request));
    const SlideRequest plan =
        SlideRequest::For(request, mSlideAnimationManager.mState, mSlideAnimationTimer.isActive());
    if (plan.state)
        mSlideAnimationManager.mState = *plan.state;
    if (plan.enableTimer)
        EnableSlideTimer();
    if (plan.activate && mMainForm)
        mWindowSystem.Activate(mMainForm.get());
}

void TEdgeForm::EnableSlideTimer()
{
    if (!mSlideAnimationTimer.isActive())
        mSlideAnimationTimer.start();
}

void TEdgeForm::mSlideAnimationTimerTimer()
{
    mTicker->Tick();
}

void TEdgeForm::OnHideCompleted()
{
    const std::optional<std::size_t> index = mAdPicker->Pick(mAdItems.size());
    if (index && mMainForm)
        mMainForm->ShowAdLink(static_cast<int>(*index));
}

void TEdgeForm::mousePressEvent(QMouseEvent* event)
{
    mDragger.Press(CursorPos(), event->button());
}

void TEdgeForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    mDragger.Press(CursorPos(), event->button(), true);
}

void TEdgeForm::mouseMoveEvent(QMouseEvent* /*event*/)
{
    const bool leftHeld = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    const int dx = mDragger.Move(CursorPos(), leftHeld);
    if (dx != 0)
        mWindowSystem.MoveTo(this, {geometry().left() + dx, geometry().top()});
}

void TEdgeForm::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDragging = mDragger.mIsDragging;
    const bool toggles = mDragger.Release(CursorPos(), event->button());
    // Left on another screen, the button hangs from that screen's top edge.
    if (wasDragging && !mDragger.mIsDragging && mScreenFollower)
        mScreenFollower->Place();
    if (toggles)
        TogglePanel();
}

void TEdgeForm::ApplicationEvents1Deactivate()
{
    SCOPE_TRACE("TEdgeForm::ApplicationEvents1Deactivate");
    if (mSlideAnimationManager.mState == SlideAnimationManager::Shown &&
        mSlideAnimationManager.mIsAutoHideEnabled && mMainForm && mMainForm->isVisible())
        EnableSlideTimer();
}

void TEdgeForm::OnSlaveRequestToHide(void* /*sender*/, void* /*arg*/)
{
    SCOPE_TRACE("TEdgeForm::OnSlaveRequestToHide");
    if (mSlideAnimationManager.mState == SlideAnimationManager::Shown &&
        mSlideAnimationManager.mIsAutoHideEnabled) {
        EnableSlideTimer();
        // The keyboard goes back to the button: a panel out of sight keeps neither it nor the
        // active window's place, and Space or Enter bring the panel back.
        if (mMainForm && mMainForm->isActiveWindow())
            mWindowSystem.Activate(this);
    }
}

void TEdgeForm::ChangeStick(bool stick)
{
    SCOPE_TRACE("TEdgeForm::ChangeStick");
    mSlideAnimationManager.mIsAutoHideEnabled = !stick;
}

void TEdgeForm::OnRequestExitApplication()
{
    SCOPE_TRACE("TEdgeForm::OnRequestExitApplication");
    close();
}

void TEdgeForm::OnUserSettingsFloatingButtonVisibleHeight(Settings::IUserSettings* sender,
                                                          void* /*arg*/)
{
    SCOPE_TRACE("TEdgeForm::OnUserSettingsFloatingButtonVisibleHeight");
    if (mScreenFollower) {
        mScreenFollower->PlaceButton();
        return;
    }
    mWindowSystem.MoveTo(this,
                         {geometry().left(), sender->GetFloatingButtonVisibleHeight() - height()});
}

void TEdgeForm::OnAutoStartEnabledChanged(Settings::IUserSettings* sender, void* /*arg*/)
{
    SCOPE_TRACE("TEdgeForm::OnAutoStartEnabledChanged");
    UpdateRegistryForAutoStart(sender->GetIsAutoStartEnabled());
}

void TEdgeForm::closeEvent(QCloseEvent* event)
{
    // A tool window's close does not end the loop by itself; this one is the main window. The
    // loop ends whatever the close query throws: a program left running holds the instance
    // lock, and the next Exit or signal would only fail the same way.
    const auto quit = qScopeGuard([] { QCoreApplication::quit(); });
    event->accept();
    FormCloseQuery();
    {
        SCOPE_TRACE("TEdgeForm::FormClose");
    }
}

void TEdgeForm::FormCloseQuery()
{
    SCOPE_TRACE("TEdgeForm::FormCloseQuery");
    // The places the user left, not where a smaller screen shows the windows now.
    const int buttonX = mScreenFollower ? mScreenFollower->StoredButtonX() : geometry().left();
    mUserSettings.SetStartButtonPos({buttonX, kStoredButtonY});
    if (mMainForm) {
        const QRect panel =
            mScreenFollower ? mScreenFollower->StoredPanel() : mMainForm->geometry();
        mUserSettings.SetMainWindowPos(panel.topLeft());
        mUserSettings.SetMainWindowSize({panel.width(), panel.height()});
    }
    try {
        mUserSettings.Save();
    } catch (const std::exception& error) {
        // Logged only: a logout or a shutdown waits for no one to answer a box, and the
        // program ends all the same. The places of this run are lost.
        Logging::LogErr("TEdgeForm::FormCloseQuery", QString::fromUtf8(error.what()));
    }
}

void TEdgeForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (mMainForm)
        mMainForm->raise();
    if (mSlideAnimationManager.mState == SlideAnimationManager::Hidden &&
        mSlideAnimationManager.mIsAutoHideEnabled)
        EnableSlideTimer();
    AnswerDropEffect(
        *event, Os::DropEffect(mOsSpecific, event->possibleActions(), event->proposedAction()));
}

void TEdgeForm::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDropEffect(
        *event, Os::DropEffect(mOsSpecific, event->possibleActions(), event->proposedAction()));
}

void TEdgeForm::dragLeaveEvent(QDragLeaveEvent* /*event*/) {}

void TEdgeForm::dropEvent(QDropEvent* event)
{
    // Whatever is dropped on the button itself is ignored; the source still hears the effect.
    AnswerDropEffect(
        *event, Os::DropEffect(mOsSpecific, event->possibleActions(), event->proposedAction()));
}

void TEdgeForm::LoadAdItems()
{
    mAdItems = LoadAdItemList(mCultureManager);
}

void TEdgeForm::TryCheckUpdate()
{
    SCOPE_TRACE("TEdgeForm::TryCheckUpdate");
    UpdateReminder reminder(
        mUserSettings, mCultureManager, mServices.desktopActions, [](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                            QMessageBox::Ok);
            box.exec();
        });
    reminder.Run(Corvex::Common::DateTime::DayNumber());
}

void TEdgeForm::UpdateRegistryForAutoStart(bool enabled)
{
    SCOPE_TRACE("TEdgeForm::UpdateRegistryForAutoStart");
    const Platform::AutoStartEntry entry(Platform::AutoStartEntry::DefaultFolder(),
                                         QCoreApplication::applicationFilePath());
    const Platform::AutoStartEntry::Outcome outcome = entry.Update(enabled);
    if (outcome.error.isEmpty())
        return;
    Logging::LogErr("TEdgeForm::UpdateRegistryForAutoStart", outcome.error);
    // Told without waiting for an answer: this also runs while the program closes.
    auto* box = new QMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                                outcome.error, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace Pellavo::Forms
