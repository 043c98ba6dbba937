// The program's own shortcut properties dialog and the reading and writing behind it.

#include "forms/ShortcutPropertiesDialog.h"

#include "platform/lnk/ShellLink.h"
#include "settings/ICultureManager.h"
#include "toolkit/logging/Log.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Pellavo::Forms {

namespace Logging = Corvex::Common::Logging;

namespace {

// Decides which ShellLink field a target text goes into.
enum class TargetKind
{
    Invalid,
    Local,
    Windows,
    Uri,
};

TargetKind KindOf(const QString& text)
{
    if (text.startsWith(QLatin1Char('/')))
        return TargetKind::Local;
    const bool isDrivePath = text.size() >= 3 && text.at(0).isLetter() &&
                             text.at(1) == QLatin1Char(':') && text.at(2) == QLatin1Char('\\');
    if (isDrivePath || (text.startsWith(QLatin1String("\\\\")) && text.size() > 2))
        return TargetKind::Windows;
    // A scheme of two letters or more: "C:x" is no URI.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() >= 2)
        return TargetKind::Uri;
    return TargetKind::Invalid;
}

// Local path first, then URI, then Windows path. Write compares against this same text to tell
// whether the target changed.
QString TargetText(const Platform::ShellLink& link)
{
    if (!link.localPath.isEmpty())
        return link.localPath;
    if (!link.uri.isEmpty())
        return link.uri;
    return link.windowsPath;
}

/** A culture text without its trailing " ..." and accelerator marks, for a title or button. */
QString PlainText(Settings::ICultureManager* culture, const wchar_t* key, const QString& fallback)
{
    // A missing culture or an empty text gives the fallback.
    QString text = culture != nullptr ? culture->GetText(key) : QString();
    if (text.isEmpty())
        return fallback;
    // For example, "Properties ..." becomes "Properties".
    if (text.endsWith(QLatin1String(" ...")))
        text.chop(4);
    return text;
}

} // namespace

ShortcutPropertiesDialog::ShortcutPropertiesDialog(const QString& path, Settings::ICultureManager* culture,
                                                   QWidget* parent)
    : QDialog(parent), mPath(path), mTarget(new QLineEdit(this)), mArguments(new QLineEdit(this)),
      mWorkingDirectory(new QLineEdit(this)),
      mButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    // For example, "Editor.lnk" gives the title "Editor - Properties".
    setWindowTitle(QFileInfo(path).completeBaseName() + QStringLiteral(" - ") +
                   PlainText(culture, L"MainWindow_Menu_Properties", QStringLiteral("Properties")));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Target:"), mTarget);
    form->addRow(QStringLiteral("Arguments:"), mArguments);
    form->addRow(QStringLiteral("Start in:"), mWorkingDirectory);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mButtons);
    mTarget->setMinimumWidth(360);
    if (culture != nullptr) {
        mButtons->button(QDialogButtonBox::Ok)->setText(culture->GetText(L"Common_Ok"));
        mButtons->button(QDialogButtonBox::Cancel)->setText(culture->GetText(L"Common_Cancel"));
    }
    connect(mButtons, &QDialogButtonBox::accepted, this, &ShortcutPropertiesDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &ShortcutPropertiesDialog::reject);
    // The OK button follows the target's validity on every edit.
    connect(mTarget, &QLineEdit::textChanged, this, &ShortcutPropertiesDialog::UpdateOkButton);

    // An unreadable file leaves the fields empty, and an empty target keeps OK disabled.
    if (const auto fields = Read(path))
        SetFields(*fields);
    UpdateOkButton();
}

ShortcutFields ShortcutPropertiesDialog::Fields() const
{
    // Arguments are kept as typed; only the target and the start folder are trimmed.
    return {mTarget->text().trimmed(), mArguments->text(), mWorkingDirectory->text().trimmed()};
}

void ShortcutPropertiesDialog::SetFields(const ShortcutFields& fields)
{
    mTarget->setText(fields.target);
    mArguments->setText(fields.arguments);
    mWorkingDirectory->setText(fields.workingDirectory);
}

void ShortcutPropertiesDialog::UpdateOkButton()
{
    mButtons->button(QDialogButtonBox::Ok)->setEnabled(IsValidTarget(mTarget->text().trimmed()));
}

void ShortcutPropertiesDialog::accept()
{
    // If the write fails, the dialog stays open; mIsSaved records the result of the last try.
    mIsSaved = Write(mPath, Fields());
    if (mIsSaved)
        QDialog::accept();
}

bool ShortcutPropertiesDialog::IsValidTarget(const QString& text)
{
    return KindOf(text) != TargetKind::Invalid;
}

std::optional<ShortcutFields> ShortcutPropertiesDialog::Read(const QString& path)
{
    const auto link = Platform::ReadShellLinkFile(path);
    if (!link)
        return std::nullopt;
    return ShortcutFields{TargetText(*link), link->arguments, link->workingDirectory};
}

bool ShortcutPropertiesDialog::Write(const QString& path, const ShortcutFields& fields)
{
    const QFileInfo info(path);
    // Symbolic links and anything that is not a regular file are refused before any read.
    if (info.isSymLink() || !info.isFile()) {
        Logging::LogErr("ShortcutPropertiesDialog::Write", "not written: ", path,
                        " is no regular file");
        return false;
    }
    const TargetKind kind = KindOf(fields.target);
    if (kind == TargetKind::Invalid) {
        Logging::LogErr("ShortcutPropertiesDialog::Write", "not written: target \"", fields.target,
                        "\" is no absolute path nor URI");
        return false;
    }

    // Starting from the link on disk keeps fields the dialog does not show; an unreadable link
    // starts from a default ShellLink.
    Platform::ShellLink link = Platform::ReadShellLinkFile(path).value_or(Platform::ShellLink{});
    // When the target text is unchanged, its item list, paths and relative path are all kept as
    // they were.
    if (TargetText(link) != fields.target) {
        // A new target: everything that described the old one goes; the writer derives
        // the item list, the volume information and the relative path afresh.
        link.idList.clear();
        link.localPath.clear();
        link.windowsPath.clear();
        link.uri.clear();
        link.relativePath.clear();
        switch (kind) {
        case TargetKind::Local:
            link.localPath = fields.target;
            break;
        case TargetKind::Windows:
            link.windowsPath = fields.target;
            // A Windows path also gets its local equivalent, so both forms are stored.
            link.localPath = Platform::WindowsPathToLocal(fields.target);
            break;
        case TargetKind::Uri:
            link.uri = fields.target;
            break;
        case TargetKind::Invalid:
            break;
        }
    }
    // Arguments and the start folder are written whether or not the target changed.
    link.arguments = fields.arguments;
    link.workingDirectory = fields.workingDirectory;
    // A failed write is logged and returns false, so accept keeps the dialog open.
    if (!Platform::WriteShellLinkFile(path, link)) {
        Logging::LogErr("ShortcutPropertiesDialog::Write", "could not write ", path);
        return false;
    }
    return true;
}

} // namespace Pellavo::Forms
