#include "platform/shell/LinuxDesktopShell.h"

#include "platform/shell/DesktopActions.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/ExecLine.h"
#include "platform/shell/FileStamp.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace Pellavo::Platform {

namespace Logging = Corvex::Common::Logging;

namespace {

const QString kDesktopSuffix = QStringLiteral(".desktop");

/** An executable file the kernel can start itself: a binary or a script with "#!". The
    executable bit alone is not enough: whole file systems (FAT, some shares) set it on
    every file, and a document there must open in its application. */
bool IsStartableProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    // Opened so that a pipe put in its place since the check cannot block the launch.
    QByteArray head;
    if (Corvex::Common::RegularFile::Read(info.filePath(), 4, head) !=
        Corvex::Common::RegularFile::Status::Opened)
        return false;
    return head.startsWith("\x7f"
                           "ELF") ||
           head.startsWith("#!");
}

/** A `.desktop` file runs its Exec line only when it is installed as an application or the
    user marked it executable, as file managers require: a downloaded entry could name any
    command. */
bool IsTrustedDesktopFile(const QFileInfo& info)
{
    if (info.isExecutable())
        return true;
    const QString folder = QDir::cleanPath(info.absolutePath());
    const QStringList applications =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& location : applications) {
        const QString root = QDir::cleanPath(location);
        if (folder == root || folder.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

/** Without a desktop's platform theme (offscreen, a bare X server with only a window manager)
    Qt searches no system icon folder and knows no theme, and every target would go without
    an icon. The freedesktop folders and a common theme fill that gap; a desktop's own choice
    is left alone. */
void EnsureIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    QStringList candidates{QDir::homePath() + QStringLiteral("/.icons")};
    candidates +=
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    bool changed = false;
    for (const QString& candidate : candidates) {
        if (!paths.contains(candidate) && QFileInfo(candidate).isDir()) {
            paths << candidate;
            changed = true;
        }
    }
    if (changed)
        QIcon::setThemeSearchPaths(paths);
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    const QString theme = QIcon::themeName();
    if (!theme.isEmpty() && theme != QLatin1String("hicolor"))
        return;
    for (const QString& folder : paths) {
        if (QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            return;
        }
    }
}

} // namespace

LinuxDesktopShell::LinuxDesktopShell()
    : mOwnedActions(std::make_unique<DesktopActions>()), mActions(mOwnedActions.get())
{
    EnsureIconTheme();
}

LinuxDesktopShell::LinuxDesktopShell(IDesktopActions* actions) : mActions(actions)
{
    EnsureIconTheme();
}

LinuxDesktopShell::~LinuxDesktopShell() = default;

QIcon LinuxDesktopShell::TargetIcon(const QString& target, int size)
{
    // Theme icons are scalable sets: one object serves the 32- and the 16-pixel drawing.
    Q_UNUSED(size);
    if (target.isEmpty())
        return {};
    return mIcons.IconFor(target);
}

void LinuxDesktopShell::SetPixmapStore(std::unique_ptr<IconDiskCache> store)
{
    mPixmapStore = std::move(store);
}

IconKey LinuxDesktopShell::PixmapKey(const QString& target, int size, qreal ratio)
{
    IconKey key;
    key.path = target;
    if (target.startsWith(QLatin1Char('/'))) {
        const FileStamp stamp = FileStamp::Of(target);
        key.changed = stamp.changedSeconds;
        key.changedNanoseconds = stamp.changedNanoseconds;
        key.size = stamp.size;
        key.inode = stamp.inode;
    }
    key.theme = QIcon::themeName() + QLatin1Char('/') + QIcon::fallbackThemeName();
    key.pixels = size;
    key.scale = ratio;
    return key;
}

QPixmap LinuxDesktopShell::TargetPixmap(const QString& target, int size, qreal ratio)
{
    if (target.isEmpty())
        return {};
    const IconKey key = PixmapKey(target, size, ratio);
    // One pixmap per look in this run; the stamp is part of the key, so a changed target is
    // drawn again.
    const QString name = key.Text();
    const auto known = mPixmaps.constFind(name);
    if (known != mPixmaps.constEnd())
        return known.value();
    QPixmap pixmap;
    if (mPixmapStore) {
        const QImage stored = mPixmapStore->Find(key);
        if (!stored.isNull())
            pixmap = QPixmap::fromImage(stored);
    }
    if (pixmap.isNull()) {
        pixmap = IDesktopShell::TargetPixmap(target, size, ratio);
        if (mPixmapStore && !pixmap.isNull())
            mPixmapStore->Put(key, pixmap.toImage());
    }
    mPixmaps.insert(name, pixmap);
    return pixmap;
}

