#include "app/RunGuarded.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using Pellavo::Testing::LogCapture;

struct GuardCase
{
    const char* name;
    std::function<void()> body;
    const char* logged; // the message of the ERR line; null when nothing is logged
    std::optional<QString> shown;
};

void PrintTo(const GuardCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunGuardedTest : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(RunGuardedTest, LogsAtErrAndShowsTheErrorBox)
{
    LogCapture log;
    std::optional<QString> shown;

    Pellavo::App::RunGuarded(GetParam().body, [&](const QString& message) { shown = message; });
    const std::string written = log.Text();

    EXPECT_EQ(shown, GetParam().shown);
    if (GetParam().logged) {
        EXPECT_NE(written.find(std::string(", ERR, WinMain() # ") + GetParam().logged + "\n"),
                  std::string::npos)
            << written;
    } else {
        EXPECT_EQ(written, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunGuardedTest,
    ::testing::Values(
        GuardCase{"NoException", [] {}, nullptr, std::nullopt},
        GuardCase{"StandardException",
                  [] { throw std::runtime_error("Unable to write to /x/Settings.ini"); },
                  "Unable to write to /x/Settings.ini",
                  QString("Unable to write to /x/Settings.ini")},
        GuardCase{"OtherException", [] { throw 42; }, "!!! Unknown exception", QString()}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

} // namespace
