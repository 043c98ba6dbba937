// Pictures of the panel's menus as they are drawn offscreen, one file per menu in the build
// tree, for a look by eye; each must show its items, not an empty frame.

#include "forms/AdItem.h"
#include "forms/PanelMenus.h"
#include "forms/TMainForm.h"
#include "model/LinkGroupModel.h"
#include "model/PellavoModel.h"
#include "model/ShellUtilities.h"
#include "platform/shell/IDesktopShell.h"
#include "settings/CultureManager.h"
#include "settings/UserSettings.h"
#include "views/LinkGroupView.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace Pellavo::Forms {
namespace {

// A desktop shell that answers every icon and name query with an empty value, ignores launches and
// folder opens, and reports that it showed properties, so the panel can be built and drawn without
// any real desktop behind it.
class NoDesktop final : public Platform::IDesktopShell
{
public:
    QIcon TargetIcon(const QString&, int) override { return {}; }
    QString TargetDisplayName(const QString&) override { return {}; }
    void Launch(const Platform::LaunchTarget&) override {}
    bool ShowProperties(const QString&) override { return true; }
    void OpenFileLocation(const QString&) override {}
};

/** Shows the menu, saves its picture and answers how many colours it holds. */
int SaveMenuPicture(QMenu* menu, const QString& name)
{
    // The menu is popped up at a fixed point and the pending events are run, so it is shown and
    // laid out before its picture is grabbed.
    menu->popup(QPoint(40, 40));
    QApplication::processEvents();
    const QImage image = menu->grab().toImage();
    // Each menu is hidden again after its picture, so the next one is popped up on its own.
    menu->hide();
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    // The folder named by PELLAVO_SCREENSHOT_DIR is made if needed; the file is that folder plus
    // "/", the name and ".png", for example "group-menu-zh.png".
    QDir().mkpath(QStringLiteral(PELLAVO_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(PELLAVO_SCREENSHOT_DIR "/") + name + ".png"));
    // Every distinct pixel colour is counted: an empty frame gives only a few, while text, frame
    // and background together give many more.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(MenuScreenshot, EveryMenuIsDrawnWithItsItems)
{
    QTemporaryDir dir;
    {
        // The first group holds one shortcut, so its menu shows a real shortcut's state.
        Model::PellavoModel model;
        // The model lives only in this block, so it is gone before the form opens the same folder
        // and reads the groups, with the new shortcut, from disk.
        model.Open(dir.filePath("Data"));
        model.LoadGroups();
        Model::LinkGroupModel* first = model.Groups().front().get();
        ASSERT_TRUE(Model::CreateShortcutToPath(first->mFolder + "/true.lnk", "/bin/true"));
        first->AddLinkAndSave(first->mFolder + "/true.lnk");
    }
    NoDesktop shell;
    Settings::CultureManager culture;
    // Each culture gets its own settings and form, so the menus are built from that culture's
    // texts.
    for (const auto& [language, country] : {std::pair{"en", "US"}, std::pair{"zh", "CN"}}) {
        SCOPED_TRACE(language);
        culture.SetCulture(language, country);
        Settings::LoadCultureTexts(culture, QStringLiteral("CultureText"));
        // Two promotional entries, so the promotional menu has items to draw.
        std::vector<AdItem> ads{{"More apps for your desktop", "", "/x"},
                                {"Converters", "Hint", "/y"}};
        Settings::UserSettings settings;
        TMainForm form(PanelContext{dir.path(), settings, culture, ads, &shell});
        form.resize(1284, 762);
        form.show();
        QApplication::processEvents();

        PanelMenus& menus = form.Menus();
        auto* view = static_cast<Views::LinkGroupView*>(form.RootView().Children().front());
        // Opening the group and shortcut menus at the first group view's corner fills them for
        // that group and its first shortcut; they are hidden at once so that SaveMenuPicture later
        // shows each one alone.
        form.OnLinkGroupViewContextMenu(view, {view->GetRect().Left, view->GetRect().Top});
        form.OnLinkItemContextMenu(view, 0, {view->GetRect().Left, view->GetRect().Top});
        menus.mPopupMenuLinkGroup->hide();
        menus.mPopupMenuLinkItem->hide();
        // For example "-en" or "-zh", so the pictures of the two cultures do not overwrite each
        // other.
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(language);
        const struct
        {
            const char* name;
            QMenu* menu;
        } pictures[] = {
            {"shortcut-menu", menus.mPopupMenuLinkItem},
            {"group-menu", menus.mPopupMenuLinkGroup},
            {"icon-style-submenu", menus.mMenuItemGroupIconStyle},
            {"background-submenu", menus.mMenuItemGroupBackground},
            {"panel-menu", menus.mPopupMenuPellavoView},
            {"promotional-menu", menus.mPopupMenuAd},
        };
        for (const auto& picture : pictures) {
            SCOPED_TRACE(picture.name);
            // Text, frame and background: a drawn menu has more than a few colours.
            EXPECT_GT(SaveMenuPicture(picture.menu, picture.name + suffix), 8);
        }
        // The whole panel is saved as well, for example as "panel-en.png"; its result is not
        // checked.
        form.grab().save(QStringLiteral(PELLAVO_SCREENSHOT_DIR "/panel") + suffix + ".png");
    }
}

} // namespace
} // namespace Pellavo::Forms
