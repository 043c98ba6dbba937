// Type-to-find matching: folding of case, accents, width and blanks, Chinese text, several
// words, and the search text a shortcut offers (name, target file name, desktop terms).

#include "model/LinkMatcher.h"
#include "model/LinkItemModel.h"
#include "model/ShellUtilities.h"
#include "platform/shell/LinuxDesktopShell.h"
#include "platform/shell/RecordingDesktopActions.h"
#include "tests/support/RecordingShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Pellavo::Model {
namespace {

TEST(LinkMatcher, MatchesByFoldedSubstring)
{
    const struct
    {
        const char* query;
        std::vector<const char*> fields; // name, target file name, desktop terms
        bool matches;
    } cases[] = {
        // Case.
        {"fire", {"Firefox"}, true},
        {"FIREFOX", {"firefox"}, true},
        {"ΣΟΦΙΑ", {"σοφια"}, true},
        // Accents, both ways round, and compatibility forms.
        {"cafe", {"Café Noir"}, true},
        {"café", {"CAFE"}, true},
        {"resume", {"Résumé.pdf"}, true},
        {"naive", {"naïve"}, true},
        {"office", {"Oﬃce Suite"}, true}, // the ffi ligature
        {"abc", {"ＡＢＣ Writer"}, true}, // full-width letters
        {"word", {"Text Editor"}, false},
        // Chinese: compared as it is, as a substring.
        {"文本", {"文本编辑器"}, true},
        {"编辑", {"文本编辑器"}, true},
        {"编辑器文本", {"文本编辑器"}, false},
        {"文本", {"Text Editor"}, false},
        // Pinyin tone marks are accents too.
        {"nǚ", {"nu"}, true},
        // Japanese voiced kana lose their mark like any accent.
        {"か", {"が"}, true},
        // Several words: each must occur, in any order, in any field.
        {"editor text", {"Text Editor"}, true},
        {"text  editor ", {"Text Editor"}, true},
        {"gedit text", {"Text Editor", "gedit.desktop"}, true},
        {"gedit word", {"Text Editor", "gedit.desktop"}, false},
        // A word never spans two fields.
        {"orge", {"Editor", "gedit"}, false},
        {"orge", {"Editorgedit"}, true},
        // Desktop terms after the name and file name.
        {"word processor", {"Writer", "writer.desktop", "Word Processor", "Office"}, true},
        {"office", {"Writer", "writer.desktop", "Word Processor", "Office"}, true},
        {"文字处理", {"Writer", "writer.desktop", "文字处理器"}, true},
    };
    for (const auto& c : cases) {
        QStringList fields;
        for (const char* field : c.fields)
            fields << QString::fromUtf8(field);
        SCOPED_TRACE(std::string(c.query) + " in " + fields.join(u'|').toStdString());
        LinkMatcher matcher;
        matcher.SetQuery(QString::fromUtf8(c.query));
        EXPECT_FALSE(matcher.IsEmpty());
        EXPECT_EQ(matcher.Matches(LinkMatcher::Haystack(fields)), c.matches);
    }
}

TEST(LinkMatcher, BlanksInsideAFieldAreSpacesNotFieldBreaks)
{
    EXPECT_EQ(LinkMatcher::Haystack({QStringLiteral("  A\n\tB  "), QString(), QStringLiteral("C")}),
              QStringLiteral("a b\nc"));
}

TEST(LinkMatcher, BlankQueryFindsEverythingAndChangesCountGenerations)
{
    LinkMatcher matcher;
    EXPECT_TRUE(matcher.IsEmpty());
    EXPECT_TRUE(matcher.Matches(QString()));
    EXPECT_FALSE(matcher.SetQuery(QStringLiteral("   ")));
    EXPECT_TRUE(matcher.IsEmpty()) << "blanks alone find nothing in particular";
    const quint64 before = matcher.Generation();
    EXPECT_TRUE(matcher.SetQuery(QStringLiteral("Fi")));
    EXPECT_GT(matcher.Generation(), before);
    // The same folded words: nothing to match again.
    const quint64 same = matcher.Generation();
    EXPECT_FALSE(matcher.SetQuery(QStringLiteral("fI ")));
    EXPECT_EQ(matcher.Generation(), same);
    EXPECT_EQ(matcher.Query(), QStringLiteral("fI "));
}

TEST(LinkMatcher, TellsWhetherAQueryNarrowsOrWidensTheOneBefore)
{
    using Change = LinkMatcher::Change;
    const struct
    {
        const char* query;
        Change change;
    } steps[] = {
        {"t", Change::Narrower},   {"te", Change::Narrower},    {"te x", Change::Narrower},
        {"tex", Change::Narrower}, {"te", Change::Wider},       {"", Change::Wider},
        {"fi", Change::Narrower},  {"Fi ré", Change::Narrower}, {"re", Change::Wider},
        {"ab", Change::Other},
    };
    LinkMatcher matcher;
    for (const auto& step : steps) {
        EXPECT_TRUE(matcher.SetQuery(QString::fromUtf8(step.query))) << step.query;
        EXPECT_EQ(matcher.LastChange(), step.change) << step.query;
    }
}

class LinkSearchTextTest : public testing::Test
{
protected:
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(mDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return mDir.filePath(name);
    }

