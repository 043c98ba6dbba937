/*
 * Tests how CultureManager picks and loads its texts. A culture comes from a language and a
 * country, given directly or read by Initialize from the locale variables. It turns a prefix into
 * up to three resource names, and LoadCultureTexts reads them so that a later resource overrides,
 * key by key, the texts of an earlier one. GetText then looks keys up case-sensitively and gives
 * empty text for a miss. The kTexts table mirrors the built-in resources: every key is checked
 * through lookups, and the exact bytes and line order are checked too.
 */
#include "settings/CultureManager.h"
#include "tests/support/SavedEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <ostream>

namespace Pellavo::Settings {
namespace {

// Every built-in text, in the order the resources hold them: key, neutral, Chinese (China).
struct BuiltInText
{
    const char* key;
    const char* neutral;
    const char* chinese;
};

// The order here must match the line order of both built-in resources, which the byte-layout test
// compares line by line. A text added here needs a line at the same place in each resource.
const BuiltInText kTexts[] = {
    {"Common_Ok", "&OK", "确定"},
    {"Common_Cancel", "&Cancel", "取消"},
    {"App_DoYouWantToCheckUpdate", "Please click OK to check update for Pellavo.",
     "请点击\"确定\"查看Pellavo更新."},
    {"MainWindow_Menu_OpenFileLocation", "Open File Location ...", "打开文件位置 ..."},
    {"MainWindow_Menu_ShowToolTip", "Show Tooltip", "显示提示"},
    {"MainWindow_Menu_Properties", "Properties ...", "属性 ..."},
    {"MainWindow_Menu_DeleteShortcut", "Delete Shortcut", "删除此快捷方式"},
    {"MainWindow_Menu_GroupIconStyle", "Icon Style", "图标"},
    {"MainWindow_Menu_GroupIconStyleLarge", "Large", "大图标"},
    {"MainWindow_Menu_GroupIconStyleLargeWithText", "Large With Text", "大图标和文字"},
    {"MainWindow_Menu_GroupIconStyleSmall", "Small", "小图标"},
    {"MainWindow_Menu_GroupBackground", "Background", "背景"},
    {"MainWindow_Menu_DeleteGroup", "Delete Group", "删除组"},
    {"MainWindow_Menu_Options", "Options ...", "选项 ..."},
    {"MainWindow_Menu_About", "About ...", "关于 ..."},
    {"MainWindow_Menu_ExitApplication", "Exit Application", "退出程序"},
    {"MainWindow_Btn_AddNewGroup", "Add a new group", "添加新组"},
    {"MainWindow_Btn_EnableOrDisableAutoHide", "Enable/disable auto hide", "启用或禁用自动隐藏"},
    {"MainWindow_AddNewGroupTip", "Please click the \"+\" button to create a new group.",
     "请先点击\"+\"创建一个组"},
    {"Options_Form_Title", "Options", "选项"},
    {"Options_Tab_General", "General", "常用"},
    {"Options_Tab_General_LbFloatingButton", "Floating Button's Visible Height",
     "浮动按钮可见高度"},
    {"Options_Tab_General_ChkAutoStart", "Auto start when user logs on Windows",
     "当用户登录到Windows时自动启动"},
    {"Options_Tab_About", "About", "关于"},
    {"MainWindow_Menu_Undo", "Undo", "撤销"},
    {"MainWindow_Menu_RenameGroup", "Rename Group ...", "重命名组 ..."},
    {"MainWindow_EmptyGroupTip", "Drag files or applications here", "将文件或应用程序拖到这里"},
    {"MainWindow_Msg_UndoGone",
     "The deleted item is no longer in the Trash and cannot be restored.",
     "已删除的项目已不在回收站中，无法恢复。"},
    {"MainWindow_Msg_UndoFailed",
     "The deleted item cannot be restored: its old place is taken or cannot be written.",
     "无法恢复已删除的项目：它原来的位置已被占用或无法写入。"},
    {"Options_Tab_General_LbHotkey", "Hotkey to show the panel", "显示面板的热键"},
    {"Options_Tab_General_HotkeyHeld", "Another program already uses this hotkey.",
     "其他程序已在使用此热键。"},
    {"Options_Tab_General_HotkeyUnusable", "This key cannot be a hotkey; add Ctrl, Alt or Meta.",
     "此按键不能用作热键；请加上 Ctrl、Alt 或 Meta。"},
    {"Options_Tab_General_HotkeyNotAvailable", "Hotkeys are not available on this desktop.",
     "此桌面不支持热键。"},
    {"MainWindow_Accessible_GroupName", "Group %1", "第 %1 组"},
    {"MainWindow_Accessible_GroupShortcuts", "Shortcuts: %1", "快捷方式：%1"},
    {"MainWindow_Accessible_PanelOneGroup", "Pellavo, 1 group", "Pellavo，1 个组"},
    {"MainWindow_Accessible_PanelGroups", "Pellavo, %1 groups", "Pellavo，%1 个组"},
    {"MainWindow_Accessible_QueryField", "Find shortcuts", "查找快捷方式"},
    {"MainWindow_Accessible_OneMatch", "%1, 1 match", "%1，1 个匹配"},
    {"MainWindow_Accessible_Matches", "%1, %2 matches", "%1，%2 个匹配"},
    {"MainWindow_Accessible_NoMatch", "No match", "没有匹配"},
    {"MainWindow_Accessible_QueryCleared", "Query cleared", "查询已清除"},
    {"MainWindow_Accessible_PanelHidden", "Panel hidden", "面板已隐藏"},
    {"MainWindow_Accessible_Application", "Application", "应用程序"},
    {"MainWindow_Accessible_Folder", "Folder", "文件夹"},
    {"MainWindow_Accessible_AdMenu", "Opens a menu of more programs", "打开更多程序的菜单"},
    {"Options_Tab_General_HotkeyPending", "Waiting for the desktop to bind this hotkey.",
     "正在等待桌面绑定此热键。"},
    {"Options_Tab_General_HotkeyDeclined", "The desktop did not bind this hotkey.",
     "桌面没有绑定此热键。"},
    {"Options_Tab_General_HotkeyXOnly",
     "On Wayland this hotkey works only while an X11 window has the focus. To show the panel "
     "from anywhere, bind a key to the command pellavo --toggle in your desktop's keyboard "
     "settings.",
     "在 Wayland 下，此热键仅在 X11 窗口获得焦点时有效。若要在任何地方显示面板，请在桌面的"
     "键盘设置中为命令 pellavo --toggle 绑定一个按键。"},
    {"Options_Tab_General_HotkeyBoundAs",
     "The desktop binds %1 to show the panel; its shortcut settings change it.",
     "桌面将 %1 绑定为显示面板的热键；可在桌面的快捷键设置中更改。"},
};
// Taken from the table, so the expected counts follow it: N texts mean N−1 CR LF separators.
constexpr int kTextCount = static_cast<int>(std::size(kTexts));

CultureManager Loaded(const QString& language, const QString& country,
                      const QString& prefix = QStringLiteral("CultureText"))
{
    // The culture is set before loading because the names of the resources to load depend on it.
    CultureManager manager;
    manager.SetCulture(language, country);
    LoadCultureTexts(manager, prefix);
    return manager;
}

TEST(CultureManagerTest, ResourceNamesFollowTheCulture)
{
    CultureManager manager;
    // The culture name joins language and country with '_'. The names go from least to most
    // specific, which is the order in which a later resource overrides an earlier one.
    manager.SetCulture("zh", "CN");
    EXPECT_EQ(manager.GetCultureName(), "zh_CN");
    EXPECT_EQ(manager.GetResourceNames("CultureText"),
              QStringList({"CultureText", "CultureText_zh", "CultureText_zh_CN"}));
    // An empty culture still yields three names, ending in "_" and "__", and no built-in resource
    // has those names, so only the neutral texts apply.
    manager.SetCulture("", "");
    EXPECT_EQ(manager.GetResourceNames("CultureText"),
              QStringList({"CultureText", "CultureText_", "CultureText__"}));
}

struct CultureCase
{
    const char* language;
    const char* country;
    const char* ok;
    const char* tip;
    const char* autoStart;
    bool chinese; // every key shows the Chinese text rather than the neutral one
};

void PrintTo(const CultureCase& c, std::ostream* out)
{
    *out << c.language << '_' << c.country;
}

class CultureTextsTest : public ::testing::TestWithParam<CultureCase>
{
};

TEST_P(CultureTextsTest, ShowsTheTextsOfTheCulture)
{
    const CultureCase& c = GetParam();
    // Three keys are spot-checked through different GetText overloads, then every built-in key is
    // checked.
    CultureManager manager = Loaded(c.language, c.country);
    EXPECT_EQ(manager.GetText(QStringLiteral("Common_Ok")), QString::fromUtf8(c.ok));
    EXPECT_EQ(manager.GetText(L"MainWindow_AddNewGroupTip"), QString::fromUtf8(c.tip));
    EXPECT_EQ(manager.GetText(QStringLiteral("Options_Tab_General_ChkAutoStart")),
              QString::fromUtf8(c.autoStart));
    for (const BuiltInText& text : kTexts) {
        EXPECT_EQ(manager.GetText(QString::fromLatin1(text.key)),
                  QString::fromUtf8(c.chinese ? text.chinese : text.neutral))
            << text.key;
    }
}

// zh_TW gets the neutral texts while zh_CN gets Chinese, so the Chinese texts sit only in the
// resource named for zh_CN.
INSTANTIATE_TEST_SUITE_P(
    Cultures, CultureTextsTest,
    ::testing::Values(
        CultureCase{"zh", "CN", "确定", "请先点击\"+\"创建一个组", "当用户登录到Windows时自动启动",
                    true},
        CultureCase{"en", "US", "&OK", "Please click the \"+\" button to create a new group.",
                    "Auto start when user logs on Windows", false},
        CultureCase{"", "", "&OK", "Please click the \"+\" button to create a new group.",
                    "Auto start when user logs on Windows", false},
        CultureCase{"zh", "TW", "&OK", "Please click the \"+\" button to create a new group.",
                    "Auto start when user logs on Windows", false}));

TEST(CultureManagerTest, LookupsAreCaseSensitiveAndMissingKeysGiveEmptyText)
{
    CultureManager manager = Loaded("en", "US");
    // Keys match case-sensitively: "common_ok" misses although "Common_Ok" exists.
    EXPECT_EQ(manager.GetText(QStringLiteral("common_ok")), QString());
    EXPECT_EQ(manager.GetText(QStringLiteral("NoSuchKey")), QString());
    // Asking again for the same missing key still gives empty text.
    EXPECT_EQ(manager.GetText(QStringLiteral("NoSuchKey")), QString());
    // A null wide-string key gives empty text.
    EXPECT_EQ(manager.GetText(static_cast<const wchar_t*>(nullptr)), QString());
    EXPECT_EQ(manager.GetText(QStringLiteral("Common_Ok")), "&OK");
}

TEST(CultureManagerTest, SetTextReplaces)
{
    CultureManager manager;
    // A later SetText for the same key replaces the earlier text.
    manager.SetText("Key", "first");
    manager.SetText("Key", "second");
    EXPECT_EQ(manager.GetText(QStringLiteral("Key")), "second");
}

TEST(CultureManagerTest, LinesSplitIntoKeyAndTextWithNothingTrimmed)
{
    // Culture "xx" without a country loads only the neutral and language resources of this prefix.
    CultureManager manager = Loaded("xx", "", "TestText");
    // A line splits at its first '=', so the rest, '=' included, is the text.
    EXPECT_EQ(manager.GetText(QStringLiteral("Key")), "a=b");
    // Spaces around the key and the text are kept, so " Spaced " and "Spaced" are different keys.
    // A line without '=' gives no key, and the empty key finds nothing.
    EXPECT_EQ(manager.GetText(QStringLiteral(" Spaced ")), " text ");
    EXPECT_EQ(manager.GetText(QStringLiteral("Spaced")), "");
    EXPECT_EQ(manager.GetText(QStringLiteral("NoEquals")), "");
    EXPECT_EQ(manager.GetText(QStringLiteral("")), "");
    EXPECT_EQ(manager.GetText(QStringLiteral("Shared")), "neutral");
    EXPECT_EQ(manager.GetText(QStringLiteral("Last")), "final");
}

TEST(CultureManagerTest, CountryResourceOverridesOnlyItsOwnKeys)
{
    // The country resource wins for "Shared". Keys it does not hold, like "Key", keep their
    // earlier texts.
    CultureManager manager = Loaded("xx", "YY", "TestText");
    EXPECT_EQ(manager.GetText(QStringLiteral("Shared")), "country");
    EXPECT_EQ(manager.GetText(QStringLiteral("Key")), "a=b");
    EXPECT_EQ(manager.GetText(QStringLiteral("Other")), "lone-cr");
    EXPECT_EQ(manager.GetText(QStringLiteral("Third")), "lf");
    EXPECT_EQ(manager.GetText(QStringLiteral("Hidden")), "");
}

// The built-in resources keep their exact byte layout: a byte-order mark, the key=text
// lines in their order, CR LF between lines and none after the last.
TEST(CultureResourcesTest, BuiltInResourcesHoldEveryLineInOrder)
{
    // Called only to register the built-in resources; the loaded manager itself is not used.
    Loaded("", ""); // registers the built-in resources
    for (const bool chinese : {false, true}) {
        const char* name = chinese ? ":/rcdata/CULTURETEXT_ZH_CN" : ":/rcdata/CULTURETEXT";
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        // The resources are UTF-16 with the little-endian byte-order mark FF FE, so the size must
        // be even. The text is decoded from byte 2, after the mark.
        ASSERT_TRUE(bytes.startsWith("\xff\xfe")) << name;
        ASSERT_EQ(bytes.size() % 2, 0) << name;
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        EXPECT_FALSE(text.endsWith(u'\n')) << name;
        // With N texts there must be exactly N−1 CR and N−1 LF, and no newline at the end, so no
        // line is ended by a lone CR or LF. Splitting on CR LF then gives exactly N lines.
        EXPECT_EQ(text.count(u'\r'), kTextCount - 1) << name;
        EXPECT_EQ(text.count(u'\n'), kTextCount - 1) << name;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), kTextCount) << name;
        for (int i = 0; i < kTextCount; ++i) {
            const BuiltInText& expected = kTexts[i];
            EXPECT_EQ(lines[i],
                      QString::fromLatin1(expected.key) + u'=' +
                          QString::fromUtf8(chinese ? expected.chinese : expected.neutral))
                << name << " line " << i;
        }
    }
}

