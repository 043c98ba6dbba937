#pragma once

// The user's language and country from the locale settings of the environment, in the order
// the C library gives them for messages: LC_ALL, then LC_MESSAGES, then LANG.

#include <QString>

namespace Pellavo::Platform {

struct UserLocale
{
    QString language; // ISO 639, lower case ("zh"); empty when the locale names none
    QString country;  // ISO 3166, upper case ("CN"); empty when the locale names none

    bool operator==(const UserLocale&) const = default;
};

/** Parses a POSIX locale name such as "zh_CN.UTF-8" or "sr_RS@latin". "C", "POSIX" and
    anything that is not a language code give empty parts. */
UserLocale ParseLocaleName(const QString& name);

/** The locale that messages are shown in for this process. */
UserLocale ReadUserLocale();

} // namespace Pellavo::Platform
