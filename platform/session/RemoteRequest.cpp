// The names of the remote requests.

#include "platform/session/RemoteRequest.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cstring>

namespace Pellavo::Platform {

QString MethodOf(RemoteRequest request)
{
    switch (request) {
    case RemoteRequest::Show:
        return QStringLiteral("Show");
    case RemoteRequest::Hide:
        return QStringLiteral("Hide");
    case RemoteRequest::Toggle:
        return QStringLiteral("Toggle");
    }
    return {};
}

QString RemoteNames::ServiceOf(const QString& login)
{
    if (login.isEmpty())
        return QString::fromLatin1(kService);
    // A name element holds letters, digits and "_" and starts with no digit; a whole name
    // holds at most 255 characters. A key in the plain form holds no "_" and starts with a
    // letter, and the hashed form starts with "_": the two forms cannot meet.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9]*(-[A-Za-z0-9]+)*$"));
    constexpr qsizetype kMaxNameLength = 255;
    const qsizetype prefixLength = qsizetype(std::strlen(kService)) + 1;
    const QString element =
        plain.match(login).hasMatch() && prefixLength + login.size() <= kMaxNameLength
            ? QString(login).replace(QLatin1Char('-'), QLatin1Char('_'))
            : QLatin1Char('_') +
                  QString::fromLatin1(
                      QCryptographicHash::hash(login.toUtf8(), QCryptographicHash::Sha256).toHex());
    return QString::fromLatin1(kService) + QLatin1Char('.') + element;
}

std::optional<RemoteRequest> RequestOfAction(const QString& action)
{
    for (const RemoteRequest request :
         {RemoteRequest::Show, RemoteRequest::Hide, RemoteRequest::Toggle}) {
        if (action == MethodOf(request).toLower())
            return request;
    }
    return std::nullopt;
}

} // namespace Pellavo::Platform
