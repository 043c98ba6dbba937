#pragma once

// The XDG autostart entry that starts the program at logon: a `.desktop` file named after the
// executable in the user's autostart folder, kept in line with the auto-start option.

#include <QByteArray>
#include <QString>

namespace Pellavo::Platform {

class AutoStartEntry final
{
public:
    enum class Change
    {
        None,
        Written,
        Deleted,
    };

    struct Outcome
    {
        Change change = Change::None;
        /** "Failed to set data for '<name>'" when the entry could not be written, else empty. */
        QString error;
    };

    /** The entry for the executable at executablePath, kept in autostartFolder. */
    AutoStartEntry(QString autostartFolder, QString executablePath);

    /** $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that variable is unset, empty
        or not an absolute path. */
    static QString DefaultFolder();

    /** The executable's file name without its folder and extension. */
    QString Name() const;
    /** The autostart folder + "/" + Name() + ".desktop". */
    QString FilePath() const;
    /** The Exec value: the executable's path as one quoted argument, escaped for a quoted
        argument and then for a string value. */
    QString ExecValue() const;
    /** The whole entry as written. */
    QByteArray Contents() const;

    /** Enabled: writes the entry (atomically, creating missing folders 0700) unless its Exec
        value already is ExecValue(), compared exactly as paths are here, or the desktop's
        settings switched it off (Hidden=true or X-GNOME-Autostart-enabled=false): such an
        entry is left byte for byte and the choice logged. Disabled: removes the entry if
        there is one; a removal that fails is only logged. */
    Outcome Update(bool enable) const;

private:
    bool EnsureFolder() const;
    bool Write() const;

    QString mFolder;
    QString mExecutablePath;
};

} // namespace Pellavo::Platform
