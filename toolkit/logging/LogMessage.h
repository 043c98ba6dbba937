#pragma once

// The text of a log line's message, built from pieces written one after another: narrow text
// (UTF-8), wide text, whole numbers in decimal and floating-point numbers like printf's %g.

#include <QByteArray>
#include <QString>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace Corvex::Common::Logging {

/** The text of one message, built from pieces written one after another. */
class LogMessage final
{
public:
    LogMessage& operator<<(const char* text);
    LogMessage& operator<<(std::string_view text);
    LogMessage& operator<<(const std::string& text) { return *this << std::string_view(text); }
    LogMessage& operator<<(const QString& text);
    LogMessage& operator<<(const std::wstring& text);
    LogMessage& operator<<(const wchar_t* text);
    LogMessage& operator<<(QStringView text);
    /** Narrow text in UTF-8. */
    LogMessage& operator<<(const QByteArray& text);
    LogMessage& operator<<(const void* pointer);
    LogMessage& operator<<(char c);
    LogMessage& operator<<(bool value) { return *this << static_cast<int>(value); }
    template <std::signed_integral T> LogMessage& operator<<(T value)
    {
        return AppendSigned(static_cast<long long>(value));
    }
    template <std::unsigned_integral T> LogMessage& operator<<(T value)
    {
        return AppendUnsigned(static_cast<unsigned long long>(value));
    }
    template <typename T>
    requires std::is_enum_v<T> LogMessage& operator<<(T value)
    {
        return *this << static_cast<std::underlying_type_t<T>>(value);
    }
    /** Like printf's %g: six significant digits. */
    LogMessage& operator<<(double value);

    const QString& Text() const { return mText; }

private:
    LogMessage& AppendSigned(long long value);
    LogMessage& AppendUnsigned(unsigned long long value);

    QString mText;
};

} // namespace Corvex::Common::Logging
