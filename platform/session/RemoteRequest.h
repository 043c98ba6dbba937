#pragma once

// What another process may ask of the running program over the session bus, and the names it
// asks under: a well-known name per login (each X display of a user runs its own launcher, and
// several may share one session bus), one object, one interface of three methods.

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
/** The application's id: the name of the bus's first instance, kept for callers that know
    only the id (one display, or any display will do). */
inline constexpr const char* kService = "io.github.pellavo.Pellavo";
inline constexpr const char* kObjectPath = "/io/github/pellavo/Pellavo";
inline constexpr const char* kInterface = "io.github.pellavo.Pellavo";

/** The name of the instance of a login (InstanceLock::LoginKey's form, "display-0"):
    kService + "." + the key as one name element. A key of letters and digits in parts joined
    by single "-" keeps them, each "-" turned into "_" ("io.github.pellavo.Pellavo.display_0");
    any other key, and one too long for a bus name, becomes "_" and the SHA-256 of its UTF-8
    form in hex, so that two keys never share a name. kService for an empty key. */
QString ServiceOf(const QString& login);
} // namespace RemoteNames

/** The method that carries the request: "Show", "Hide" or "Toggle". */
QString MethodOf(RemoteRequest request);

/** The request of a desktop entry action or an org.freedesktop.Application action name
    ("show", "hide", "toggle"); nothing for any other. */
std::optional<RemoteRequest> RequestOfAction(const QString& action);

} // namespace Pellavo::Platform
