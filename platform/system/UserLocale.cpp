#include "platform/system/UserLocale.h"

#include <QRegularExpression>

namespace Pellavo::Platform {

UserLocale ParseLocaleName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z]{2,3})(?:_([A-Za-z]{2}|[0-9]{3}))?(?:\\.[^@]*)?(?:@.*)?$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toLower(), match.captured(2).toUpper()};
}

UserLocale ReadUserLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return ParseLocaleName(value);
    }
    return {};
}

} // namespace Pellavo::Platform
