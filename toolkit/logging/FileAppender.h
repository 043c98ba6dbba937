#pragma once

// The log file of a run. A file that cannot be opened, or a write that fails, leaves the stream
// in its failed state: later lines are dropped silently and the program runs on.

#include "toolkit/common/WriteRoot.h"
#include "toolkit/logging/IAppender.h"

#include <QString>

#include <ostream>
#include <streambuf>

namespace Corvex::Common::Logging {

class FileAppender final : public IAppender
{
public:
    FileAppender();
    ~FileAppender() override;

    FileAppender(const FileAppender&) = delete;
    FileAppender& operator=(const FileAppender&) = delete;

    std::ostream& Stream() override { return mStream; }

    void SetFileName(const QString& fileName) { mFileName = fileName; }
    /** The folder the log file must lie in (unconfined by default); set before Open. */
    void SetWriteRoot(WriteRoot root) { mRoot = std::move(root); }
    /** Opens the file for appending, creating it when missing; never truncates. A link, a
        pipe or a file outside the root is not opened (and never waited for). */
    void Open();
    /** Whether Open succeeded and Close has not run. */
    bool IsOpen() const { return mBuffer.IsOpen(); }
    /** Flushes and closes the file; lines written afterwards are dropped. */
    void Close();

private:
    /** Unbuffered writes to a descriptor: each line reaches the file as the stream flushes
        it, so the file holds every finished line even if the process dies. */
    class DescriptorBuffer final : public std::streambuf
    {
    public:
        ~DescriptorBuffer() override;
        void Attach(int fd);
        void Close();
        bool IsOpen() const { return mFd >= 0; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize size) override;

    private:
        int mFd = -1;
    };

    bool mClosed = false;
    DescriptorBuffer mBuffer;
    std::ostream mStream;
    QString mFileName;
    WriteRoot mRoot;
};

} // namespace Corvex::Common::Logging
