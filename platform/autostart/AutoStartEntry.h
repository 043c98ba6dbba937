#pragma once

// The XDG autostart entry that starts the program at logon: a `.desktop` file named after the
// executable in the user's autostart folder, kept in line with the auto-start option.

#include <QByteArray>
#include <QString>

#include <optional>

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

    /** Enabled: writes the entry unless its Exec value already equals ExecValue() without
        regard to case, creating missing folders (0700). Disabled: removes the entry if there
        is one; a removal that fails is only logged. */
    Outcome Update(bool enable) const;

    /** The Exec value of the [Desktop Entry] group of the file at path, as written (still
        escaped); nothing when there is no readable regular file or no Exec key. */
    static std::optional<QString> ReadExecValue(const QString& path);

private:
    bool EnsureFolder() const;
    bool Write() const;

    QString mFolder;
    QString mExecutablePath;
};

} // namespace Pellavo::Platform