    QString Shortcut(const QString& name, const QString& target) const
    {
        const QString path = mDir.filePath(name);
        EXPECT_TRUE(CreateShortcutToPath(path, target));
        return path;
    }

    QTemporaryDir mDir;
};

TEST_F(LinkSearchTextTest, HoldsTheNameTheTargetFileNameAndTheDesktopTerms)
{
    Testing::RecordingShell shell;
    shell.mDisplayName = QStringLiteral("Éditeur");
    const QString target = WriteFile(QStringLiteral("notes.TXT"), "x");
    shell.mSearchTerms.insert(target, {QStringLiteral("Text Editor"), QStringLiteral("笔记")});
    LinkItemModel item(&shell);
    item.SetPath(Shortcut(QStringLiteral("Notes.lnk"), target));

    EXPECT_EQ(item.SearchText(), QStringLiteral("editeur\nnotes.txt\ntext editor\n笔记"));
    EXPECT_EQ(item.mName, QStringLiteral("Éditeur")) << "the name is asked without an icon";
    EXPECT_TRUE(shell.mIconRequests.empty());
    EXPECT_EQ(shell.mSearchTermRequests, 1);

    // Kept: the shortcut file and the desktop are asked once; a new name is folded in.
    QFile::remove(item.mPath);
    item.mName = QStringLiteral("Renamed");
    EXPECT_EQ(item.SearchText(), QStringLiteral("renamed\nnotes.txt\ntext editor\n笔记"));
    EXPECT_EQ(shell.mSearchTermRequests, 1);
}

TEST_F(LinkSearchTextTest, DesktopEntriesGiveGenericNameAndKeywordsInBothLanguages)
{
    const QString entry =
        WriteFile(QStringLiteral("editor.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Text Editor\nName[zh_CN]=文本编辑器\n"
                  "GenericName=Editor\nGenericName[zh_CN]=编辑器\nKeywords=Notepad;Plain\\;Text;\n"
                  "Keywords[zh_CN]=记事本;\nExec=true\n");
    Platform::RecordingDesktopActions actions;
    Platform::LinuxDesktopShell shell(&actions);
    const QStringList terms = shell.TargetSearchTerms(entry);
    for (const char* term : {"Editor", "Notepad", "Plain;Text", "Text Editor"})
        EXPECT_TRUE(terms.contains(QString::fromUtf8(term))) << term;
    EXPECT_TRUE(shell.TargetSearchTerms(WriteFile(QStringLiteral("a.txt"), "x")).isEmpty());

    LinkItemModel item(&shell);
    item.SetPath(Shortcut(QStringLiteral("Editor.lnk"), entry));
    LinkMatcher matcher;
    for (const char* query : {"notepad", "plain;text", "editor.desktop", "text editor"}) {
        matcher.SetQuery(QString::fromUtf8(query));
        EXPECT_TRUE(matcher.Matches(item.SearchText())) << query;
    }
    matcher.SetQuery(QStringLiteral("word"));
    EXPECT_FALSE(matcher.Matches(item.SearchText()));
}

} // namespace
} // namespace Pellavo::Model
