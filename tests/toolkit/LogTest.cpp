/*
 * Tests the logging module: line format, level gating, scope tracing, fan-out to appenders,
 * shutdown and the file appender. A log call takes a function name and any mix of pieces, builds
 * one line and passes it to the registered appenders. Most tests register in-memory buffers and
 * split the captured text into lines. The fixture empties the appender collection before and after
 * each test, so every test starts with no appenders at the info level. FileAppender tests use real
 * files, pipes and links in a temporary folder. They check that lines are appended and flushed, or
 * that the file is refused with an error line.
 */
#include "toolkit/logging/Log.h"
#include "toolkit/logging/FileAppender.h"
#include "toolkit/logging/ScopeTrace.h"

#include "tests/support/FifoWatchdog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Corvex::Common::Logging;

namespace {

// getline drops each '\n' and yields no empty last element, so "a\n" gives one line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogLevel(kLevelError + 1); // everything off while the collection is emptied
        CloseLoggers("LogTest::SetUp");
        // Info is the level the tests expect; at it LogDbg and the scope traces stay silent.
        SetLogLevel(kLevelInfo);
    }

    // Without this, appenders holding one test's buffers would still receive lines logged in the
    // next test.
    void TearDown() override
    {
        SetLogLevel(kLevelError + 1);
        CloseLoggers("LogTest::TearDown");
        SetLogLevel(kLevelInfo);
    }

    // The logger takes ownership of the appender, while the test keeps its own shared reference to
    // the buffer to read it afterwards.
    std::shared_ptr<std::ostringstream> AddBuffer()
    {
        auto buffer = std::make_shared<std::ostringstream>();
        RegisterAppender(std::make_unique<Pellavo::Testing::BufferAppender>(buffer));
        return buffer;
    }
};

void TracedFunction()
{
    // At debug level this adds an enter line before the function's own line and an exit line after
    // it.
    SCOPE_TRACE("LogTest::TracedFunction");
    LogInf("LogTest::TracedFunction", kUserMarker);
}

void ThrowingTracedFunction()
{
    SCOPE_TRACE("LogTest::ThrowingTracedFunction");
    throw std::runtime_error("failed");
}

TEST_F(LogTest, LineHasThreadTimeLevelFunctionAndPieces)
{
    auto buffer = AddBuffer();
    // Each piece is written as given, with no separator added, so the spaces in the expected text
    // come from the pieces themselves.
    LogInf("TEdgeForm::FormShow", "text ", std::string("std "), QStringLiteral("qt "), L"wide ",
           QByteArray("bytes "), 42, ' ', -7, ' ', 3u, ' ', 1.5, ' ', 0.0734619123, ' ', true);
    const auto lines = Lines(buffer->str());
    ASSERT_EQ(lines.size(), 1u);
    // 0.0734619123 is written with six significant digits as 0.0734619, and true is written as 1.
    // The number after T is checked against the kernel thread id.
    const std::regex format(
        R"(T(\d+), \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}, INF, TEdgeForm::FormShow\(\) # )"
        R"(text std qt wide bytes 42 -7 3 1\.5 0\.0734619 1)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, format)) << lines[0];
    EXPECT_EQ(std::stol(match[1]), static_cast<long>(::syscall(SYS_gettid)));
    EXPECT_EQ(buffer->str().back(), '\n');
}

TEST_F(LogTest, LevelNamesAndGating)
{
    auto buffer = AddBuffer();
    // At the default info level the debug line is dropped. kLevelError then drops an info line,
    // and kLevelDebug lets a debug line through, leaving three lines.
    LogDbg("A::B", "hidden at level 2");
    LogInf("A::B", "info");
    LogErr("A::B", "error");
    SetLogLevel(kLevelError);
    LogInf("A::B", "hidden at level 4");
    SetLogLevel(kLevelDebug);
    LogDbg("A::B", "debug");
    const auto lines = Lines(buffer->str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(", INF, A::B() # info"), std::string::npos);
    EXPECT_NE(lines[1].find(", ERR, A::B() # error"), std::string::npos);
    EXPECT_NE(lines[2].find(", DBG, A::B() # debug"), std::string::npos);
}

TEST_F(LogTest, SetLogLevelSetsFlagsFromLevelUp)
{
    // Flag F is on exactly when F >= level. For example, at level 2 flags 0 and 1 are off and
    // flags 2 to 4 are on.
    for (int level = 0; level <= 4; ++level) {
        SetLogLevel(level);
        for (int flag = 0; flag <= 4; ++flag)
            EXPECT_EQ(IsLevelOn(flag), flag >= level) << "level " << level << " flag " << flag;
    }
}

TEST_F(LogTest, TracedFunctionAtLevelTwoWritesNothingButItsOwnLines)
{
    auto buffer = AddBuffer();
    TracedFunction();
    const auto lines = Lines(buffer->str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("INF, LogTest::TracedFunction() # " + std::string(kUserMarker)),
              std::string::npos);
}

TEST_F(LogTest, TracedFunctionAtLevelOneWritesEnterThenExitAroundItsLines)
{
    SetLogLevel(kLevelDebug);
    auto buffer = AddBuffer();
    TracedFunction();
    const auto lines = Lines(buffer->str());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("DBG, LogTest::TracedFunction() # EnterFunc"), std::string::npos);
    EXPECT_NE(lines[1].find("INF, LogTest::TracedFunction() # ===="), std::string::npos);
    // The exit line ends with the elapsed time, which may be printed in exponent form.
    EXPECT_TRUE(std::regex_search(
        lines[2], std::regex(R"(, DBG, LogTest::TracedFunction\(\) # ExitFunc [0-9.e+-]+$)")))
        << lines[2];
}

