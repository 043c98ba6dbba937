// The command line as a shell hands it over: what each argument list asks for, and the clause
// an error names.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace Pellavo::App {
namespace {

using Action = CommandLine::Action;
using Platform::RemoteRequest;

struct LineCase
{
    const char* name;
    QStringList arguments;
    Action action;
    std::optional<RemoteRequest> request;
    const char* error;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLineTest, ReadsTheArgumentsAfterTheProgramsName)
{
    const LineCase& c = GetParam();
    const CommandLine line = CommandLine::Parse(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.error.toStdString(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        LineCase{"None", {}, Action::Start, std::nullopt, ""},
        LineCase{"Show", {"--show"}, Action::Remote, RemoteRequest::Show, ""},
        LineCase{"Hide", {"--hide"}, Action::Remote, RemoteRequest::Hide, ""},
        LineCase{"Toggle", {"--toggle"}, Action::Remote, RemoteRequest::Toggle, ""},
        LineCase{"Help", {"--help"}, Action::Help, std::nullopt, ""},
        LineCase{"ShortHelp", {"-h"}, Action::Help, std::nullopt, ""},
        LineCase{"Version", {"--version"}, Action::Version, std::nullopt, ""},
        LineCase{"Unknown", {"--bogus"}, Action::Invalid, std::nullopt, "unknown option '--bogus'"},
        // Options are whole words: no prefixes, no other case, no values.
        LineCase{"Prefix", {"--tog"}, Action::Invalid, std::nullopt, "unknown option '--tog'"},
        LineCase{"OtherCase", {"--SHOW"}, Action::Invalid, std::nullopt, "unknown option '--SHOW'"},
        LineCase{
            "WithValue", {"--show=1"}, Action::Invalid, std::nullopt, "unknown option '--show=1'"},
        // Qt's own options are not the program's.
        LineCase{
            "QtOption", {"-platform"}, Action::Invalid, std::nullopt, "unknown option '-platform'"},
        LineCase{
            "Stray", {"file.txt"}, Action::Invalid, std::nullopt, "unexpected argument 'file.txt'"},
        LineCase{"Empty", {""}, Action::Invalid, std::nullopt, "unexpected argument ''"},
        LineCase{"Two",
                 {"--show", "--hide"},
                 Action::Invalid,
                 std::nullopt,
                 "one option at most, not '--show --hide'"},
        LineCase{"OptionAndStray",
                 {"--toggle", "x"},
                 Action::Invalid,
                 std::nullopt,
                 "one option at most, not '--toggle x'"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CommandLineTexts, UsageIsOneLineAndHelpStartsWithItAndNamesEveryOption)
{
    const QString usage = CommandLine::UsageLine();
    EXPECT_FALSE(usage.contains(u'\n'));
    EXPECT_TRUE(CommandLine::HelpText().startsWith(usage + u'\n'));
    for (const char* option : {"--show", "--hide", "--toggle", "--help", "--version"}) {
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
        EXPECT_TRUE(CommandLine::HelpText().contains(QLatin1String(option))) << option;
    }
}

} // namespace
} // namespace Pellavo::App
