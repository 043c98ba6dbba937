/*
 * Checks the packing of a point into one int as x * 100000 + y, the reverse split, and the clamp
 * used when a point does not fit. Each table row gives a point, its packed int and whether
 * decoding that int gives the point back. Rows marked false show the ways packing loses a point:
 * mixed signs, a y of six digits, or an x that overflows int.
 */
#include "settings/PackedPoint.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace Pellavo::Settings {
namespace {

struct PackCase
{
    QPoint point;
    int packed;
    bool exact;
};

void PrintTo(const PackCase& c, std::ostream* out)
{
    *out << '(' << c.point.x() << ", " << c.point.y() << ") -> " << c.packed;
}

class PackedPointTest : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(PackedPointTest, EncodesAndKnowsWhetherDecodingGivesItBack)
{
    const PackCase& c = GetParam();
    EXPECT_EQ(PackedPoint::Encode(c.point), c.packed);
    EXPECT_EQ(PackedPoint::IsExact(c.point), c.exact);
    EXPECT_EQ(PackedPoint::Decode(c.packed) == c.point, c.exact);
}

// (100, -595) packs to 10000000 - 595 = 9999405, which splits back as (99, 99405); (21475, 0)
// would be 2147500000 and wraps to INT_MIN + 16352.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackedPointTest,
    ::testing::Values(PackCase{{1000, 600}, 100000600, true}, PackCase{{300, 500}, 30000500, true},
                      PackCase{{100, 5}, 10000005, true}, PackCase{{0, 0}, 0, true},
                      PackCase{{21473, 99999}, 2147399999, true},
                      PackCase{{-1280, -595}, -128000595, true}, PackCase{{0, -5}, -5, true},
                      PackCase{{100, -595}, 9999405, false}, PackCase{{-1, 5}, -99995, false},
                      PackCase{{0, 100000}, 100000, false},
                      PackCase{{21475, 0}, INT_MIN + 16352, false}));

// Decode splits with C++ division and remainder, which truncate toward zero: -100005 gives x = -1
// and y = -5, while -99995 stays entirely in y.
TEST(PackedPointDecodeTest, TruncatesTowardZero)
{
    EXPECT_EQ(PackedPoint::Decode(-99995), QPoint(0, -99995));
    EXPECT_EQ(PackedPoint::Decode(-100005), QPoint(-1, -5));
    EXPECT_EQ(PackedPoint::Decode(INT_MAX), QPoint(21474, 83647));
}

// Nearest clamps x into 0..21473 and y into 0..99999, as these cases show. StoredValue keeps an
// exact point as it is and packs the nearest point otherwise, so (100, -595) stores 10000000.
TEST(PackedPointNearestTest, ClampsIntoThePlainlyExactRange)
{
    EXPECT_EQ(PackedPoint::Nearest(QPoint(100, -595)), QPoint(100, 0));
    EXPECT_EQ(PackedPoint::Nearest(QPoint(-5, 200000)), QPoint(0, 99999));
    EXPECT_EQ(PackedPoint::Nearest(QPoint(INT_MAX, 7)), QPoint(21473, 7));
    EXPECT_EQ(PackedPoint::StoredValue(QPoint(100, -595)), 10000000);
    EXPECT_EQ(PackedPoint::StoredValue(QPoint(-1280, -595)), -128000595);
}

} // namespace
} // namespace Pellavo::Settings
