/*
 * Builds and runs the panel window. The constructor makes the client widget, the flat buttons and
 * the link label, then the helpers (mouse router, drop target, resizer, menus, commands, keyboard,
 * accessibility), and wires their callbacks to each other and to the menu actions. The first show
 * opens the model, taking groups read on another thread when they were read for the same
 * application folder, makes one view per group and lays them all out once. The client's paints go
 * through FormPaint to the root view, and the first one queues the reloader, the shell's pixmap
 * store and mOnFirstPaint. The window itself paints only its sizing border, and its own mouse
 * events drive the frame resizer while the client's events go to the mouse router.
 */
#include "forms/TMainForm.h"

#include "forms/AdItem.h"
#include "forms/FrameResizer.h"
#include "forms/LinkLabel.h"
#include "forms/ModelPreload.h"
#include "forms/PanelAccessibility.h"
#include "forms/PanelClient.h"
#include "forms/PanelCommands.h"
#include "forms/PanelDropTarget.h"
#include "forms/PanelKeyboard.h"
#include "forms/PanelMenus.h"
#include "forms/PanelReloader.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "platform/shell/IDesktopShell.h"
#include "settings/ICultureManager.h"
#include "settings/IUserSettings.h"
#include "settings/UserSettings.h"
#include "toolkit/common/PagePrefault.h"
#include "toolkit/logging/Log.h"
#include "toolkit/logging/ScopeTrace.h"
#include "toolkit/logging/StartupTimeline.h"
#include "views/LinkGroupView.h"
#include "views/Pictures.h"
#include "views/WindowRepaint.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace Pellavo::Forms {

namespace {

// The sizing border around the client area.
constexpr int kBorderWidth = 4;
// Fills the whole window in paintEvent; the client covers all but the border ring, so only the
// border shows it.
const QColor kBorderColour(64, 64, 64);
// The form's own colour, sky blue, seen only where no view paints.
const QColor kPanelColour(166, 202, 240);
// The promotional label's text until it shows an entry.
const QString kAdLinkDesignText = QStringLiteral("Get More Apps ...");

// Rounds to the nearest pixel through QPointF::toPoint, e.g. (10.6, 3.4) becomes (11, 3).
Views::TPoint ToPoint(QPointF position)
{
    const QPoint p = position.toPoint();
    return {p.x(), p.y()};
}

// A fixed-size button drawn flat until hovered; with NoFocus, a click on it leaves keyboard focus
// where it was.
QToolButton* FlatButton(QWidget* parent, int width, int height)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(width, height);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

/** The stick button's four glyphs: up, disabled, pressed (while held), down. */
QIcon StickIcon()
{
    // The Off entries serve the unchecked stick button and the On entries the checked one; only
    // the Off state has a pressed glyph.
    QIcon icon;
    icon.addFile(Views::FindPicturePath(QStringLiteral("GlyphStickUp")), {}, QIcon::Normal,
                 QIcon::Off);
    icon.addFile(Views::FindPicturePath(QStringLiteral("GlyphStickDisabled")), {}, QIcon::Disabled,
                 QIcon::Off);
    icon.addFile(Views::FindPicturePath(QStringLiteral("GlyphStickPressed")), {}, QIcon::Active,
                 QIcon::Off);
    icon.addFile(Views::FindPicturePath(QStringLiteral("GlyphStickDown")), {}, QIcon::Normal,
                 QIcon::On);
    icon.addFile(Views::FindPicturePath(QStringLiteral("GlyphStickDisabled")), {}, QIcon::Disabled,
                 QIcon::On);
    return icon;
}

} // namespace

// Delegates with no preload, so the first show reads the groups itself.
TMainForm::TMainForm(const PanelContext& context, QWidget* parent)
    : TMainForm(context, nullptr, parent)
{}

