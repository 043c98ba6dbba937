#include "toolkit/ini/IniDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

using Corvex::Common::IniDocument;

namespace {

struct ReadCase
{
    const char* name;
    QByteArray text;
    const char* section;
    const char* key;
    const char* expected; // nullptr: the default
};

class IniReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(IniReadTest, ReadsValueOrDefault)
{
    const ReadCase& c = GetParam();
    const IniDocument document = IniDocument::Parse(c.text);
    const QString def = QStringLiteral("<default>");
    const QString value =
        document.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def);
    EXPECT_EQ(value, c.expected ? QString::fromUtf8(c.expected) : def);
    EXPECT_EQ(document.ValueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              c.expected != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(
        ReadCase{"Plain", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"SectionAndKeyIgnoreCase", "[Section]\nKey=v\n", "sECTION", "kEY", "v"},
        ReadCase{"ValueTrimmed", "[S]\nk =  v w \t\n", "S", "k", "v w"},
        ReadCase{"IndentedLines", "  [S]  \n  k = v\n", "S", "k", "v"},
        ReadCase{"HeaderNameTrimmed", "[ S ]\nk=v\n", "S", "k", "v"},
        ReadCase{"LookupNamesTrimmed", "[S]\nk=v\n", " S ", " k ", "v"},
        ReadCase{"EmptyValue", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"ValueHoldsEquals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"MissingSection", "[S]\nk=v\n", "T", "k", nullptr},
        ReadCase{"MissingKey", "[S]\nk=v\n", "S", "x", nullptr},
        ReadCase{"KeyOfAnotherSection", "[S]\nk=v\n[T]\nx=1\n", "S", "x", nullptr},
        ReadCase{"KeyBeforeAnySection", "k=v\n[S]\n", "S", "k", nullptr},
        ReadCase{"LineWithoutEquals", "[S]\nk\n", "S", "k", nullptr},
        ReadCase{"FirstOfDuplicateKeys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase{"FirstOfDuplicateSections", "[S]\nk=1\n[s]\nk=2\nx=3\n", "S", "k", "1"},
        ReadCase{"OnlyFirstDuplicateSectionIsSearched", "[S]\nk=1\n[s]\nx=3\n", "S", "x", nullptr},
        ReadCase{"CrLfLineEnds", "[S]\r\nk=v\r\nj=w\r\n", "S", "k", "v"},
        ReadCase{"LoneCrLineEnds", "[S]\rk=v\r", "S", "k", "v"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "v"},
        // The key of the second line is U+FEFF "k", not "k".
        ReadCase{"MarkInsideTextIsText", "\xEF\xBB\xBF[S]\n\xEF\xBB\xBFk=v\n", "S", "k", nullptr},
        ReadCase{"NoFinalLineEnd", "[S]\nk=v", "S", "k", "v"},
        ReadCase{"Utf8Text", "[Grüße]\n名前=你好\n", "GRÜßE", "名前", "你好"},
        ReadCase{"Latin1TextOfAnOldFile", "[S]\nk=caf\xE9\n", "S", "k", "café"},
        ReadCase{"Utf16FileWithBom", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0", 18), "S", "k",
                 "v"},
        ReadCase{"BinaryLineSkippedRestParsed", QByteArray("[S]\nx\0y=1\nk=v\n", 14), "S", "k",
                 "v"},
        ReadCase{"UnclosedHeaderIsNoSection", "[S\nk=v\n", "S", "k", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntegerCase
{
    const char* text;
    int expected; // with default 7
};

class IniIntegerTest : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(IniIntegerTest, ParsesOrGivesDefault)
{
    const IntegerCase& c = GetParam();
    const IniDocument document = IniDocument::Parse(QByteArray("[S]\nk=") + c.text + "\n");
    EXPECT_EQ(document.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 7), c.expected)
        << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IniIntegerTest,
    ::testing::Values(IntegerCase{"42", 42}, IntegerCase{"-5", -5}, IntegerCase{"+5", 5},
                      IntegerCase{"  12  ", 12}, IntegerCase{"0", 0}, IntegerCase{"007", 7},
                      IntegerCase{"12abc", 7}, IntegerCase{"abc", 7}, IntegerCase{"", 7},
                      IntegerCase{"-", 7}, IntegerCase{"1.5", 7}, IntegerCase{"1 2", 7},
                      IntegerCase{"0x1A", 26}, IntegerCase{"0XfF", 255},
                      IntegerCase{"0xFFFFFFFF", -1}, IntegerCase{"0x100000000", 7},
                      IntegerCase{"0x", 7}, IntegerCase{"0x1G", 7},
                      IntegerCase{"2147483647", std::numeric_limits<int>::max()},
                      IntegerCase{"-2147483648", std::numeric_limits<int>::min()},
                      IntegerCase{"2147483648", 7}, IntegerCase{"99999999999999999999", 7}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(IniBoolTest, AnyNumberButZeroIsTrue)
{
    const IniDocument document =
        IniDocument::Parse("[S]\nzero=0\none=1\ntwo=2\nminus=-1\ntext=yes\n");
    const QString s = QStringLiteral("S");
    EXPECT_FALSE(document.ReadBool(s, QStringLiteral("zero"), true));
    EXPECT_TRUE(document.ReadBool(s, QStringLiteral("one"), false));
    EXPECT_TRUE(document.ReadBool(s, QStringLiteral("two"), false));
    EXPECT_TRUE(document.ReadBool(s, QStringLiteral("minus"), false));
    EXPECT_TRUE(document.ReadBool(s, QStringLiteral("text"), true));
    EXPECT_FALSE(document.ReadBool(s, QStringLiteral("text"), false));
    EXPECT_TRUE(document.ReadBool(s, QStringLiteral("missing"), true));
}

TEST(IniListTest, SectionsAndKeysInFileOrderFirstSpellingOnce)
{
    const IniDocument document =
        IniDocument::Parse("top=1\n[B]\nz=1\ny=2\nZ=3\n[A]\nx=1\n[b]\nw=1\n");
    EXPECT_EQ(document.ReadSections(), (QStringList{"B", "A"}));
    EXPECT_EQ(document.ReadSection(QStringLiteral("b")), (QStringList{"z", "y"}));
    EXPECT_TRUE(document.ReadSection(QStringLiteral("C")).isEmpty());
    EXPECT_TRUE(document.SectionExists(QStringLiteral("a")));
    EXPECT_FALSE(document.SectionExists(QStringLiteral("C")));
}

TEST(IniListTest, ReadsInTurnFromManySectionsFindEachOne)
{
    // Lists are read a key from one section, then from another; the names are looked up in
    // every spelling, from more sections in turn than any lookup shortcut keeps.
    const IniDocument document = IniDocument::Parse(
        "[Link]\n0=a.lnk\n1=b.lnk\n[LinkIsShowingToolTip]\n0=0\n1=1\n[C]\nk=c\n[D]\nk=d\n"
        "[E]\nk=e\n[F]\nk=f\n");
    for (int round = 0; round < 3; ++round) {
        for (const QString key : {QStringLiteral("0"), QStringLiteral("1")}) {
            EXPECT_EQ(document.ReadString(QStringLiteral("Link"), key, {}),
                      key == QStringLiteral("0") ? "a.lnk" : "b.lnk");
            EXPECT_EQ(document.ReadBool(QStringLiteral("linkisshowingtooltip"), key, true),
                      key == QStringLiteral("1"));
            EXPECT_EQ(document.ReadString(QStringLiteral(" LINK "), key, {}),
                      key == QStringLiteral("0") ? "a.lnk" : "b.lnk");
        }
        for (const char* name : {"c", "D", "e", "F", "f", "G"}) {
            const QString section = QString::fromLatin1(name);
            EXPECT_EQ(document.ReadString(section, QStringLiteral("k"), QStringLiteral("-")),
                      section == QStringLiteral("G") ? QStringLiteral("-") : section.toLower())
                << name;
        }
    }
}

struct WriteCase
{
    const char* name;
    QByteArray before;
    std::function<void(IniDocument&)> change;
    QByteArray after;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(IniWriteTest, ChangesOnlyWhatItMust)
{
    const WriteCase& c = GetParam();
    IniDocument document = IniDocument::Parse(c.before);
    c.change(document);
    EXPECT_EQ(document.Serialize(), c.after);
    // What was written reads back the same.
    EXPECT_EQ(IniDocument::Parse(document.Serialize()).Serialize(), c.after);
}

const QString S = QStringLiteral("S");

INSTANTIATE_TEST_SUITE_P(
    Rules, IniWriteTest,
    ::testing::Values(
        WriteCase{"ReplaceInPlace", "[S]\na=1\nb=2\n",
                  [](IniDocument& d) { d.WriteString(S, "a", "9"); }, "[S]\na=9\nb=2\n"},
        WriteCase{"ReplaceKeepsStoredKeySpelling", "[S]\n  Key = 1\n",
                  [](IniDocument& d) { d.WriteString("s", "KEY", "2"); }, "[S]\nKey=2\n"},
        WriteCase{"AppendAtEndOfItsSectionBeforeBlankLines", "[A]\nx=1\n\n[B]\ny=2\n",
                  [](IniDocument& d) { d.WriteString("a", "z", "3"); },
                  "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        WriteCase{"AppendToSectionWithoutEntries", "[A]\n[B]\n",
                  [](IniDocument& d) { d.WriteString("A", "k", "v"); }, "[A]\nk=v\n[B]\n"},
        WriteCase{"NewSectionAtEndOfFile", "[A]\nx=1\n",
                  [](IniDocument& d) { d.WriteString("B", "y", "2"); }, "[A]\nx=1\n[B]\ny=2\n"},
        WriteCase{"EmptyDocument", "", [](IniDocument& d) { d.WriteString(" S ", " k ", "v"); },
                  "[S]\nk=v\n"},
        WriteCase{"OtherLinesKeptByteForByte", "; note\r\n[S]\r\n# c\xE9\r\nk=1\r\n",
                  [](IniDocument& d) { d.WriteString(S, "k", "2"); },
                  "; note\n[S]\n# c\xE9\nk=2\n"},
        WriteCase{"IntegersInDecimalBooleansAsOneOrZero", "",
                  [](IniDocument& d) {
                      d.WriteInteger(S, "i", -42);
                      d.WriteInteger(S, "j", 0x10);
                      d.WriteBool(S, "t", true);
                      d.WriteBool(S, "f", false);
                  },
                  "[S]\ni=-42\nj=16\nt=1\nf=0\n"},
        WriteCase{"EraseEverySectionOfThatName", "top\n[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n",
                  [](IniDocument& d) { d.EraseSection("a"); }, "top\n[B]\ny=2\n"},
        WriteCase{"EraseMissingSectionChangesNothing", "[A]\nx=1\n",
                  [](IniDocument& d) { d.EraseSection("B"); }, "[A]\nx=1\n"},
        WriteCase{"EraseThenWriteAppendsAtEnd", "[Link]\nCount=1\n0=a.lnk\n[Other]\nq=1\n",
                  [](IniDocument& d) {
                      d.EraseSection("Link");
                      d.WriteInteger("Link", "Count", 0);
                  },
                  "[Other]\nq=1\n[Link]\nCount=0\n"},
        WriteCase{"RefusedWritesChangeNothing", "[S]\nk=1\n",
                  [](IniDocument& d) {
                      EXPECT_FALSE(d.WriteString(S, "", "v"));
                      EXPECT_FALSE(d.WriteString(" ", "k", "v"));
                      EXPECT_FALSE(d.WriteString(S, "a=b", "v"));
                      EXPECT_FALSE(d.WriteString(S, "[x]", "v"));
                      EXPECT_FALSE(d.WriteString(S, "k", "line\n[Injected]\nk=2"));
                      EXPECT_FALSE(d.WriteString(S, "k", "cr\rlf"));
                      EXPECT_FALSE(d.WriteString("S]\n[T", "k", "v"));
                      EXPECT_FALSE(d.WriteString(S, "k", QString(QChar(0))));
                  },
                  "[S]\nk=1\n"},
        WriteCase{"Utf8Written", "", [](IniDocument& d) { d.WriteString("Grüße", "名前", "你好"); },
                  "[Grüße]\n名前=你好\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniWriteReadTest, WrittenValuesReadBack)
{
    IniDocument document;
    ASSERT_TRUE(document.WriteString(S, QStringLiteral("path"), QStringLiteral(" /a b/c=d.lnk ")));
    ASSERT_TRUE(document.WriteInteger(S, QStringLiteral("n"), std::numeric_limits<int>::min()));
    const IniDocument reread = IniDocument::Parse(document.Serialize());
    EXPECT_EQ(reread.ReadString(S, QStringLiteral("PATH"), {}), QStringLiteral("/a b/c=d.lnk"));
    EXPECT_EQ(reread.ReadInteger(S, QStringLiteral("n"), 0), std::numeric_limits<int>::min());
}

// A whole list in one pass leaves the document as the key-by-key writes would: the section
// anew at the end, a refused entry left out, a key given twice in its first place.
TEST(IniWriteReadTest, WriteSectionLeavesWhatKeyByKeyWritesLeave)
{
    const QByteArray text = "; kept\n[Link]\nCount=9\n0=old.lnk\n\n[Other]\nk=v\n[LINK]\n1=x\n";
    const std::vector<std::pair<QString, QString>> entries{
        {"Count", "2"}, {"0", " a.lnk "}, {"bad=key", "x"},     {"1", "b\nc"},
        {"0", "again"}, {" 1 ", "b.lnk"}, {"\u00C4", "umlaut"}, {"\u00E4", "folded"}};
    IniDocument bulk = IniDocument::Parse(text);
    IniDocument keyByKey = IniDocument::Parse(text);

    EXPECT_FALSE(bulk.WriteSection("Link", entries)) << "two entries are refused";
    keyByKey.EraseSection("Link");
    for (const auto& [key, value] : entries)
        keyByKey.WriteString("Link", key, value);

    EXPECT_EQ(bulk.Serialize().toStdString(), keyByKey.Serialize().toStdString());
    EXPECT_EQ(bulk.ReadString("link", "0", {}), QStringLiteral("again"));
    EXPECT_EQ(bulk.ReadInteger("LINK", "Count", 0), 2);
    EXPECT_EQ(bulk.ReadString("Other", "k", {}), QStringLiteral("v"));
}

} // namespace
