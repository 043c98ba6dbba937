#pragma once

// The log file of a run. A file that cannot be opened, or a write that fails, leaves the stream
// in its failed state: later lines are dropped silently and the program runs on.

#include "toolkit/logging/IAppender.h"

#include <QString>

#include <fstream>

namespace Corvex::Common::Logging {

class FileAppender final : public IAppender
{
public:
    FileAppender() = default;
    ~FileAppender() override;

    FileAppender(const FileAppender&) = delete;
    FileAppender& operator=(const FileAppender&) = delete;

    std::ostream& Stream() override { return mStream; }

    void SetFileName(const QString& fileName) { mFileName = fileName; }
    /** Opens the file for appending, creating it when missing; never truncates. */
    void Open();
    /** Flushes and closes the file; lines written afterwards are dropped. */
    void Close();

private:
    bool mClosed = false;
    std::ofstream mStream;
    QString mFileName;
};

} // namespace Corvex::Common::Logging