// Members are set up in declaration order, not the order listed: mView comes before mFactory, so
// the address of its hint is valid, and mClient comes before the buttons that take it as parent.
// Qt owns the buttons and the label through that parent. The decorator's lambda asks the settings
// on every call, so a changed reflection setting shows at the next draw.
TMainForm::TMainForm(const PanelContext& context, std::unique_ptr<ModelPreload> preload,
                     QWidget* parent)
    : QWidget(parent), mContext(context), mModel(context.shell),
      mDecorator([this] { return mContext.userSettings.GetIsDrawingReflectionEnabled(); }),
      mFactory(
          mPictures, &mDragDropManager,
          [this](QPainter& canvas, const Views::TRect& inner) { DecorateRect(canvas, inner); },
          &mView.mEmptyGroupHint),
      mModelPreload(std::move(preload)), mClient(new PanelClient(*this, *this)),
      mBtnStick(FlatButton(mClient, 23, 24)), mBtnAdd(FlatButton(mClient, 23, 24)),
      mLbLink(new LinkLabel(mClient)), mBtnShowAdMenu(FlatButton(mClient, 21, 22))
{
    SCOPE_TRACE("TMainForm::TMainForm");
    setWindowTitle(QStringLiteral("Pellavo"));
    // paintEvent covers every pixel with the border colour, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then come without a held button, so the resizer can set the sizing cursor as the
    // pointer crosses the border.
    setMouseTracking(true);
    setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    // Smaller than this, the stored size would be taken for damage at the next start.
    setMinimumSize(Settings::UserSettings::kMinWindowWidth,
                   Settings::UserSettings::kMinWindowHeight);
    // Only a first placement; resizeEvent later sizes the client to contentsRect.
    mClient->move(kBorderWidth, kBorderWidth);

    // Checked means pinned: mBtnStickClick hands the checked state to mOnChangeStick.
    mBtnStick->setCheckable(true);
    mBtnStick->setIcon(StickIcon());
    mBtnStick->setIconSize({14, 14});
    mBtnStick->setToolTip(QStringLiteral("Enable/disable auto hide"));
    connect(mBtnStick, &QToolButton::clicked, this, [this] { mBtnStickClick(); });
    mBtnAdd->setIcon(QIcon(Views::FindPicturePath(QStringLiteral("GlyphAdd"))));
    mBtnAdd->setIconSize({14, 14});
    mBtnAdd->setToolTip(QStringLiteral("Add a new group"));
    mBtnShowAdMenu->setIcon(QIcon(Views::FindPicturePath(QStringLiteral("GlyphAd"))));
    mBtnShowAdMenu->setIconSize({16, 16});
    // A glyph without a hint: screen readers name it by what it offers.
    mBtnShowAdMenu->setAccessibleName(kAdLinkDesignText);

    QFont linkFont(QStringLiteral("Verdana"));
    linkFont.setPixelSize(13);
    linkFont.setUnderline(true);
    mLbLink->setFont(linkFont);
    mLbLink->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    mLbLink->setCursor(Qt::PointingHandCursor);
    mLbLink->setText(kAdLinkDesignText);
    mLbLink->adjustSize();

    // The router turns the client's mouse events into view and drag operations and calls back here
    // through the hooks below.
    mMouseRouter = std::make_unique<PanelMouseRouter>(mView, mDragDropManager, mClient);
    mMouseRouter->mOnBringToFront = [this](Views::TPoint point) { OnBringToFront(point); };
    // mKeyboard is made further down; this lambda runs only on later mouse events, when it exists.
    // The keyboard state is cleared before the hide request is raised.
    mMouseRouter->mOnRequestToHide = [this] {
        mKeyboard->Reset();
        RequestToHide();
    };
    // Each true pushes a wait cursor onto Qt's override stack and each false pops one, so the
    // calls must come in pairs.
    mMouseRouter->mOnBusyCursor = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    mDropTarget = std::make_unique<PanelDropTarget>(mView, mDragDropManager, mClient);
    mDropTarget->SetOsSpecific(mContext.osSpecific);
    // The resizer works on the same 4-pixel ring that the contents margins leave free.
    mResizer = std::make_unique<FrameResizer>(*this, kBorderWidth);
    mMenus = std::make_unique<PanelMenus>(this);
    mCommands = std::make_unique<PanelCommands>(*this, mContext, *mMenus);
    mKeyboard = std::make_unique<PanelKeyboard>(*this, mView);
    mAccessibility =
        std::make_unique<PanelAccessibility>(*this, *mKeyboard, mContext.cultureManager);
    mKeyboard->mOnChanged = [this] { mAccessibility->KeyboardChanged(); };
    // A pinned panel does not go when asked, so the hiding is announced only while the stick
    // button is unchecked.
    mKeyboard->mOnHiding = [this] {
        if (!mBtnStick->isChecked())
            mAccessibility->PanelHiding();
    };
    mKeyboard->mOnTab = [this] { mAccessibility->Tabbed(); };
    mMenus->mPopupMenuPellavoView->setAccessibleName(windowTitle());
    mMenus->mPopupMenuAd->setAccessibleName(kAdLinkDesignText);
    // Checks the helper before use, so a group change with no accessibility helper does nothing.
    mView.mOnChildrenChanged = [this] {
        if (mAccessibility)
            mAccessibility->GroupsChanged();
    };
    // Text from an input method (Chinese, for one) reaches type to find too.
    setAttribute(Qt::WA_InputMethodEnabled);
    // The background items have to exist before ConnectCommands wires them; the ad menu is built
    // later, in FormShow, which connects its own items.
    BuildBackgroundMenu();
    ConnectCommands();
    FormCreate();
}

