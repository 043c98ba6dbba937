#pragma once

// Collects the log lines written while it lives, so a test can check which handler wrote what
// and in which order. Only one may live at a time: it owns the logger's appenders.

#include "toolkit/logging/IAppender.h"
#include "toolkit/logging/Log.h"

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Pellavo::Forms::Testing {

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

    /** Each line reduced to "LEVEL Function # message", without thread and time. */
    std::vector<std::string> Lines() const
    {
        static const std::regex format(R"(^T\d+, [^,]+, (\w+), (.*)\(\) # (.*)$)");
        std::vector<std::string> lines;
        std::istringstream in(mBuffer->str());
        for (std::string line; std::getline(in, line);) {
            std::smatch match;
            if (std::regex_match(line, match, format))
                lines.push_back(match[1].str() + " " + match[2].str() + " # " + match[3].str());
            else
                lines.push_back("unparsed: " + line);
        }
        return lines;
    }

private:
    class BufferAppender final : public Corvex::Common::Logging::IAppender
    {
    public:
        explicit BufferAppender(std::shared_ptr<std::ostringstream> buffer)
            : mBuffer(std::move(buffer))
        {}
        std::ostream& Stream() override { return *mBuffer; }

    private:
        std::shared_ptr<std::ostringstream> mBuffer;
    };

    std::shared_ptr<std::ostringstream> mBuffer = std::make_shared<std::ostringstream>();
};

} // namespace Pellavo::Forms::Testing