void LinuxDesktopShell::StorePixmaps()
{
    if (mPixmapStore)
        mPixmapStore->Save();
}

QString LinuxDesktopShell::TargetDisplayName(const QString& target)
{
    if (target.isEmpty())
        return {};
    if (!target.startsWith(QLatin1Char('/'))) {
        const QUrl url(target);
        if (!url.fileName().isEmpty())
            return url.fileName();
        if (!url.host().isEmpty())
            return url.host();
        QString scheme = url.scheme();
        if (!scheme.isEmpty())
            scheme[0] = scheme[0].toUpper();
        return scheme;
    }
    if (target.endsWith(kDesktopSuffix)) {
        // The entry its icon was taken from: one read of the file for both.
        const auto& entry = mIcons.Entries().Find(target);
        if (entry && !entry->name.isEmpty())
            return entry->name;
    }
    const QString name = QFileInfo(target).fileName();
    return name.isEmpty() ? target : name;
}

QStringList LinuxDesktopShell::TargetSearchTerms(const QString& target)
{
    if (!target.startsWith(QLatin1Char('/')) || !target.endsWith(kDesktopSuffix))
        return {};
    // The entry the name and icon came from, unless the file changed since.
    const auto& entry = mIcons.Entries().Find(target);
    if (!entry)
        return {};
    QStringList terms;
    terms << entry->genericName << entry->keywords << entry->untranslatedName
          << entry->untranslatedGenericName << entry->untranslatedKeywords;
    terms.removeAll(QString());
    terms.removeDuplicates();
    return terms;
}

void LinuxDesktopShell::Launch(const Platform::LaunchTarget& target)
{
    if (target.localPath.isEmpty()) {
        if (!target.uri.isEmpty())
            mActions->OpenUrl(QUrl(target.uri));
        return;
    }
    const QFileInfo info(target.localPath);
    if (info.isFile() && target.localPath.endsWith(kDesktopSuffix)) {
        LaunchDesktopFile(target.localPath, target.workingDirectory);
        return;
    }
    if (IsStartableProgram(info)) {
        const QString folder =
            target.workingDirectory.isEmpty() ? info.absolutePath() : target.workingDirectory;
        if (!mActions->StartDetached(target.localPath, target.arguments, folder))
            Logging::LogErr("LinuxDesktopShell::Launch", "could not start ", target.localPath);
        return;
    }
    mActions->OpenUrl(QUrl::fromLocalFile(target.localPath));
}

void LinuxDesktopShell::LaunchDesktopFile(const QString& path, const QString& workingDirectory)
{
    const auto entry = DesktopEntry::Read(path);
    if (!entry) {
        Logging::LogErr("LinuxDesktopShell::Launch", "not a desktop entry: ", path);
        return;
    }
    if (!IsTrustedDesktopFile(QFileInfo(path))) {
        Logging::LogErr("LinuxDesktopShell::Launch",
                        "not started: desktop entry is neither installed nor executable: ", path);
        return;
    }
    if (entry->type == QLatin1String("Link")) {
        if (!entry->url.isEmpty())
            mActions->OpenUrl(QUrl(entry->url));
        return;
    }
    if (entry->type != QLatin1String("Application")) {
        mActions->OpenUrl(QUrl::fromLocalFile(path));
        return;
    }
    const auto command = ExecLine::Expand(entry->exec, *entry, path);
    if (!command) {
        Logging::LogErr("LinuxDesktopShell::Launch", "no valid Exec line in ", path);
        return;
    }
    const QString program = command->first();
    const QStringList arguments = command->mid(1);
    const QString folder = entry->path.isEmpty() ? workingDirectory : entry->path;
    if (!mActions->StartDetached(program, arguments, folder))
        Logging::LogErr("LinuxDesktopShell::Launch", "could not start ", program, " from ", path);
}

bool LinuxDesktopShell::ShowProperties(const QString& path)
{
    if (path.isEmpty())
        return false;
    return mFileManager.ShowItemProperties({QFileInfo(path).absoluteFilePath()});
}

void LinuxDesktopShell::OpenFileLocation(const QString& path)
{
    // A shortcut whose target cannot be read still opens the file manager, on nothing in
    // particular: where a file manager starts by itself, the home folder.
    if (path.isEmpty()) {
        if (!mActions->OpenUrl(QUrl::fromLocalFile(QDir::homePath())))
            Logging::LogErr("LinuxDesktopShell::OpenFileLocation", "could not open ",
                            QDir::homePath());
        return;
    }
    const QFileInfo info(path);
    if (mFileManager.ShowItems({info.absoluteFilePath()}))
        return;
    mActions->OpenUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace Pellavo::Platform
