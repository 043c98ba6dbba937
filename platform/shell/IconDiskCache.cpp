/*
 * Keeps shortcut icon images in one binary file, keyed by IconKey. The first Find or Put loads the
 * whole file into a hash; Find and Put mark entries as used, and Save rewrites the file through
 * QSaveFile. HashOf leaves out the stamp fields, so a changed target's new icon overwrites its old
 * entry instead of adding one, while Find still compares the full key. The layout is a magic
 * number, a version and a count, then for each entry its key, width, height and premultiplied ARGB
 * rows.
 */
#include "platform/shell/IconDiskCache.h"

#include "toolkit/logging/Log.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <utility>
#include <vector>

namespace Pellavo::Platform {

namespace {

namespace Logging = Corvex::Common::Logging;

constexpr quint32 kMagic = 0x504c5649; // "PLVI"
constexpr quint32 kVersion = 1;
// Shortcut icons are small; anything larger than this is no entry of ours.
constexpr int kMaxSide = 1024;
constexpr int kMaxEntries = 4096;
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;
// Pinned so that the byte layout does not follow the running Qt's default stream version.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

void WriteKey(QDataStream& out, const IconKey& key)
{
    out << key.path << key.changed << key.changedNanoseconds << key.size << key.inode << key.theme
        << qint32(key.pixels) << double(key.scale);
}

// Reads the fields in WriteKey's order. It fails on a stream error, on pixels outside 1 to 1024 or
// on a scale outside (0, 16], and that stops Load.
bool ReadKey(QDataStream& in, IconKey& key)
{
    qint32 pixels = 0;
    double scale = 0.0;
    in >> key.path >> key.changed >> key.changedNanoseconds >> key.size >> key.inode >> key.theme >>
        pixels >> scale;
    key.pixels = pixels;
    key.scale = scale;
    return in.status() == QDataStream::Ok && pixels > 0 && pixels <= kMaxSide && scale > 0.0 &&
           scale <= 16.0;
}

} // namespace

QString IconKey::Text() const
{
    return path + QLatin1Char('\n') + QString::number(changed) + QLatin1Char('.') +
           QString::number(changedNanoseconds) + QLatin1Char('/') + QString::number(size) +
           QLatin1Char('/') + QString::number(inode) + QLatin1Char('\n') + theme +
           QLatin1Char('\n') + QString::number(pixels) + QLatin1Char('@') + QString::number(scale);
}

IconDiskCache::IconDiskCache(QString file) : mFile(std::move(file)) {}

QString IconDiskCache::DefaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/pellavo/icons");
}

QString IconDiskCache::HashOf(const IconKey& key)
{
    return key.path + QLatin1Char('\n') + key.theme + QLatin1Char('\n') +
           QString::number(key.pixels) + QLatin1Char('@') + QString::number(key.scale);
}

void IconDiskCache::Load()
{
    mLoaded = true;
    QFile file(mFile);
    // A missing file is an empty cache: no log, and mChanged stays false.
    if (!file.exists())
        return;
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        Logging::LogErr("IconDiskCache::Load", "icon cache not read: ", mFile);
        return;
    }
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 count = 0;
    in >> magic >> version >> count;
    bool good = in.status() == QDataStream::Ok && magic == kMagic && version == kVersion &&
                count <= kMaxEntries;
    QHash<QString, Entry> entries;
    for (quint32 i = 0; good && i < count; ++i) {
        Entry entry;
        qint32 width = 0;
        qint32 height = 0;
        QByteArray pixels;
        good = ReadKey(in, entry.key);
        in >> width >> height >> pixels;
        // For example, a 32 by 32 icon must come with exactly 32 * 32 * 4 = 4096 bytes.
        good = good && in.status() == QDataStream::Ok && width > 0 && height > 0 &&
               width <= kMaxSide && height <= kMaxSide &&
               pixels.size() == qsizetype(width) * height * 4;
        if (!good)
            break;
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        // Copied row by row into the image's own scan lines, matching Save, which writes width * 4
        // bytes per row.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * width * 4,
                        std::size_t(width) * 4);
        image.setDevicePixelRatio(entry.key.scale);
        entry.image = std::move(image);
        entries.insert(HashOf(entry.key), std::move(entry));
    }
    // Entries read before the failure are dropped too. mChanged makes the next Save rewrite the
    // file even if nothing is put.
    if (!good || !in.atEnd()) {
        // Nothing of a file that is not wholly ours is trusted; the next Save replaces it.
        Logging::LogErr("IconDiskCache::Load", "damaged or foreign icon cache ignored: ", mFile);
        mChanged = true;
        return;
    }
    mEntries = std::move(entries);
}

QImage IconDiskCache::Find(const IconKey& key)
{
    if (!mLoaded)
        Load();
    const auto found = mEntries.find(HashOf(key));
    // The same target, theme and size with an older stamp is a miss.
    if (found == mEntries.end() || !(found->key == key))
        return {};
    found->used = true;
    return found->image;
}

void IconDiskCache::Put(const IconKey& key, const QImage& image)
{
    if (!mLoaded)
        Load();
    // Oversized images are not kept, so every file Save writes passes Load's size checks.
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return;
    // Converted so that each row is width * 4 bytes for Save; marked used so that it is kept
    // first.
    Entry entry{key, image.convertToFormat(QImage::Format_ARGB32_Premultiplied), true};
    mEntries.insert(HashOf(key), std::move(entry));
    mChanged = true;
}

bool IconDiskCache::Save()
{
    if (!mChanged)
        return true;
    if (!QDir().mkpath(QFileInfo(mFile).absolutePath())) {
        Logging::LogErr("IconDiskCache::Save", "no folder for ", mFile);
        return false;
    }
    // Those of this run first, then the rest while there is room.
    std::vector<const Entry*> kept;
    // Two passes put entries used in this run ahead of loaded, unused ones, and stop at
    // kMaxEntries.
    for (const bool used : {true, false}) {
        for (const Entry& entry : std::as_const(mEntries)) {
            if (entry.used == used && kept.size() < std::size_t(kMaxEntries))
                kept.push_back(&entry);
        }
    }
    // QSaveFile writes to a temporary file, so a failed write leaves the old file in place.
    QSaveFile file(mFile);
    if (!file.open(QIODevice::WriteOnly)) {
        Logging::LogErr("IconDiskCache::Save", "cannot write ", mFile);
        return false;
    }
    QDataStream out(&file);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << quint32(kept.size());
    for (const Entry* entry : kept) {
        WriteKey(out, entry->key);
        const QImage& image = entry->image;
        QByteArray pixels;
        pixels.reserve(qsizetype(image.width()) * image.height() * 4);
        for (int y = 0; y < image.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                          qsizetype(image.width()) * 4);
        out << qint32(image.width()) << qint32(image.height()) << pixels;
    }
    if (out.status() != QDataStream::Ok || !file.commit()) {
        Logging::LogErr("IconDiskCache::Save", "cannot write ", mFile);
        return false;
    }
    // Cleared only after commit, so a failed Save tries again next time.
    mChanged = false;
    return true;
}

} // namespace Pellavo::Platform
