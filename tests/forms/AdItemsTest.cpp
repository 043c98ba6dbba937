// The promotional entries per culture from the built-in resources and from test resources,
// and the web address of an entry.

#include "forms/AdItems.h"
#include "settings/CultureManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Settings = Pellavo::Settings;

using Pellavo::Forms::AdItem;
using Pellavo::Forms::ComposeAdUrl;
using Pellavo::Forms::LoadAdItemList;

// Expected ids in the order the neutral resource lists them; Ids keeps that order, so a reordered
// resource fails as well.
const char* const kNeutralIds[] = {"apps",      "iphone",      "converters", "tube",     "tune",
                                   "antivirus", "antispyware", "games",      "shopping", "earn"};
// The list for Chinese in China replaces the neutral one rather than adding to it, so neutral-only
// ids such as tube are absent.
const char* const kChineseIds[] = {"apps",  "converts", "antivirus", "antispyware",
                                   "games", "shopping", "netgames"};

// Reduces each entry to the text after the built-in link prefix, e.g. /{App}/More.php?id=games
// gives games; a link without that exact prefix, including {app} in another case, yields a "bad
// link" string so the failure shows the whole link.
std::vector<std::string> Ids(const std::vector<AdItem>& items)
{
    std::vector<std::string> ids;
    for (const AdItem& item : items) {
        const QString prefix = "/{App}/More.php?id=";
        ids.push_back(item.Url.startsWith(prefix) ? item.Url.mid(prefix.size()).toStdString()
                                                  : "bad link: " + item.Url.toStdString());
    }
    return ids;
}

// A fresh CultureManager is built for each load, so no culture setting carries over between tests;
// prefix chooses which resource family is read.
std::vector<AdItem> LoadFor(const QString& language, const QString& country,
                            const QString& prefix = "LinkAd")
{
    Settings::CultureManager culture;
    culture.SetCulture(language, country);
    return LoadAdItemList(culture, prefix);
}

struct CultureCase
{
    const char* language;
    const char* country;
    // Selects kChineseIds instead of kNeutralIds as the expected list.
    bool chinese;
};

class AdItemsCultureTest : public ::testing::TestWithParam<CultureCase>
{
};

// Only Chinese in China has a list of its own; it replaces the neutral list whole, and a
// culture without one (Chinese elsewhere too) gets the neutral list.
TEST_P(AdItemsCultureTest, TheMostSpecificListWins)
{
    const std::vector<AdItem> items = LoadFor(GetParam().language, GetParam().country);
    const std::vector<std::string> expected =
        GetParam().chinese
            ? std::vector<std::string>(std::begin(kChineseIds), std::end(kChineseIds))
            : std::vector<std::string>(std::begin(kNeutralIds), std::end(kNeutralIds));
    EXPECT_EQ(Ids(items), expected);
    for (const AdItem& item : items)
        EXPECT_FALSE(item.Text.isEmpty()) << item.Url.toStdString();
}

// zh-TW shows that the language alone does not select the Chinese list, and the empty country and
// the fully empty culture must fall back to the neutral list.
INSTANTIATE_TEST_SUITE_P(Cultures, AdItemsCultureTest,
                         ::testing::Values(CultureCase{"en", "US", false},
                                           CultureCase{"zh", "CN", true},
                                           CultureCase{"zh", "TW", false},
                                           CultureCase{"de", "", false},
                                           CultureCase{"", "", false}));

// In the neutral list the tooltip is empty for games, shopping and earn and for no other entry; in
// the Chinese list every entry has one.
TEST(AdItemsTest, OnlyGamesShoppingAndEarnGoWithoutAHint)
{
    for (const AdItem& item : LoadFor("en", "US")) {
        const bool hintless = item.Url.endsWith("=games") || item.Url.endsWith("=shopping") ||
                              item.Url.endsWith("=earn");
        EXPECT_EQ(item.Tooltip.isEmpty(), hintless) << item.Url.toStdString();
    }
    for (const AdItem& item : LoadFor("zh", "CN"))
        EXPECT_FALSE(item.Tooltip.isEmpty()) << item.Url.toStdString();
}