TEST_F(LogTest, ExceptionLeavesNoExitLine)
{
    SetLogLevel(kLevelDebug);
    auto buffer = AddBuffer();
    // The exit line is written only when the scope ends normally; leaving it by an exception
    // writes nothing.
    EXPECT_THROW(ThrowingTracedFunction(), std::runtime_error);
    const auto lines = Lines(buffer->str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("# EnterFunc"), std::string::npos);
}

TEST_F(LogTest, TraceInsideUnwindingStillWritesItsExitLine)
{
    // A traced function called from a destructor during unwinding completes normally.
    struct Guard
    {
        ~Guard() { TracedFunction(); }
    };
    SetLogLevel(kLevelDebug);
    auto buffer = AddBuffer();
    try {
        // The Guard destructor runs during unwinding and calls TracedFunction, which returns
        // normally there.
        Guard guard;
        throw std::runtime_error("unwind");
    } catch (const std::runtime_error&) {
    }
    EXPECT_NE(buffer->str().find("# ExitFunc "), std::string::npos);
}

TEST_F(LogTest, ExitLineCarriesElapsedMilliseconds)
{
    SetLogLevel(kLevelDebug);
    auto buffer = AddBuffer();
    {
        SCOPE_TRACE("LogTest::Sleep");
        ::usleep(20 * 1000);
    }
    const auto lines = Lines(buffer->str());
    ASSERT_EQ(lines.size(), 2u);
    const auto at = lines[1].find("ExitFunc ");
    ASSERT_NE(at, std::string::npos);
    // at + 9 skips "ExitFunc " and parses the number after it.
    const double elapsed = std::stod(lines[1].substr(at + 9));
    // A 20 ms sleep must report at least 19. The upper bound rejects a value in other units, since
    // 20 ms in microseconds would be 20000.
    EXPECT_GE(elapsed, 19.0);
    EXPECT_LT(elapsed, 5000.0);
}

TEST_F(LogTest, EveryLineGoesToEveryAppenderInRegistrationOrder)
{
    std::vector<int> order;
    // Records its id each time the logger asks for its stream, so the vector shows the order in
    // which appenders are visited.
    class OrderAppender final : public IAppender
    {
    public:
        OrderAppender(std::vector<int>& order, int id) : mOrder(order), mId(id) {}
        std::ostream& Stream() override
        {
            mOrder.push_back(mId);
            return mBuffer;
        }

    private:
        std::vector<int>& mOrder;
        int mId;
        std::ostringstream mBuffer;
    };
    RegisterAppender(std::make_unique<OrderAppender>(order, 1));
    RegisterAppender(std::make_unique<OrderAppender>(order, 2));
    LogInf("A::B", "one");
    LogErr("A::B", "two");
    // Two lines, each sent to appender 1 and then appender 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(LogTest, CloseLoggersWritesBannerThenNothing)
{
    auto first = AddBuffer();
    auto second = AddBuffer();
    // Sends one info banner, under the given name, to each appender and then removes them. The
    // lines after it, errors included, reach neither buffer.
    CloseLoggers("~TEdgeForm::TEdgeForm");
    LogInf("A::B", "after close");
    LogErr("A::B", "after close");
    for (const auto& buffer : {first, second}) {
        const auto lines = Lines(buffer->str());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(", INF, ~TEdgeForm::TEdgeForm() # "
                                "============================== Close Loggers "
                                "=============================="),
                  std::string::npos)
            << lines[0];
    }
}

TEST_F(LogTest, NonLatinTextIsUtf8AndLineBreaksStayInsideTheLine)
{
    auto buffer = AddBuffer();
    // Wide and QString text comes out as UTF-8. CR and LF are written as \r and \n so the record
    // stays on one line.
    LogInf("A::B", QStringLiteral("Grüße 你好 "), L"\u00e9\u4e2d", " a\r\nb\nc");
    const std::string text = buffer->str();
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("# Grüße 你好 é中 a\\r\\nb\\nc"), std::string::npos) << lines[0];
}

