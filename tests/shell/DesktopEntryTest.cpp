/*
 * Checks desktop-entry parsing and Exec-line expansion with table-driven cases.
 * DesktopEntry::Parse takes raw bytes plus a locale string and returns an optional entry.
 * UnescapeValue is tested on its own. ExecLine::Expand turns an Exec value, an entry and a
 * .desktop path into an optional argument list. Each table row runs in a loop that streams its
 * input into the failure message, so a failing row can be told apart from the others.
 */
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/ExecLine.h"

#include <gtest/gtest.h>

namespace Pellavo::Platform {
namespace {

// Holds a comment line before the group and Name keys at language, country and modifier level. It
// also has a second [Desktop Action new] group whose Name and Exec differ from the main group, so
// a parser that reads past [Desktop Entry] is caught.
const QByteArray kEditor = R"(# comment
[Desktop Entry]
Type=Application
Name=Text Editor
Name[zh]=Zh Editor
Name[zh_CN]=ZhCN Editor
Name[sr@latin]=Sr Latin Editor
Name[de]=Texteditor
GenericName=Editor
Icon=accessories-text-editor
Exec=editor --new-window %U
Path=/srv/work
NoDisplay=true

[Desktop Action new]
Name=New Window
Exec=other
)";

// Lookup falls back from the most specific key. For example, zh_TW has no key of its own and gets
// Name[zh]. zh_CN.UTF-8 drops the encoding and matches zh_CN. de_AT falls back to Name[de].
// sr_RS@latin drops the country but keeps the modifier to reach sr@latin. "C", "" and an unmatched
// fr_FR all give the plain Name.
TEST(DesktopEntry, NameIsLocalisedByTheMostSpecificKey)
{
    const struct
    {
        const char* locale;
        const char* name;
    } cases[] = {
        {"zh_CN", "ZhCN Editor"},           {"zh_TW", "Zh Editor"},
        {"zh_CN.UTF-8", "ZhCN Editor"},     {"de_AT", "Texteditor"},
        {"fr_FR", "Text Editor"},           {"C", "Text Editor"},
        {"sr_RS@latin", "Sr Latin Editor"}, {"", "Text Editor"},
    };
    for (const auto& c : cases) {
        const auto entry = DesktopEntry::Parse(kEditor, QString::fromUtf8(c.locale));
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name)) << c.locale;
    }
}

// The localised keys come before the plain ones on purpose, so the result cannot depend on key
// order. Each key falls back on its own. Under zh_TW, GenericName has only zh_CN and de forms, so
// it falls back to "Editor", while Keywords[zh] still matches.
TEST(DesktopEntry, GenericNameAndKeywordsAreLocalisedLikeTheNameAndKeptUntranslated)
{
    const QByteArray entryText = R"([Desktop Entry]
Keywords[zh_CN]=记事本;文本;
GenericName[zh_CN]=文本编辑器
Name=Text Editor
Name[zh_CN]=文本编辑
GenericName=Editor
GenericName[de]=Editor (de)
Keywords=Notepad; Plain\;Text;;
Keywords[zh]=记事;
Exec=editor
)";
    // Keywords are compared joined with '|'. For example, "Notepad; Plain\;Text;;" splits only on
    // unescaped ';', loses the leading space and the empty trailing items, and keeps the escaped
    // ';' inside "Plain;Text".
    const struct
    {
        const char* locale;
        const char* genericName;
        const char* keywords;
    } cases[] = {
        {"zh_CN", "文本编辑器", "记事本|文本"},
        {"zh_TW", "Editor", "记事"},
        {"de_DE", "Editor (de)", "Notepad|Plain;Text"},
        {"C", "Editor", "Notepad|Plain;Text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto entry = DesktopEntry::Parse(entryText, QString::fromUtf8(c.locale));
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->genericName, QString::fromUtf8(c.genericName));
        EXPECT_EQ(entry->keywords.join(u'|'), QString::fromUtf8(c.keywords));
        // Whatever the locale, the untranslated words stay at hand for finding.
        EXPECT_EQ(entry->untranslatedName, "Text Editor");
        EXPECT_EQ(entry->untranslatedGenericName, "Editor");
        EXPECT_EQ(entry->untranslatedKeywords.join(u'|'), "Notepad|Plain;Text");
    }
}

