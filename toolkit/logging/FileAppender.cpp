#include "toolkit/logging/FileAppender.h"

#include <QFile>

namespace Corvex::Common::Logging {

FileAppender::~FileAppender()
{
    if (!mClosed)
        Close();
}

void FileAppender::Open()
{
    // Binary mode: the line feed written is the line end, with no translation.
    mStream.open(QFile::encodeName(mFileName).toStdString(),
                 std::ios::out | std::ios::app | std::ios::binary);
}

void FileAppender::Close()
{
    mClosed = true;
    if (mStream.is_open()) {
        mStream.flush();
        mStream.close();
    }
    // A closed stream must drop what it is given rather than reopen anything.
    mStream.setstate(std::ios::failbit);
}

} // namespace Corvex::Common::Logging
