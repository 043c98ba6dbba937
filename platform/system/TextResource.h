#pragma once

// Text resources built into the program (Qt resources below ":/rcdata"), read as UTF-16
// little-endian lines. Used for the culture texts and the promotional entries.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pellavo::Platform {

/** The resource folder every text resource is registered under. */
inline constexpr const char* kTextResourceRoot = ":/rcdata";

/** Splits UTF-16LE bytes into lines: a leading FF FE is skipped; a line ends at CR, LF, CR LF
    (one break) or NUL, which also ends the text; a last line without a break counts; an odd
    trailing byte is ignored. */
QStringList SplitTextResource(const QByteArray& bytes);

/** The resource path of the text resource whose name matches name without regard to case;
    empty when there is none. */
QString FindTextResource(const QString& name);

/** The lines of the named resource, or nothing when no resource has that name. */
std::optional<QStringList> LoadTextResource(const QString& name);

} // namespace Pellavo::Platform