TEST(AdItemsTest, OnlyALinesPlaceCountsNotItsKey)
{
    // The qq-QQ test resource gives two entries whatever its keys say; the second keeps an empty
    // tooltip and the equals signs inside its link, and the lower-case placeholder stays as
    // written until ComposeAdUrl.
    const std::vector<AdItem> items = LoadFor("qq", "QQ", "TestAd");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Text, "First");
    EXPECT_EQ(items[0].Tooltip, "First hint");
    EXPECT_EQ(items[0].Url, "/{App}/one");
    EXPECT_EQ(items[1].Text, "Second");
    EXPECT_EQ(items[1].Tooltip, "");
    EXPECT_EQ(items[1].Url, "/{app}/two?x=a=b");
}

TEST(AdItemsTest, IncompleteLastGroupIsLeftOutWithALogLine)
{
    Pellavo::Testing::LogCapture log;
    // "TestAd_xx" (any case) holds one entry and two lines of a second; it replaces TESTAD.
    const std::vector<AdItem> items = LoadFor("xx", "ZZ", "TestAd");

    // Only the complete first group becomes an entry; the partial second one is dropped rather
    // than filled with empty fields.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Text, "Only");
    EXPECT_EQ(items[0].Url, "/{APP}/only");
    const std::vector<std::string> lines = log.Lines();
    // Exactly one error line is written, and it names the resource that replaced TESTAD.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ERR TEdgeForm::LoadAdItems # Resource TestAd_xx"), std::string::npos)
        << lines[0];
}

struct UrlCase
{
    const char* name;
    const char* link;
    const char* expected;
};

class ComposeAdUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(ComposeAdUrlTest, ReplacesThePlaceholderInAnyCaseAndAddsTheVersion)
{
    const AdItem item{"caption", "hint", GetParam().link};
    EXPECT_EQ(ComposeAdUrl(item, "apps.example.org", "1.2.3.4"), GetParam().expected);
}

// The lambda names each instance after its case, e.g. .../NoQuery, so case names must be unique
// and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Links, ComposeAdUrlTest,
    ::testing::Values(UrlCase{"BuiltInForm", "/{App}/More.php?id=apps",
                              "http://apps.example.org/Pellavo/More.php?id=apps&v=1.2.3.4"},
                      UrlCase{"LowerCase", "/{app}/More.php?id=x",
                              "http://apps.example.org/Pellavo/More.php?id=x&v=1.2.3.4"},
                      UrlCase{"UpperCaseTwice", "/{APP}/{aPp}.php?id=x",
                              "http://apps.example.org/Pellavo/Pellavo.php?id=x&v=1.2.3.4"},
                      UrlCase{"NoPlaceholder", "/other/page.php?id=y",
                              "http://apps.example.org/other/page.php?id=y&v=1.2.3.4"},
                      UrlCase{"NoQuery", "/{App}/index.php",
                              "http://apps.example.org/Pellavo/index.php?v=1.2.3.4"},
                      // A link cannot move the address to another host or scheme.
                      UrlCase{"NoLeadingSlash", "@evil.example/x?id=z",
                              "http://apps.example.org/@evil.example/x?id=z&v=1.2.3.4"}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

// Ties the built-in resource to ComposeAdUrl: the first neutral entry is apps, so
// /{App}/More.php?id=apps gains the host, Pellavo and &v=1.0.0.1.
TEST(AdItemsTest, FirstBuiltInEntryOpensItsPageWithTheProgramVersion)
{
    const std::vector<AdItem> items = LoadFor("en", "US");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(ComposeAdUrl(items[0], "www.example.com", "1.0.0.1"),
              "http://www.example.com/Pellavo/More.php?id=apps&v=1.0.0.1");
}

} // namespace
