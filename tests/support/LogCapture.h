#pragma once

// The log lines a test causes, kept in memory: which function wrote what, at which level and in
// which order.

#include "toolkit/logging/IAppender.h"
#include "toolkit/logging/Log.h"

#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Pellavo::Testing {

/** A log sink in memory. The test holds the buffer too: closing the loggers destroys the
    appender, and the lines stay readable after. */
class BufferAppender final : public Corvex::Common::Logging::IAppender
{
public:
    explicit BufferAppender(std::shared_ptr<std::ostringstream> buffer) : mBuffer(std::move(buffer))
    {}
    std::ostream& Stream() override { return *mBuffer; }

private:
    std::shared_ptr<std::ostringstream> mBuffer;
};

/** Collects the log lines written while it lives. Only one may live at a time: it owns the
    logger's appenders, and empties them when it starts and when it ends. */
class LogCapture final
{
public:
    /** Registers an appender in memory and sets the level (2: INF and ERR, 1: also DBG). */
    explicit LogCapture(int level = Corvex::Common::Logging::kLevelInfo)
    {
        using namespace Corvex::Common::Logging;
        SetLogLevel(kLevelError + 1); // nothing written while the collection is emptied
        CloseLoggers("LogCapture::LogCapture");
        SetLogLevel(level);
        RegisterAppender(std::make_unique<BufferAppender>(mBuffer));
    }

    ~LogCapture()
    {
        using namespace Corvex::Common::Logging;
        SetLogLevel(kLevelError + 1);
        CloseLoggers("LogCapture::~LogCapture");
        SetLogLevel(kLevelInfo);
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /** Everything written so far, as the logger wrote it. */
    std::string Text() const { return mBuffer->str(); }

    /** Each line reduced to "LEVEL Function # message", without thread and time. */
    std::vector<std::string> Lines() const
    {
        static const std::regex format(R"(^T\d+, [^,]+, (\w+), (.*)\(\) # (.*)$)");
        std::vector<std::string> lines;
        std::istringstream in(Text());
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_match(line, match, format))
                lines.push_back(match[1].str() + " " + match[2].str() + " # " + match[3].str());
            else
                lines.push_back("unparsed: " + line);
        }
        return lines;
    }

    /** How many lines hold both pieces of text (", ERR, " and a path, say). */
    int CountLines(std::string_view piece, std::string_view other = {}) const
    {
        int count = 0;
        std::istringstream in(Text());
        for (std::string line; std::getline(in, line);) {
            if (line.find(piece) != std::string::npos && line.find(other) != std::string::npos)
                ++count;
        }
        return count;
    }

private:
    std::shared_ptr<std::ostringstream> mBuffer = std::make_shared<std::ostringstream>();
};

} // namespace Pellavo::Testing
