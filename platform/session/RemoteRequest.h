#pragma once

// What another process may ask of the running program over the session bus, and the names it
// asks under: one well-known name, one object, one interface of three methods.

#include <QString>

#include <optional>

namespace Pellavo::Platform {

enum class RemoteRequest
{
    Show,   ///< the panel in view, with the keyboard
    Hide,   ///< the panel out of view, pinned or not
    Toggle, ///< the other way from where the panel is heading
};

namespace RemoteNames {
inline constexpr const char* kService = "io.github.pellavo.Pellavo";
inline constexpr const char* kObjectPath = "/io/github/pellavo/Pellavo";
inline constexpr const char* kInterface = "io.github.pellavo.Pellavo";
} // namespace RemoteNames

/** The method that carries the request: "Show", "Hide" or "Toggle". */
QString MethodOf(RemoteRequest request);

/** The request of a desktop entry action or an org.freedesktop.Application action name
    ("show", "hide", "toggle"); nothing for any other. */
std::optional<RemoteRequest> RequestOfAction(const QString& action);

} // namespace Pellavo::Platform