// Records two trace scopes and leaves no state behind.
void TMainForm::FormCreate()
{
    SCOPE_TRACE("TMainForm::FormCreate");
    {
        // The window is made by Qt with its own parameters, which are left as they are.
        SCOPE_TRACE("TMainForm::CreateParams");
    }
}

// Connects each menu action, button and the link label to its PanelCommands method. The
// connections use this form as context, so they end with it.
void TMainForm::ConnectCommands()
{
    PanelMenus& menus = *mMenus;
    PanelCommands* commands = mCommands.get();
    for (QAction* item : {menus.mMenuItemIconStyleLarge, menus.mMenuItemIconStyleLargeWithText,
                          menus.mMenuItemIconStyleSmall}) {
        // A checkable item has toggled its mark when it reports the click.
        connect(item, &QAction::triggered, this, [commands, item](bool checked) {
            // The mark has already toggled when triggered fires, e.g. a click on an unchecked item
            // delivers true, so the command receives false, the state before the click.
            commands->MenuItemChangeIconStyleClick(item, !checked);
        });
    }
    for (QAction* item : menus.mBackgroundItems)
        connect(item, &QAction::triggered, this,
                [commands, item] { commands->OnGroupBackgroundMenuItemClick(item); });
    // Actions whose command takes the action itself, called through a pointer to member so that
    // one loop connects them all.
    const struct
    {
        QAction* item;
        void (PanelCommands::*command)(QAction*);
    } itemCommands[] = {
        {menus.mMenuItemDeleteGroup, &PanelCommands::mMenuItemDeleteGroupClick},
        {menus.mMenuItemRenameGroup, &PanelCommands::mMenuItemRenameGroupClick},
        {menus.mMenuItemDeleteLinkItem, &PanelCommands::mMenuItemDeleteLinkItemClick},
        {menus.mMenuItemOpenFileLocation, &PanelCommands::mMenuItemOpenFileLocationClick},
        {menus.mMenuItemShowToolTip, &PanelCommands::mMenuItemShowToolTipClick},
        {menus.mMenuItemLinkItemOpenProperties,
         &PanelCommands::mMenuItemLinkItemOpenPropertiesClick},
    };
    for (const auto& [item, command] : itemCommands)
        connect(item, &QAction::triggered, this,
                [commands, item = item, command = command] { (commands->*command)(item); });
    connect(menus.mMenuItemOptions, &QAction::triggered, this,
            [commands] { commands->mMenuItemOptionsClick(); });
    connect(menus.mMenuItemAbout, &QAction::triggered, this,
            [commands] { commands->mMenuItemAboutClick(); });
    connect(menus.mMenuItemExitApplication, &QAction::triggered, this,
            [commands] { commands->mMenuItemExitApplicationClick(); });
    connect(menus.mMenuItemUndo, &QAction::triggered, this,
            [commands] { commands->mMenuItemUndoClick(); });
    // Ctrl+Z anywhere in the panel window does what the menu's Undo does.
    auto* undoKey = new QAction(this);
    undoKey->setShortcut(QKeySequence::Undo);
    // With the window context, the shortcut fires while any widget of this window has focus, not
    // only the form.
    undoKey->setShortcutContext(Qt::WindowShortcut);
    addAction(undoKey);
    connect(undoKey, &QAction::triggered, this, [commands] { commands->mMenuItemUndoClick(); });
    connect(mBtnAdd, &QToolButton::clicked, this, [commands] { commands->mBtnAddClick(); });
    // The menu opens at the button's top-right corner in screen coordinates, e.g. a button at (2,
    // 120) that is 21 wide gives client point (23, 120), which is then mapped to global.
    connect(mBtnShowAdMenu, &QToolButton::clicked, this, [this, commands] {
        const QRect bounds = mBtnShowAdMenu->geometry();
        commands->mBtnShowAdMenuClick(
            mClient->mapToGlobal(QPoint(bounds.x() + bounds.width(), bounds.y())));
    });
    mLbLink->mOnClick = [commands] { commands->mLbLinkClick(); };
}

