// Which promotional entry follows a hide: none without entries, otherwise any of them.

#include "forms/AdIndexPicker.h"

#include <gtest/gtest.h>

#include <set>

namespace Pellavo::Forms {
namespace {

// With no entries Pick has nothing to choose from and returns an empty optional instead of an
// index.
TEST(AdIndexPicker, NoEntriesGiveNoIndex)
{
    AdIndexPicker picker;
    EXPECT_FALSE(picker.Pick(0).has_value());
}

TEST(AdIndexPicker, DrawsStayInRangeAndReachEveryEntry)
{
    // Counts 1, 2 and 7 cover a single entry, the smallest real choice and a longer list; 1000
    // draws per count make it very unlikely that an evenly drawn index misses one.
    for (std::size_t count : {1u, 2u, 7u}) {
        SCOPED_TRACE(count);
        AdIndexPicker picker(12345);
        std::set<std::size_t> seen;
        for (int i = 0; i < 1000; ++i) {
            const auto index = picker.Pick(count);
            ASSERT_TRUE(index.has_value());
            ASSERT_LT(*index, count);
            seen.insert(*index);
        }
        EXPECT_EQ(seen.size(), count);
    }
}

TEST(AdIndexPicker, TheSystemSeededPickerAlsoReachesEveryEntry)
{
    // A default-built picker must also spread over all three indices.
    AdIndexPicker picker;
    std::set<std::size_t> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(picker.Pick(3).value());
    EXPECT_EQ(seen, (std::set<std::size_t>{0, 1, 2}));
}

} // namespace
} // namespace Pellavo::Forms
