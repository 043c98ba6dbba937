// The panel's menus: building them, their texts, their check marks and their tags.

#include "forms/PanelMenus.h"

#include "forms/AdItem.h"
#include "model/LinkGroupModel.h"
#include "model/LinkItemModel.h"
#include "settings/ICultureManager.h"
#include "views/LinkGroupView.h"
#include "views/PanelPictures.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace Pellavo::Forms {

namespace {

// A background's picture as a menu image: the gradient squeezed into a square.
constexpr int kGradientIconSize = 16;

/** A background's menu image: its gradient, and, for the checked item, a check mark over it
    (menu styles draw a checked item's image in place of the mark). */
QIcon GradientIcon(const QImage& picture)
{
    // Scaling to 16 by 16 without keeping the aspect ratio fits the whole picture into the square,
    // so every band of a wide gradient still shows in the menu image.
    const QPixmap gradient = QPixmap::fromImage(picture.scaled(
        kGradientIconSize, kGradientIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Painting on this copy leaves the plain gradient untouched, so the icon gets two different
    // pixmaps.
    QPixmap checked = gradient;
    {
        // The painter lives in its own block so that it ends, and the drawing is finished, before
        // the pixmap goes into the icon.
        QPainter painter(&checked);
        painter.setRenderHint(QPainter::Antialiasing);
        // A dark pen 2 pixels wide with round caps and joins, so the mark reads over light and
        // dark gradients alike.
        painter.setPen(QPen(QColor(32, 32, 32), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The three points lie in the 16-pixel square: down from the left middle to the lower
        // middle, then up to the top right.
        painter.drawPolyline(
            QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)}));
    }
    // The Off pixmap shows for an unchecked item and the On pixmap for a checked one, so the mark
    // appears only on the checked background.
    QIcon icon;
    icon.addPixmap(gradient, QIcon::Normal, QIcon::Off);
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    return icon;
}

// The text stays empty until ApplyCultureTexts or the caller sets it. Being checkable lets
// setChecked show a mark later.
QAction* CheckableItem(QMenu* menu)
{
    QAction* action = menu->addAction(QString());
    action->setCheckable(true);
    return action;
}

} // namespace

// Each menu has owner as its Qt parent and goes with it. Items appear in the order they are added,
// all without text until ApplyCultureTexts runs.
PanelMenus::PanelMenus(QWidget* owner)
    : mPopupMenuLinkItem(new QMenu(owner)), mPopupMenuLinkGroup(new QMenu(owner)),
      mPopupMenuPellavoView(new QMenu(owner)), mPopupMenuAd(new QMenu(owner))
{
    mMenuItemOpenFileLocation = mPopupMenuLinkItem->addAction(QString());
    mMenuItemShowToolTip = CheckableItem(mPopupMenuLinkItem);
    mMenuItemLinkItemOpenProperties = mPopupMenuLinkItem->addAction(QString());
    mPopupMenuLinkItem->addSeparator();
    mMenuItemDeleteLinkItem = mPopupMenuLinkItem->addAction(QString());

    // addMenu gives back the submenu, so the three icon style items can be added straight into it.
    mMenuItemGroupIconStyle = mPopupMenuLinkGroup->addMenu(QString());
    mMenuItemIconStyleLarge = CheckableItem(mMenuItemGroupIconStyle);
    mMenuItemIconStyleLargeWithText = CheckableItem(mMenuItemGroupIconStyle);
    mMenuItemIconStyleSmall = CheckableItem(mMenuItemGroupIconStyle);
    // The Background submenu stays empty until BuildBackgroundMenu fills it.
    mMenuItemGroupBackground = mPopupMenuLinkGroup->addMenu(QString());
    mMenuItemRenameGroup = mPopupMenuLinkGroup->addAction(QString());
    mPopupMenuLinkGroup->addSeparator();
    mMenuItemDeleteGroup = mPopupMenuLinkGroup->addAction(QString());

    mMenuItemOptions = mPopupMenuPellavoView->addAction(QString());
    mMenuItemAbout = mPopupMenuPellavoView->addAction(QString());
    mPopupMenuPellavoView->addSeparator();
    mMenuItemUndo = mPopupMenuPellavoView->addAction(QString());
    // Undo starts disabled; only OpenPellavoViewMenu changes that, each time the menu opens.
    mMenuItemUndo->setEnabled(false);
    mPopupMenuPellavoView->addSeparator();
    mMenuItemExitApplication = mPopupMenuPellavoView->addAction(QString());
}

// Each item's tag is its loop index, the same number CheckBackgroundMenuItem later compares with a
// group's BackgroundIndex. When a picture is null, the item has text only.
void PanelMenus::BuildBackgroundMenu(const Views::PanelPictures& pictures)
{
    for (int i = 0; i < Views::PanelPictures::kBackgroundCount; ++i) {
        QAction* item = CheckableItem(mMenuItemGroupBackground);
        item->setText(Views::PanelPictures::BackgroundName(i));
        const QImage& picture = pictures.GroupBackground(i);
        if (!picture.isNull())
            item->setIcon(GradientIcon(picture));
        SetTag(item, i);
        mBackgroundItems.push_back(item);
    }
}

void PanelMenus::BuildAdMenu(const std::vector<AdItem>& items)
{
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Entry texts may hold "&"; they are shown as written, not as accelerators.
        QString caption = items[k].Text;
        // A single "&" marks a mnemonic in a Qt menu text, so each one is doubled. For example,
        // "A&B" becomes "A&&B" and shows as "A&B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = mPopupMenuAd->addAction(caption);
        // The tag is the entry's position in items, so a triggered item leads back to
        // items[Tag(item)].
        SetTag(item, static_cast<qintptr>(k));
        mAdMenuItems.push_back(item);
    }
}

