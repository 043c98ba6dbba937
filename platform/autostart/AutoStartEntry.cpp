#include "platform/autostart/AutoStartEntry.h"

#include "platform/shell/DesktopEntry.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/common/WriteRoot.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace Pellavo::Platform {

namespace Logging = Corvex::Common::Logging;
using Corvex::Common::RegularFile;

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");

/** One argument in double quotes; inside them ", `, $ and \ take a backslash, and a literal
    % is doubled as everywhere in Exec. */
QString QuoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

/** The escapes of a string value; a leading blank would otherwise be dropped by readers. */
QString EscapeString(const QString& value)
{
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

AutoStartEntry::AutoStartEntry(QString autostartFolder, QString executablePath)
    : mFolder(std::move(autostartFolder)), mExecutablePath(std::move(executablePath))
{}

QString AutoStartEntry::DefaultFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative path in this variable.
    const QString base = !configHome.isEmpty() && QDir::isAbsolutePath(configHome)
                             ? configHome
                             : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QString AutoStartEntry::Name() const
{
    const QFileInfo info(mExecutablePath);
    const QString name = info.completeBaseName();
    return name.isEmpty() ? info.fileName() : name;
}

QString AutoStartEntry::FilePath() const
{
    return mFolder + u'/' + Name() + QStringLiteral(".desktop");
}

QString AutoStartEntry::ExecValue() const
{
    return EscapeString(QuoteArgument(mExecutablePath));
}

QByteArray AutoStartEntry::Contents() const
{
    const QString text = kGroup + QStringLiteral("\nType=Application\nName=") +
                         EscapeString(Name()) + QStringLiteral("\nExec=") + ExecValue() + u'\n';
    return text.toUtf8();
}

bool AutoStartEntry::EnsureFolder() const
{
    // Created part by part, so that each missing folder gets the private mode the base
    // directory rules ask for.
    const QString target = QDir::cleanPath(mFolder);
    const QStringList parts = target.split(u'/');
    QString path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path = i == 0 ? parts[0] : path + u'/' + parts[i];
        if (path.isEmpty() || QFileInfo(path).isDir())
            continue;
        if (!QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            Logging::LogErr("AutoStartEntry::Update", "Cannot create the folder ", path);
            return false;
        }
    }
    return true;
}

bool AutoStartEntry::Write() const
{
    if (!EnsureFolder())
        return false;
    // Written whole or not at all: a crash or a full disk never leaves half an entry behind.
    const RegularFile::Status status =
        RegularFile::Replace(FilePath(), Contents(), Corvex::Common::WriteRoot());
    if (status != RegularFile::Status::Opened) {
        Logging::LogErr("AutoStartEntry::Update", "Cannot write ", FilePath(), ": ",
                        RegularFile::Describe(status));
        return false;
    }
    return true;
}

AutoStartEntry::Outcome AutoStartEntry::Update(bool enable) const
{
    const QString path = FilePath();
    if (enable) {
        const std::optional<DesktopEntry> entry = DesktopEntry::Read(path);
        // The desktop's own settings switch an entry off in the file itself; that choice
        // stands until the option here is switched off and on again.
        if (entry && (entry->hidden || !entry->autostartEnabled)) {
            Logging::LogInf("AutoStartEntry::Update", "Left ", path,
                            " as it is: switched off in the desktop's settings");
            return {};
        }
        if (entry && entry->exec == DesktopEntry::UnescapeValue(ExecValue()))
            return {};
        if (!Write())
            return {Change::None, QStringLiteral("Failed to set data for '%1'").arg(Name())};
        return {Change::Written, {}};
    }

    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!QFile::remove(path)) {
        Logging::LogErr("AutoStartEntry::Update", "Cannot remove ", path);
        return {};
    }
    return {Change::Deleted, {}};
}

} // namespace Pellavo::Platform
