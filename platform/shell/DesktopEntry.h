#pragma once

// The [Desktop Entry] group of a freedesktop `.desktop` file: what a launcher needs to show
// and start it. Values are unescaped (\s \n \t \r \\) and the Name is localised.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pellavo::Platform {

struct DesktopEntry
{
    /** Reads a regular file (at most a few hundred KB); nothing when it is no regular file,
        unreadable or without a [Desktop Entry] group. localeName is like "zh_CN"; empty takes the
       system's. */
    static std::optional<DesktopEntry> Read(const QString& path, const QString& localeName = {});
    /** Parses file contents. */
    static std::optional<DesktopEntry> Parse(const QByteArray& bytes, const QString& localeName);

    /** Unescapes a string value: \s \n \t \r \\; any other backslash stays as it is. */
    static QString UnescapeValue(const QString& value);

    QString type;
    /** Name[lang_COUNTRY@MODIFIER], Name[lang_COUNTRY], Name[lang@MODIFIER], Name[lang], Name:
        the first present. */
    QString name;
    /** GenericName, localised as Name is ("Text Editor"). */
    QString genericName;
    /** Keywords, localised as Name is, split at ';'. */
    QStringList keywords;
    /** Name, GenericName and Keywords as written without a locale, for finding an entry by
        its untranslated words too. */
    QString untranslatedName;
    QString untranslatedGenericName;
    QStringList untranslatedKeywords;
    QString icon;
    QString exec;
    QString path;
    QString url;
    bool hidden = false;
    bool noDisplay = false;
    /** False when X-GNOME-Autostart-enabled is false: the desktop's settings switched the
        autostart entry off without deleting it. */
    bool autostartEnabled = true;
};

} // namespace Pellavo::Platform