// Only traces; the members then go in reverse declaration order, so mAccessibility goes before the
// views and model it refers to.
TMainForm::~TMainForm()
{
    {
        SCOPE_TRACE("TMainForm::FormDestroy");
    }
    SCOPE_TRACE("~TMainForm::TMainForm");
}

QWidget* TMainForm::Client() const
{
    return mClient;
}

void TMainForm::showEvent(QShowEvent* /*event*/)
{
    // The show sequence runs once: later the slide only moves the panel.
    if (mIsShown)
        return;
    mIsShown = true;
    FormShow();
}

void TMainForm::FormShow()
{
    SCOPE_TRACE("TMainForm::FormShow");
    // Taken before the model opens the root: on a first start the reading thread may still
    // be making the preset groups.
    std::unique_ptr<ModelPreload> preload = std::move(mModelPreload);
    // Taken only from a preload made for this application folder; otherwise its result is left
    // unused.
    const std::unique_ptr<Model::PellavoModel> preloaded =
        preload && preload->AppDataFolder() == mContext.appDataFolder ? preload->Take() : nullptr;
    // The preload object is destroyed here, once its result has been taken and before the model
    // opens the data root.
    preload.reset();
    // Nothing is written outside the application folder, even where Data is a link.
    mModel.Open(DataRootOf(mContext.appDataFolder),
                Corvex::Common::WriteRoot(mContext.appDataFolder));
    // The model reads the groups itself when nothing was preloaded or AdoptGroups turns the
    // preloaded set down.
    if (!preloaded || !mModel.AdoptGroups(*preloaded))
        mModel.LoadGroups();
    Corvex::Common::Logging::StartupTimeline& timeline =
        Corvex::Common::Logging::StartupTimeline::Run();
    timeline.Mark("model");

    // The root view paints straight to the client's painter in FormPaint.
    mView.mIsBuffered = false;
    mView.mBackground = &mPictures.PanelBackground();
    mView.SetDragDropManager(&mDragDropManager);
    mView.mOnInvalidate = [this](Views::IElementView* view, bool flag) {
        OnElementViewInvalidate(view, flag);
    };
    mView.mOnContextMenu = [this](Views::PellavoView* view, Views::TPoint point) {
        OnPellavoViewContextMenu(view, point);
    };

    // One view per group, added in the order the model lists them.
    for (const auto& group : mModel.Groups())
        mView.AddChild(CreateLinkGroupView(group.get()));
    // Each group lays itself out alone: once for all of them.
    mView.UpdateLayout();
    timeline.Mark("views_layout");

    ApplyCultureTexts();
    BuildAdMenu();
    // Set only once views and menus exist; Reloader returns null until then.
    mIsModelShown = true;
    timeline.Mark("menus");
}

PanelReloader* TMainForm::Reloader()
{
    // From now on what another program changes in the data folder shows here; what changed
    // since the model was read is looked at once when it is made.
    if (!mReloader && mIsModelShown)
        mReloader = std::make_unique<PanelReloader>(*this, [this] { return IsBusy(); });
    return mReloader.get();
}

bool TMainForm::IsBusy() const
{
    // A drag from another program is under way while the drop target holds it; the holder
    // keeps such a drag's type past the drop, until a release in the panel that may never come.
    const bool ownDrag =
        mDragDropManager.IsDragging() && mDragDropManager.GetDataType() != Views::kDragTypeExternal;
    // Any one of these makes the panel busy, e.g. an open context menu is the active popup, so a
    // reload waits until it closes.
    return mMouseRouter->IsMouseDown() || mMouseRouter->IsDragging() || ownDrag ||
           mDropTarget->IsActive() || QApplication::activePopupWidget() != nullptr ||
           QApplication::activeModalWidget() != nullptr;
}

