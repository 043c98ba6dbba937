#include "platform/system/TextResource.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

QByteArray Utf16(const QString& text, bool bom)
{
    QByteArray bytes = bom ? QByteArray("\xff\xfe") : QByteArray();
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xff));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

struct SplitCase
{
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplitTextResourceTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTextResourceTest, SplitsAtEveryKindOfBreak)
{
    EXPECT_EQ(Pellavo::Platform::SplitTextResource(GetParam().bytes), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextResourceTest,
    ::testing::Values(
        SplitCase{"CrLfIsOneBreak", Utf16("a\r\nb\r\nc", true), {"a", "b", "c"}},
        SplitCase{"LastLineWithoutBreakCounts", Utf16("a\r\nb", true), {"a", "b"}},
        SplitCase{"TrailingBreakAddsNoLine", Utf16("a\r\n", true), {"a"}},
        SplitCase{"LoneCrAndLoneLf", Utf16("a\rb\nc", true), {"a", "b", "c"}},
        SplitCase{"LfThenCrIsTwoBreaks", Utf16("a\n\rb", true), {"a", "", "b"}},
        SplitCase{"EmptyLinesKept", Utf16("a\r\n\r\nb", true), {"a", "", "b"}},
        SplitCase{"NulEndsTheText", Utf16(QString("a\r\nb") + QChar(0) + "c", true), {"a", "b"}},
        SplitCase{"NulAtTheStart", Utf16(QString(QChar(0)) + "a", true), {}},
        SplitCase{"WithoutBomFromTheFirstByte", Utf16("x=1\r\ny", false), {"x=1", "y"}},
        SplitCase{"BomOnlyIsEmpty", QByteArray("\xff\xfe"), {}},
        SplitCase{"NothingIsEmpty", QByteArray(), {}},
        SplitCase{"OddTrailingByteIgnored", Utf16("ab", true) + QByteArray("c"), {"ab"}},
        SplitCase{"BigEndianMarkIsText",
                  QByteArray("\xfe\xff", 2) + Utf16("a", false),
                  {QString(QChar(0xfffe)) + "a"}},
        SplitCase{"Chinese",
                  Utf16(QString::fromUtf8("确定=确定\r\n取消"), true),
                  {QString::fromUtf8("确定=确定"), QString::fromUtf8("取消")}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(TextResourceTest, NamesMatchWithoutRegardToCase)
{
    for (const char* name : {"MixedCase_Resource", "MIXEDCASE_RESOURCE", "mixedcase_resource"}) {
        const std::optional<QStringList> lines = Pellavo::Platform::LoadTextResource(name);
        ASSERT_TRUE(lines.has_value()) << name;
        EXPECT_EQ(*lines, QStringList({"one", "two"}));
    }
}

TEST(TextResourceTest, MissingResourceIsNotLoaded)
{
    EXPECT_FALSE(Pellavo::Platform::LoadTextResource("NoSuchResource").has_value());
    EXPECT_FALSE(Pellavo::Platform::LoadTextResource("").has_value());
    EXPECT_FALSE(Pellavo::Platform::LoadTextResource("../rcdata/MixedCase_Resource").has_value());
}

} // namespace
