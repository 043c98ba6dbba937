#include "model/ListMerge.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Pellavo::Model {
namespace {

QStringList L(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct MergeCase
{
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged;
};

void PrintTo(const MergeCase& c, std::ostream* out)
{
    *out << c.name;
}

// base: the list as last read or written; ours: memory; theirs: the file now.
const MergeCase kMergeCases[] = {
    {"NothingChanged", "a b c", "a b c", "a b c", "a b c"},
    {"AddedByUsAtTheEnd", "a b", "a b x", "a b", "a b x"},
    {"AddedByThemInTheMiddle", "a b c", "a b c", "a x b c", "a x b c"},
    {"AddedByThemAtTheFront", "a b", "a b", "x a b", "x a b"},
    {"AddedOnBothSides", "a b", "a b x", "a b y", "a b y x"},
    {"SameEntryAddedOnBothSidesAppearsOnce", "a b", "a x b", "a b x", "a x b"},
    {"RemovedByUs", "a b c", "a c", "a b c", "a c"},
    {"RemovedByThem", "a b c", "a b c", "a c", "a c"},
    {"RemovedOnBothSides", "a b c", "a c", "a c", "a c"},
    {"RemovedByThemAndMovedByUs", "a b c", "c a b", "a c", "c a"},
    {"ReorderedOnBothSidesOurOrderWins", "a b c", "c b a", "b a c", "c b a"},
    {"ReorderedByThemOnly", "a b c", "a b c", "c a b", "c a b"},
    {"ReorderedByThemAndAddedByUs", "a b c", "a b x c", "c a b", "c a b x"},
    {"ReorderedByUsAndAddedByThem", "a b c", "c a b", "a b x c", "c a b x"},
    {"ReorderedByThemAndRemovedByUs", "a b c", "a c", "c b a", "c a"},
    {"TheirAdditionFollowsItsPredecessorInOurOrder", "a b c", "c b a", "a x b c", "c b a x"},
    {"TheirAdditionAfterAnEntryWeRemovedGoesToTheEnd", "a b c", "a c", "a b x c", "a c x"},
    {"TheirAdditionsKeepTheirOrder", "a", "a", "a x y z", "a x y z"},
    {"EmptyBaseTakesBoth", "", "a b", "b c", "a b c"},
    {"EmptyTheirs", "a b", "a b", "", ""},
    {"EverythingNew", "", "", "x y", "x y"},
    {"DuplicatesInOursOnce", "a", "a a b", "a", "a b"},
};

class MergeListsTest : public testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeListsTest, MergesAsTheTableSays)
{
    const MergeCase& c = GetParam();
    EXPECT_EQ(MergeLists(L(c.base), L(c.ours), L(c.theirs)), L(c.merged));
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeListsTest, testing::ValuesIn(kMergeCases),
                         [](const testing::TestParamInfo<MergeCase>& info) {
                             return std::string(info.param.name);
                         });

struct UniteCase
{
    const char* name;
    const char* winner;
    const char* other;
    const char* united;
};

void PrintTo(const UniteCase& c, std::ostream* out)
{
    *out << c.name;
}

const UniteCase kUniteCases[] = {
    {"Same", "a b", "a b", "a b"},
    {"OtherAddsAfterTheWinner", "a b", "a x b", "a b x"},
    {"WinnerOrderStands", "a b c", "c b a", "a b c"},
    {"OnlyTheOther", "", "x y", "x y"},
    {"EntriesOfEither", "a y", "x a", "a y x"},
};

class UniteListsTest : public testing::TestWithParam<UniteCase>
{
};

TEST_P(UniteListsTest, UnitesAsTheTableSays)
{
    const UniteCase& c = GetParam();
    EXPECT_EQ(UniteLists(L(c.winner), L(c.other)), L(c.united));
}

INSTANTIATE_TEST_SUITE_P(Cases, UniteListsTest, testing::ValuesIn(kUniteCases),
                         [](const testing::TestParamInfo<UniteCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Pellavo::Model