// A null value means the variable is unset. culture is the name Initialize must derive, and ok is
// the Common_Ok text the load must then give.
struct EnvironmentCase
{
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* culture;
    const char* ok;
};

void PrintTo(const EnvironmentCase& c, std::ostream* out)
{
    const auto show = [](const char* value) { return value ? value : "unset"; };
    *out << "LC_ALL=" << show(c.lcAll) << " LC_MESSAGES=" << show(c.lcMessages)
         << " LANG=" << show(c.lang);
}

class CultureEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase>
{
protected:
    // Restores the three variables after each case.
    Pellavo::Testing::SavedEnvironment mSaved{"LC_ALL", "LC_MESSAGES", "LANG"};
};

TEST_P(CultureEnvironmentTest, InitializeReadsTheLocaleInTheCLibrarysOrder)
{
    const EnvironmentCase& c = GetParam();
    const std::pair<const char*, const char*> variables[] = {
        {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    // Each case sets or removes all three variables, so no value is left over from an earlier
    // case.
    for (const auto& [name, value] : variables) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    CultureManager manager;
    manager.Initialize();
    EXPECT_EQ(manager.GetCultureName(), QString::fromLatin1(c.culture));
    LoadCultureTexts(manager, QStringLiteral("CultureText"));
    EXPECT_EQ(manager.GetText(QStringLiteral("Common_Ok")), QString::fromUtf8(c.ok));
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. An empty LC_ALL is skipped. The ".UTF-8" and
// "@euro" parts are dropped. "C", "C.UTF-8" and nothing at all all give "_", an empty language and
// country. A lone "pt" gives "pt_".
INSTANTIATE_TEST_SUITE_P(
    Locales, CultureEnvironmentTest,
    ::testing::Values(EnvironmentCase{nullptr, nullptr, "zh_CN.UTF-8", "zh_CN", "确定"},
                      EnvironmentCase{"en_US.UTF-8", "de_DE", "zh_CN.UTF-8", "en_US", "&OK"},
                      EnvironmentCase{"", "de_DE@euro", "zh_CN.UTF-8", "de_DE", "&OK"},
                      EnvironmentCase{nullptr, nullptr, "C", "_", "&OK"},
                      EnvironmentCase{nullptr, nullptr, "C.UTF-8", "_", "&OK"},
                      EnvironmentCase{nullptr, nullptr, nullptr, "_", "&OK"},
                      EnvironmentCase{nullptr, nullptr, "pt", "pt_", "&OK"}));

} // namespace
} // namespace Pellavo::Settings
