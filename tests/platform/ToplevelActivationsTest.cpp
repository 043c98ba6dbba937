// A Wayland session's toplevels becoming active, from the reports a compositor sends its
// taskbars, without a compositor.

#include "platform/x11/ToplevelActivations.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace Pellavo::Platform {
namespace {

// One event of the protocol, as the watcher passes it on; Done answers what it reported.
struct Event
{
    enum Kind
    {
        Announce,
        AnnounceExisting,
        AppId,
        Active,
        Inactive,
        Done,
        Closed
    } kind;
    std::uint32_t toplevel;
    const char* appId = "";
};

struct ActivationCase
{
    const char* name;
    std::vector<Event> events;
    std::vector<QString> reported; // the application ids the "done"s answered, in order
};

void PrintTo(const ActivationCase& c, std::ostream* out)
{
    *out << c.name;
}

class ToplevelActivationsTest : public ::testing::TestWithParam<ActivationCase>
{
};

TEST_P(ToplevelActivationsTest, ReportsEachToplevelThatBecomesActive)
{
    ToplevelActivations activations;
    std::vector<QString> reported;
    for (const Event& e : GetParam().events) {
        switch (e.kind) {
        case Event::Announce:
            activations.Announced(e.toplevel, false);
            break;
        case Event::AnnounceExisting:
            activations.Announced(e.toplevel, true);
            break;
        case Event::AppId:
            activations.AppId(e.toplevel, QString::fromLatin1(e.appId));
            break;
        case Event::Active:
            activations.State(e.toplevel, true);
            break;
        case Event::Inactive:
            activations.State(e.toplevel, false);
            break;
        case Event::Done:
            if (const auto appId = activations.Done(e.toplevel))
                reported.push_back(*appId);
            break;
        case Event::Closed:
            activations.Closed(e.toplevel);
            break;
        }
    }
    EXPECT_EQ(reported, GetParam().reported);
}

using E = Event;

INSTANTIATE_TEST_SUITE_P(
    Reports, ToplevelActivationsTest,
    ::testing::Values(
        ActivationCase{"NewWindowOpensActive",
                       {{E::Announce, 1}, {E::AppId, 1, "foot"}, {E::Active, 1}, {E::Done, 1}},
                       {"foot"}},
        ActivationCase{
            "ActiveBeforeTheListWasReadIsNotNews",
            {{E::AnnounceExisting, 1}, {E::AppId, 1, "foot"}, {E::Active, 1}, {E::Done, 1}},
            {}},
        ActivationCase{"ExistingWindowActivatedLaterIsNews",
                       {{E::AnnounceExisting, 1},
                        {E::AppId, 1, "foot"},
                        {E::Inactive, 1},
                        {E::Done, 1},
                        {E::Active, 1},
                        {E::Done, 1}},
                       {"foot"}},
        ActivationCase{"TitleOrStateChangeOfTheActiveWindowIsNotNews",
                       {{E::Announce, 1},
                        {E::AppId, 1, "foot"},
                        {E::Active, 1},
                        {E::Done, 1},
                        {E::Active, 1},
                        {E::Done, 1}},
                       {"foot"}},
        ActivationCase{"StateCountsOnlyOnceItsReportIsDone",
                       {{E::Announce, 1},
                        {E::AppId, 1, "foot"},
                        {E::Active, 1},
                        {E::Inactive, 1},
                        {E::Done, 1}},
                       {}},
        ActivationCase{"FocusGoingBackAndForthIsNewsEachTime",
                       {{E::Announce, 1},
                        {E::AppId, 1, "foot"},
                        {E::Active, 1},
                        {E::Done, 1},
                        {E::Announce, 2},
                        {E::AppId, 2, "xterm"},
                        {E::Active, 2},
                        {E::Done, 2},
                        {E::Inactive, 1},
                        {E::Done, 1},
                        {E::Inactive, 2},
                        {E::Done, 2},
                        {E::Active, 1},
                        {E::Done, 1}},
                       {"foot", "xterm", "foot"}},
        ActivationCase{"ClosedWindowIsForgotten",
                       {{E::Announce, 1}, {E::Closed, 1}, {E::Active, 1}, {E::Done, 1}},
                       {}},
        ActivationCase{"UnknownWindowIsIgnored", {{E::Active, 7}, {E::Done, 7}}, {}}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

} // namespace
} // namespace Pellavo::Platform