std::unique_ptr<Views::LinkGroupView> TMainForm::CreateLinkGroupView(Model::LinkGroupModel* group)
{
    // The lambda gets the new view and binds its hooks to this form.
    auto view = mFactory.Create(group, [this, group](Views::LinkGroupView& created) {
        created.mOnInvalidate = [this](Views::IElementView* element, bool flag) {
            OnElementViewInvalidate(element, flag);
        };
        created.mOnLinkGroupContextMenu = [this](Views::LinkGroupView* view, Views::TPoint point) {
            OnLinkGroupViewContextMenu(view, point);
        };
        created.mOnLinkItemContextMenu = [this](Views::LinkGroupView* view, int index,
                                                Views::TPoint point) {
            OnLinkItemContextMenu(view, index, point);
        };
        created.mOnShowToolTip = [this](Views::LinkGroupView* source, const QString& text,
                                        Views::TPoint point) {
            OnShowLinkItemTip(source, text, point);
        };
        created.mOnHideToolTip = [this] { OnHideLinkItemTip(); };
        created.mOnItemsReloaded = [this](Views::LinkGroupView* view) {
            if (mAccessibility)
                mAccessibility->GroupReloaded(view);
        };
        created.mOnRenamed = [this](Views::LinkGroupView* view) {
            if (mAccessibility)
                mAccessibility->GroupRenamed(view);
        };
        // All group views share the one matcher of the keyboard's finder.
        created.mMatcher = &mKeyboard->Finder().Matcher();
        // A group's settings reach its view from the start, before outside changes are
        // watched.
        group->mOnSettingsChanged = [this, group](Model::SettingsChange change) {
            // Every child of the root is a group view, hence the static_cast; each view showing
            // this group gets the change.
            for (Views::IElementView* child : RootView().Children()) {
                auto* shown = static_cast<Views::LinkGroupView*>(child);
                if (shown->mGroup == group)
                    shown->ApplySettings(change);
            }
        };
        // A group made once the reloader exists is bound to it here.
        if (mReloader)
            mReloader->BindGroup(group);
        // A drag from another program holds the button in that program, not here.
        created.mIsLeftButtonDown = [this] {
            return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0 ||
                   mDropTarget->IsActive();
        };
    });
    return view;
}

void TMainForm::DecorateRect(QPainter& canvas, const Views::TRect& inner)
{
    SCOPE_TRACE("TMainForm::DecorateRect");
    mDecorator.DecorateRect(canvas, inner);
}

// Runs for the client widget's paints; coordinates are the client's.
void TMainForm::FormPaint(QPaintEvent* event)
{
    SCOPE_TRACE("TMainForm::FormPaint");
    Corvex::Common::Logging::StartupTimeline& timeline =
        Corvex::Common::Logging::StartupTimeline::Run();
    // The timeline counts as open only until Finish, so only the first paint marks it.
    const bool first = timeline.IsOpen();
    if (first)
        timeline.Mark("to_first_paint");
    QPainter painter(mClient);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect clip = event->rect();
    // The views see the repainted area itself, not only its bounding rectangle.
    painter.setClipRegion(event->region());
    painter.fillRect(clip, kPanelColour);
    // TRect takes an exclusive right and bottom: a clip at (10, 20) of size 30x40 becomes {10, 20,
    // 40, 60}, whereas QRect::right() would give 39.
    mView.Paint(painter,
                {clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()});
    if (first) {
        timeline.Mark("first_paint");
        timeline.Finish();
    }
    // Queued once, whatever later paints follow.
    if (!mIsPainted) {
        mIsPainted = true;
        // After the frame has gone to the screen: the icons drawn for it are kept for the
        // next start.
        QTimer::singleShot(0, this, [this] {
            // mIsModelShown is true by now, so this makes the watcher.
            Reloader();
            if (mContext.shell != nullptr)
                mContext.shell->StorePixmaps();
            if (mOnFirstPaint)
                mOnFirstPaint();
        });
    }
}