class FileAppenderTest : public LogTest
{
protected:
    QTemporaryDir mDir;
};

TEST_F(FileAppenderTest, AppendsToAnExistingFileAndFlushesEachLine)
{
    const QString path = mDir.filePath(QStringLiteral("run.log"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier line\n");
    }
    auto appender = std::make_unique<FileAppender>();
    appender->SetFileName(path);
    appender->Open();
    RegisterAppender(std::move(appender));
    LogInf("WinMain", "App Starts");

    // Flushed at once: readable while the appender is still open.
    QFile file(path);
    // The file is read while the appender is still registered, so the line must already be
    // flushed.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The earlier contents are kept and the new line follows them, so the file is appended to, not
    // truncated.
    EXPECT_TRUE(bytes.startsWith("earlier line\nT"));
    EXPECT_TRUE(bytes.endsWith(", INF, WinMain() # App Starts\n")) << bytes.toStdString();
}

TEST_F(FileAppenderTest, UnopenableFileDropsLinesSilently)
{
    auto appender = std::make_unique<FileAppender>();
    appender->SetFileName(mDir.filePath(QStringLiteral("missing/folder/run.log")));
    appender->Open();
    RegisterAppender(std::move(appender));
    // The buffer is registered after Open, so it receives only the line logged below.
    auto buffer = AddBuffer();
    LogInf("A::B", "still written to the second sink");
    EXPECT_EQ(Lines(buffer->str()).size(), 1u);
    // Opening does not create the missing folders.
    EXPECT_FALSE(QDir(mDir.filePath(QStringLiteral("missing"))).exists());
}

TEST_F(FileAppenderTest, PipeOrLinkAtTheNameIsNeverOpenedNorWaitedFor)
{
    const QString outside = mDir.filePath(QStringLiteral("outside"));
    const QString logFolder = mDir.filePath(QStringLiteral("Pellavo/Log"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(logFolder));
    Pellavo::Testing::WriteAll(outside + QStringLiteral("/victim.log"), "victim\n");
    ASSERT_TRUE(QFile::link(outside, mDir.filePath(QStringLiteral("Pellavo/Linked"))));
    const QString pipe = logFolder + QStringLiteral("/pipe.log");
    Pellavo::Testing::MakeFifo(pipe);
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim.log"),
                            logFolder + QStringLiteral("/link.log")));
    const auto before = Pellavo::Testing::Snapshot(outside);

    const struct
    {
        const char* name;
        QString path;
    } cases[] = {
        {"pipe", pipe},
        {"link to a file outside", logFolder + QStringLiteral("/link.log")},
        {"folder that is a link outside", mDir.filePath(QStringLiteral("Pellavo/Linked/new.log"))},
    };
    for (const auto& c : cases) {
        auto buffer = AddBuffer();
        auto appender = std::make_unique<FileAppender>();
        // A raw pointer is kept to query the appender after ownership moves to the logger;
        // CloseLoggers at the end of each case removes it.
        FileAppender* raw = appender.get();
        appender->SetFileName(c.path);
        appender->SetWriteRoot(Corvex::Common::WriteRoot(mDir.filePath(QStringLiteral("Pellavo"))));
        {
            // The watchdog covers both Open and the first logged line, the two points where
            // touching the pipe could block.
            Pellavo::Testing::FifoWatchdog watchdog(pipe);
            appender->Open();
            RegisterAppender(std::move(appender));
            LogInf("A::B", "dropped by the file");
            EXPECT_TRUE(watchdog.Finish()) << c.name << ": blocked on the pipe";
        }
        EXPECT_FALSE(raw->IsOpen()) << c.name;
        const std::string text = buffer->str();
        // Each refused target produces one ERR line from FileAppender::Open that names the path.
        EXPECT_NE(
            text.find(", ERR, FileAppender::Open() # log file not opened: " + c.path.toStdString()),
            std::string::npos)
            << c.name << "\n"
            << text;
        CloseLoggers("test");
    }
    // Nothing outside the write root was created, changed or removed through the link or the pipe.
    EXPECT_EQ(Pellavo::Testing::Snapshot(outside), before);
}

TEST_F(FileAppenderTest, ClosedAppenderDropsLines)
{
    const QString path = mDir.filePath(QStringLiteral("closed.log"));
    auto appender = std::make_unique<FileAppender>();
    FileAppender* raw = appender.get();
    appender->SetFileName(path);
    appender->Open();
    RegisterAppender(std::move(appender));
    LogInf("A::B", "before");
    raw->Close();
    LogInf("A::B", "after");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Lines logged after Close are dropped even though the appender is still registered.
    EXPECT_TRUE(bytes.contains("# before\n"));
    EXPECT_FALSE(bytes.contains("after"));
}

} // namespace
