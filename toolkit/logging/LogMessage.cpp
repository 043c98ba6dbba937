/*
 * Each operator appends one piece to mText and returns the message so that pieces chain. Narrow
 * text is decoded as UTF-8, wide text goes through Qt's wide-character conversions, and numbers
 * become decimal text.
 */
#include "toolkit/logging/LogMessage.h"

#include <cstdio>

namespace Corvex::Common::Logging {

LogMessage& LogMessage::operator<<(const char* text)
{
    // A null C string adds nothing instead of being read.
    if (text != nullptr)
        mText += QString::fromUtf8(text);
    return *this;
}

LogMessage& LogMessage::operator<<(std::string_view text)
{
    mText += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return *this;
}

LogMessage& LogMessage::operator<<(const QString& text)
{
    mText += text;
    return *this;
}

LogMessage& LogMessage::operator<<(QStringView text)
{
    mText += text;
    return *this;
}

LogMessage& LogMessage::operator<<(const QByteArray& text)
{
    mText += QString::fromUtf8(text);
    return *this;
}

LogMessage& LogMessage::operator<<(const std::wstring& text)
{
    mText += QString::fromStdWString(text);
    return *this;
}

LogMessage& LogMessage::operator<<(const wchar_t* text)
{
    if (text != nullptr)
        mText += QString::fromWCharArray(text);
    return *this;
}

LogMessage& LogMessage::operator<<(const void* pointer)
{
    mText += QString::asprintf("%p", pointer);
    return *this;
}

LogMessage& LogMessage::operator<<(char c)
{
    // The byte is decoded as UTF-8, so a lone byte above 127 is not a whole character.
    mText += QString::fromUtf8(&c, 1);
    return *this;
}

LogMessage& LogMessage::operator<<(double value)
{
    char buffer[64];
    // 64 bytes hold any %g output, for example 1234567.0 becomes 1.23457e+06, and snprintf
    // truncates rather than overrunning.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    mText += QLatin1String(buffer);
    return *this;
}

LogMessage& LogMessage::AppendSigned(long long value)
{
    mText += QString::number(value);
    return *this;
}

LogMessage& LogMessage::AppendUnsigned(unsigned long long value)
{
    mText += QString::number(value);
    return *this;
}

} // namespace Corvex::Common::Logging
