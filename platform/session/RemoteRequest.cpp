// The names of the remote requests.

#include "platform/session/RemoteRequest.h"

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