void PanelMenus::ApplyCultureTexts(Settings::ICultureManager& culture,
                                   const CultureTargets& targets)
{
    // Each helper returns a setter bound to one target, so the table below can pair a text key
    // with where its text goes.
    auto caption = [](QAction* action) {
        return [action](const QString& t) { action->setText(t); };
    };
    auto menuCaption = [](QMenu* menu) { return [menu](const QString& t) { menu->setTitle(t); }; };
    // The widget may be null because CultureTargets defaults every member to null; a null widget's
    // text is dropped.
    auto hint = [](QWidget* widget) {
        return [widget](const QString& t) {
            if (widget == nullptr)
                return;
            widget->setToolTip(t);
            // A glyph's hint is what screen readers call it.
            widget->setAccessibleName(t);
        };
    };
    // The rows are applied from top to bottom, so their order is the order in which the texts are
    // set.
    const struct
    {
        const wchar_t* key;
        std::function<void(const QString&)> apply;
    } table[] = {
        {L"MainWindow_Menu_OpenFileLocation", caption(mMenuItemOpenFileLocation)},
        {L"MainWindow_Menu_ShowToolTip", caption(mMenuItemShowToolTip)},
        {L"MainWindow_Menu_Properties", caption(mMenuItemLinkItemOpenProperties)},
        {L"MainWindow_Menu_DeleteShortcut", caption(mMenuItemDeleteLinkItem)},
        {L"MainWindow_Menu_RenameGroup", caption(mMenuItemRenameGroup)},
        {L"MainWindow_Menu_GroupIconStyle", menuCaption(mMenuItemGroupIconStyle)},
        {L"MainWindow_Menu_GroupIconStyleLarge", caption(mMenuItemIconStyleLarge)},
        {L"MainWindow_Menu_GroupIconStyleLargeWithText", caption(mMenuItemIconStyleLargeWithText)},
        {L"MainWindow_Menu_GroupIconStyleSmall", caption(mMenuItemIconStyleSmall)},
        {L"MainWindow_Menu_GroupBackground", menuCaption(mMenuItemGroupBackground)},
        {L"MainWindow_Menu_DeleteGroup", caption(mMenuItemDeleteGroup)},
        {L"MainWindow_Menu_Options", caption(mMenuItemOptions)},
        {L"MainWindow_Menu_About", caption(mMenuItemAbout)},
        {L"MainWindow_Menu_ExitApplication", caption(mMenuItemExitApplication)},
        {L"MainWindow_Btn_AddNewGroup", hint(targets.btnAdd)},
        {L"MainWindow_Btn_EnableOrDisableAutoHide", hint(targets.btnStick)},
        {L"MainWindow_AddNewGroupTip",
         [hintText = targets.emptyHint](const QString& t) {
             // A null target string skips this text instead of writing through a null pointer.
             if (hintText != nullptr)
                 *hintText = t;
         }},
        {L"MainWindow_Menu_Undo", caption(mMenuItemUndo)},
        {L"MainWindow_EmptyGroupTip",
         [hintText = targets.emptyGroupHint](const QString& t) {
             if (hintText != nullptr)
                 *hintText = t;
         }},
    };
    // Each row looks up its key in the culture manager and hands the text to its setter.
    for (const auto& row : table)
        row.apply(culture.GetText(row.key));
}

// At most one item is checked; an index matching no tag, such as 9, leaves every item unchecked.
void PanelMenus::CheckBackgroundMenuItem(int index)
{
    for (QAction* item : mBackgroundItems)
        item->setChecked(Tag(item) == index);
}

