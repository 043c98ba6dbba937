#pragma once

// The program's own properties of a shortcut, for desktops whose file manager offers none:
// its target, arguments and working folder, edited and written back into the .lnk file.

#include <QDialog>
#include <QString>

#include <optional>

namespace Pellavo::Settings {
class ICultureManager;
}
class QDialogButtonBox;
class QLineEdit;

namespace Pellavo::Forms {

/** The three fields of a shortcut that the dialog edits, as the user reads and types them. */
struct ShortcutFields
{
    /** A local path, a Windows path (C:\x) or a URI. */
    QString target;
    QString arguments;
    QString workingDirectory;

    friend bool operator==(const ShortcutFields&, const ShortcutFields&) = default;
};

class ShortcutPropertiesDialog final : public QDialog
{
public:
    /** Shows the fields of the shortcut file at path; culture may be null. */
    ShortcutPropertiesDialog(const QString& path, Settings::ICultureManager* culture,
                             QWidget* parent = nullptr);

    /** Writes the fields and closes; stays open when the file could not be written. */
    void accept() override;

    /** What the fields show now. */
    ShortcutFields Fields() const;
    void SetFields(const ShortcutFields& fields);
    /** Whether OK wrote the file. */
    bool IsSaved() const { return mIsSaved; }

    /** The fields stored in a shortcut file; nothing when it is no readable shortcut. */
    static std::optional<ShortcutFields> Read(const QString& path);
    /** Writes the fields into the shortcut file, keeping what else it holds (its comment, its
        icon, and its item list while the target is the same). Only a regular file is written:
        a symbolic link in the group folder could point anywhere. False, with a log line,
        when the target is no absolute path nor URI or the file could not be written. */
    static bool Write(const QString& path, const ShortcutFields& fields);
    /** Whether text names a target a shortcut can hold: an absolute local path, a Windows
        drive or UNC path, or a URI. */
    static bool IsValidTarget(const QString& text);

private:
    void UpdateOkButton();

    QString mPath;
    QLineEdit* mTarget;
    QLineEdit* mArguments;
    QLineEdit* mWorkingDirectory;
    QDialogButtonBox* mButtons;
    bool mIsSaved = false;
};

} // namespace Pellavo::Forms