void TMainForm::PrefaultBackingStore()
{
    // The window's own paint comes first in a paint of the whole window: the first one, and
    // the one after a resize, which gives the window a new backing store. The panel covers
    // all of that store at once; mapping its pages in here spares it a fault per page.
    QBackingStore* store = backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    // Only a raster store backed by a QImage has pages to touch; any other device returns here.
    if (device == nullptr || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    // Skips a buffer whose pages were already touched at this address.
    if (image->constBits() == mPrefaultedStore)
        return;
    mPrefaultedStore = image->constBits();
    Corvex::Common::PrefaultForWriting(image->constBits(),
                                       static_cast<std::size_t>(image->sizeInBytes()));
}

void TMainForm::paintEvent(QPaintEvent* /*event*/)
{
    PrefaultBackingStore();
    // Only the sizing border shows of the window itself.
    QPainter painter(this);
    painter.fillRect(rect(), kBorderColour);
}

// The root view takes the client's full size and the buttons follow its bottom and right edges.
void TMainForm::FormResize()
{
    SCOPE_TRACE("TMainForm::FormResize");
    mView.SetRect({0, 0, mClient->width(), mClient->height()});
    mView.mIsContentDirty = true;
    PlaceButtons();
    mClient->update();
}

// Buttons sit from the right and bottom edges: with the client at 300x200, the stick button goes
// to (240, 174), Add to (269, 174), the label to x 28 with its bottom 4 pixels up, and the ad
// button to (2, 178).
void TMainForm::PlaceButtons()
{
    const int w = mClient->width();
    const int h = mClient->height();
    mBtnStick->move(w - 37 - mBtnStick->width(), h - 2 - mBtnStick->height());
    mBtnAdd->move(w - 8 - mBtnAdd->width(), h - 2 - mBtnAdd->height());
    mLbLink->move(28, h - 4 - mLbLink->height());
    mBtnShowAdMenu->move(2, h - mBtnShowAdMenu->height());
    // Also places the keyboard's field, when that helper exists.
    if (mKeyboard)
        mKeyboard->PlaceField();
}

void TMainForm::resizeEvent(QResizeEvent* /*event*/)
{
    // The client fills the window less the border, e.g. a 400x300 window gives a 392x292 client at
    // (4, 4).
    mClient->setGeometry(contentsRect());
}

void TMainForm::mousePressEvent(QMouseEvent* event)
{
    // Only the left button starts a resize; the resizer gets both the local and the screen
    // position.
    if (event->button() == Qt::LeftButton)
        mResizer->Press(event->position().toPoint(), event->globalPosition().toPoint());
}

void TMainForm::mouseMoveEvent(QMouseEvent* event)
{
    // When Move does not take the motion, the cursor shows what the resizer gives for that point.
    if (!mResizer->Move(event->globalPosition().toPoint()))
        setCursor(mResizer->CursorAt(event->position().toPoint()));
}

void TMainForm::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    mResizer->Release();
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void TMainForm::FormKeyDown(QKeyEvent* event)
{
    // A key the helper does not use goes on to QWidget's default handling.
    if (mKeyboard->KeyPress(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TMainForm::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text reaches type to find; preedit text is dropped, and the event is accepted
    // either way.
    if (!event->commitString().isEmpty())
        mKeyboard->InputMethodCommit(event->commitString());
    event->accept();
}

void TMainForm::changeEvent(QEvent* event)
{
    // Another window became active: the next show starts without the old query. A menu
    // opened from the panel does not count.
    if (mKeyboard && event->type() == QEvent::ActivationChange && !isActiveWindow() &&
        QApplication::activePopupWidget() == nullptr)
        mKeyboard->Reset();
    // After Qt has told the screen reader of the new active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow())
                mAccessibility->PanelActivated();
        });
    QWidget::changeEvent(event);
}

// Returning false keeps Tab and Backtab from moving focus, so they reach keyPressEvent and the
// keyboard helper.
bool TMainForm::focusNextPrevChild(bool /*next*/)
{
    return false;
}

void TMainForm::FormMouseDown(QMouseEvent* event)
{
    // A double click goes through the same press path, flagged by the event type.
    mMouseRouter->Press(ToPoint(event->position()), event->button(),
                        event->type() == QEvent::MouseButtonDblClick);
}

void TMainForm::FormMouseMove(QMouseEvent* event)
{
    // The left button is read from the global state, not from the event.
    const bool leftHeld = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    mMouseRouter->Move(ToPoint(event->position()), leftHeld);
}

void TMainForm::FormMouseUp(QMouseEvent* event)
{
    mMouseRouter->Release(ToPoint(event->position()), event->button());
}

void TMainForm::FormContextPopup(QContextMenuEvent* event)
{
    mMouseRouter->ContextMenu({event->pos().x(), event->pos().y()});
}

void TMainForm::OnBringToFront(Views::TPoint point)
{
    // Every child of the root is a group view.
    if (auto* front = static_cast<Views::LinkGroupView*>(mView.BringToFront(point.x, point.y)))
        mModel.BringToFront(front->mGroup);
}

void TMainForm::OnElementViewInvalidate(Views::IElementView* view, bool /*flag*/)
{
    // Only the view's paint rectangle is repainted, not the whole client.
    Views::InvalidateRect(mClient, view->GetPaintRect());
}

void TMainForm::OnShowLinkItemTip(Views::LinkGroupView* /*view*/, const QString& text,
                                  Views::TPoint point)
{
    QToolTip::showText(mClient->mapToGlobal(QPoint(point.x, point.y)), text, mClient);
}

void TMainForm::OnHideLinkItemTip()
{
    QToolTip::hideText();
}

void TMainForm::mBtnStickClick()
{
    SCOPE_TRACE("TMainForm::mBtnStickClick");
    Corvex::Common::Logging::LogInf("TMainForm::mBtnStickClick",
                                    Corvex::Common::Logging::kUserMarker);
    // By the time clicked fires, the button has toggled, so this passes the new pinned state.
    if (mOnChangeStick)
        mOnChangeStick(mBtnStick->isChecked());
}

void TMainForm::RequestToHide()
{
    // The edge window's handler decides whether the panel really slides away.
    mRequestToHide.Raise(this, nullptr);
}

void TMainForm::RequestExitApplication()
{
    if (mOnRequestExitApplication)
        mOnRequestExitApplication();
}

void TMainForm::ShowAdLink(int n)
{
    const std::vector<AdItem>& items = mContext.adItems;
    // AdIndex yields nullopt when there are no entries, else n modulo their number, e.g. 4 with 3
    // entries gives 1.
    const std::optional<int> index = PanelCommands::AdIndex(n, static_cast<int>(items.size()));
    if (!index)
        return;
    const AdItem& item = items[static_cast<std::size_t>(*index)];
    mLbLink->setText(item.Text);
    mLbLink->setToolTip(item.Tooltip);
    mLbLink->adjustSize();
    // The tag lets a click on the label open the same entry that is shown.
    mCommands->mLbLinkTag = *index;
    // The label's size changed with its text, so the buttons are placed again.
    PlaceButtons();
}

QLabel* TMainForm::AdLabel() const
{
    return mLbLink;
}

void TMainForm::InvalidateClient()
{
    mClient->update();
}

void TMainForm::BuildBackgroundMenu()
{
    mMenus->BuildBackgroundMenu(mPictures);
}

void TMainForm::BuildAdMenu()
{
    mMenus->BuildAdMenu(mContext.adItems);
    // Each ad action calls OnAdMenuItemClick with itself, so the commands know which entry was
    // picked.
    for (QAction* item : mMenus->mAdMenuItems) {
        PanelCommands* commands = mCommands.get();
        connect(item, &QAction::triggered, this,
                [commands, item] { commands->OnAdMenuItemClick(item); });
    }
}

void TMainForm::ApplyCultureTexts()
{
    // The hint texts of the root view are translated together with the buttons.
    mMenus->ApplyCultureTexts(mContext.cultureManager,
                              {mBtnAdd, mBtnStick, &mView.mEmptyHint, &mView.mEmptyGroupHint});
    mBtnShowAdMenu->setAccessibleDescription(
        mContext.cultureManager.GetText(L"MainWindow_Accessible_AdMenu"));
}

void TMainForm::OnPellavoViewContextMenu(Views::PellavoView* /*view*/, Views::TPoint point)
{
    // CanUndo decides whether the menu's Undo can be chosen.
    mMenus->OpenPellavoViewMenu(mClient->mapToGlobal(QPoint(point.x, point.y)),
                                mCommands->CanUndo());
}

void TMainForm::OnLinkGroupViewContextMenu(Views::LinkGroupView* view, Views::TPoint point)
{
    // The screen reader names the menu after the group before it opens.
    mMenus->mPopupMenuLinkGroup->setAccessibleName(mAccessibility->GroupName(*view));
    mMenus->OpenLinkGroupMenu(view, mClient->mapToGlobal(QPoint(point.x, point.y)));
}

void TMainForm::OnLinkItemContextMenu(Views::LinkGroupView* view, int index, Views::TPoint point)
{
    // The item is named only for an index inside the group; otherwise the menu keeps its previous
    // name.
    if (view->mGroup != nullptr && index >= 0 && index < view->mGroup->Count())
        mMenus->mPopupMenuLinkItem->setAccessibleName(view->mGroup->Item(index)->DisplayName());
    mMenus->OpenLinkItemMenu(view, index, mClient->mapToGlobal(QPoint(point.x, point.y)));
}

} // namespace Pellavo::Forms