void PanelMenus::UpdateGroupMenuChecks(const Views::LinkGroupView* groupView)
{
    // With no view or group, the check marks keep whatever the last opening set.
    if (groupView == nullptr || groupView->mGroup == nullptr)
        return;
    const Model::LinkGroupSettings& settings = groupView->mGroup->mSettings;
    // The three styles exclude each other. IsLarge with IsTitleVisible checks only "large with
    // text"; IsLarge false checks only Small, whatever the title flag is.
    mMenuItemIconStyleLarge->setChecked(settings.IsLarge && !settings.IsTitleVisible);
    mMenuItemIconStyleLargeWithText->setChecked(settings.IsLarge && settings.IsTitleVisible);
    mMenuItemIconStyleSmall->setChecked(!settings.IsLarge);
    CheckBackgroundMenuItem(settings.BackgroundIndex);
}

void PanelMenus::OpenLinkGroupMenu(Views::LinkGroupView* groupView, const QPoint& screenPoint)
{
    // The tag is written even for a null view (as an empty folder), so a stale group cannot stay
    // behind from an earlier opening.
    SetGroupTag(mPopupMenuLinkGroup, groupView);
    const bool hasGroup = groupView != nullptr && groupView->mGroup != nullptr;
    mPopupMenuLinkGroup->setTitle(hasGroup ? groupView->mGroup->Title() : QString());
    UpdateGroupMenuChecks(groupView);
    mPopupMenuLinkGroup->popup(screenPoint);
}

void PanelMenus::OpenLinkItemMenu(Views::LinkGroupView* groupView, int index,
                                  const QPoint& screenPoint)
{
    // For an invalid view or an out-of-range index, no menu opens and the tags keep their old
    // values.
    if (groupView == nullptr || groupView->mGroup == nullptr || index < 0 ||
        index >= groupView->mGroup->Count())
        return;
    const Model::LinkItemModel* shortcut = groupView->mGroup->Item(index);
    SetGroupTag(mPopupMenuLinkItem, groupView);
    // The same index goes into each of the four items, so whichever one is triggered carries the
    // shortcut.
    SetTag(mMenuItemOpenFileLocation, index);
    mMenuItemOpenFileLocation->setEnabled(shortcut->TargetExists());
    SetTag(mMenuItemDeleteLinkItem, index);
    SetTag(mMenuItemShowToolTip, index);
    mMenuItemShowToolTip->setChecked(shortcut->mIsShowingToolTip);
    SetTag(mMenuItemLinkItemOpenProperties, index);
    mPopupMenuLinkItem->popup(screenPoint);
}

void PanelMenus::OpenPellavoViewMenu(const QPoint& screenPoint, bool canUndo)
{
    mMenuItemUndo->setEnabled(canUndo);
    mPopupMenuPellavoView->popup(screenPoint);
}

void PanelMenus::OpenAdMenu(const QPoint& screenPoint)
{
    mPopupMenuAd->popup(screenPoint);
}

// An action with no data yields a default qintptr, 0. That is also the tag of background 0 and of
// promotional entry 0.
qintptr PanelMenus::Tag(const QAction* action)
{
    return action == nullptr ? 0 : action->data().value<qintptr>();
}

qintptr PanelMenus::Tag(const QMenu* menu)
{
    // A menu keeps its tag on its own menuAction, the action that stands for it in a parent menu.
    return menu == nullptr ? 0 : Tag(menu->menuAction());
}

void PanelMenus::SetTag(QAction* action, qintptr tag)
{
    action->setData(QVariant::fromValue(tag));
}

void PanelMenus::SetTag(QMenu* menu, qintptr tag)
{
    SetTag(menu->menuAction(), tag);
}

void PanelMenus::SetGroupTag(QMenu* menu, const Views::LinkGroupView* groupView)
{
    const bool hasGroup = groupView != nullptr && groupView->mGroup != nullptr;
    // The group tag is stored as a QString folder, not a qintptr, so it must be read with GroupTag
    // rather than Tag.
    menu->menuAction()->setData(hasGroup ? groupView->mGroup->mFolder : QString());
}

QString PanelMenus::GroupTag(const QMenu* menu)
{
    // menu is not checked for null here. A menu that never got a group tag reads as an empty
    // string.
    return menu->menuAction()->data().toString();
}

QString PanelMenus::LinkGroupMenuGroup() const
{
    return GroupTag(mPopupMenuLinkGroup);
}

QString PanelMenus::LinkItemMenuGroup() const
{
    return GroupTag(mPopupMenuLinkItem);
}

void PanelMenus::ForgetLinkGroupMenuGroup()
{
    // After this, LinkGroupMenuGroup answers empty until the group menu is opened again.
    SetGroupTag(mPopupMenuLinkGroup, nullptr);
}

} // namespace Pellavo::Forms