TEST(DesktopEntry, ReadsOnlyTheDesktopEntryGroup)
{
    // The "C" locale makes every localised key fall back to its plain form. Hidden is absent from
    // kEditor, so it must default to false.
    const auto entry = DesktopEntry::Parse(kEditor, QStringLiteral("C"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->icon, "accessories-text-editor");
    EXPECT_EQ(entry->exec, "editor --new-window %U") << "not the action's Exec";
    EXPECT_EQ(entry->path, "/srv/work");
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);

    // A file without a [Desktop Entry] group gives no entry at all. So does a short binary byte
    // sequence.
    EXPECT_FALSE(DesktopEntry::Parse("[Other]\nName=x\n", "C").has_value());
    EXPECT_FALSE(DesktopEntry::Parse(QByteArray("\0\xff\xfe", 3), "C").has_value());
    // CRLF line endings must be accepted, and a Link entry exposes its URL key.
    const auto link =
        DesktopEntry::Parse("[Desktop Entry]\r\nType=Link\r\nURL=https://x.org/\r\n", "C");
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->url, "https://x.org/");
}

TEST(DesktopEntry, UnescapesStringValues)
{
    EXPECT_EQ(DesktopEntry::UnescapeValue(R"(a\sb\tc\nd\re\\f)"), "a b\tc\nd\re\\f");
    // \" and \$ are left as written, and so is a lone backslash at the very end.
    EXPECT_EQ(DesktopEntry::UnescapeValue(R"(keep \" and \$ and a trailing \)"),
              R"(keep \" and \$ and a trailing \)");
    EXPECT_EQ(DesktopEntry::UnescapeValue("no escape at all"), "no escape at all");
}

TEST(ExecLine, SplitsAndExpandsByTheQuotingRules)
{
    // Only name and icon are set, because %c and %i read them.
    DesktopEntry entry;
    entry.name = QStringLiteral("My App");
    entry.icon = QStringLiteral("my-icon");
    const struct
    {
        const char* exec;
        QStringList expected;
        bool valid;
    } cases[] = {
        {"firefox %u", {"firefox"}, true},
        {"  gimp-2.10   %U  ", {"gimp-2.10"}, true},
        {"vlc --started-from-file %F", {"vlc", "--started-from-file"}, true},
        {"app --file=%f --x", {"app", "--file=", "--x"}, true},
        {R"("/opt/My App/bin/app" --flag)", {"/opt/My App/bin/app", "--flag"}, true},
        {R"(sh -c "echo \"\$HOME\" \\ \`x\`")", {"sh", "-c", R"(echo "$HOME" \ `x`)"}, true},
        {R"(a"b c"d)", {"ab cd"}, true},
        {R"(app "")", {"app", ""}, true},
        {"app %i %c %k 100%%",
         {"app", "--icon", "my-icon", "My App", "/x/app.desktop", "100%"},
         true},
        {"app $HOME;rm -rf ~ `id` | tee",
         {"app", "$HOME;rm", "-rf", "~", "`id`", "|", "tee"},
         true},
        {"app %d %D %n %N %v %m %z x%zy", {"app", "xy"}, true},
        {R"(app "unterminated)", {}, false},
        {"", {}, false},
        {"%U", {}, false},
        {R"("" --x)", {}, false},
    };
    for (const auto& c : cases) {
        const auto result =
            ExecLine::Expand(QString::fromUtf8(c.exec), entry, QStringLiteral("/x/app.desktop"));
        EXPECT_EQ(result.has_value(), c.valid) << c.exec;
        // The lists are compared only when both sides agree that a result exists, so a wrong
        // validity is reported once, by the line above.
        if (result && c.valid)
            EXPECT_EQ(*result, c.expected) << c.exec;
    }
}

// When the icon is empty, %i yields no words at all, not a lone "--icon". An empty .desktop path
// is fine here because the line has no %k.
TEST(ExecLine, IconCodeWithoutIconGoesAway)
{
    DesktopEntry entry;
    const auto result = ExecLine::Expand(QStringLiteral("app %i --x"), entry, QString());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (QStringList{"app", "--x"}));
}

} // namespace
} // namespace Pellavo::Platform
