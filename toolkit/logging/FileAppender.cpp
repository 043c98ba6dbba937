#include "toolkit/logging/FileAppender.h"

#include "toolkit/common/RegularFile.h"
#include "toolkit/logging/Log.h"

#include <cerrno>

#include <unistd.h>

namespace Corvex::Common::Logging {

FileAppender::DescriptorBuffer::~DescriptorBuffer()
{
    Close();
}

void FileAppender::DescriptorBuffer::Attach(int fd)
{
    Close();
    mFd = fd;
}

void FileAppender::DescriptorBuffer::Close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

FileAppender::DescriptorBuffer::int_type FileAppender::DescriptorBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize FileAppender::DescriptorBuffer::xsputn(const char* data, std::streamsize size)
{
    if (mFd < 0)
        return 0;
    std::streamsize written = 0;
    while (written < size) {
        const ssize_t n = ::write(mFd, data + written, static_cast<size_t>(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    return written;
}

FileAppender::FileAppender() : mStream(&mBuffer)
{
    // Nothing is open yet: lines are dropped, as a stream that failed to open drops them.
    mStream.setstate(std::ios::badbit);
}

FileAppender::~FileAppender()
{
    if (!mClosed)
        Close();
}

void FileAppender::Open()
{
    RegularFile::Status status = RegularFile::Status::Failed;
    const int fd = RegularFile::OpenForAppending(mFileName, mRoot, status);
    if (fd < 0) {
        // Reaches only the sinks registered before this one; the program runs on without it.
        LogErr("FileAppender::Open", "log file not opened: ", mFileName, ": ",
               RegularFile::Describe(status));
        return;
    }
    mBuffer.Attach(fd);
    mStream.clear();
}

void FileAppender::Close()
{
    mClosed = true;
    mStream.flush();
    mBuffer.Close();
    // A closed stream must drop what it is given rather than reopen anything.
    mStream.setstate(std::ios::failbit);
}

} // namespace Corvex::Common::Logging
