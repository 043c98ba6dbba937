#pragma once

// Shortcut icons kept on disk between runs, each stored with everything that decides its
// pixels, so that a start draws its shortcuts without asking the icon theme.

#include <QHash>
#include <QImage>
#include <QString>

namespace Pellavo::Platform {

/** What decides an icon's pixels. A stored icon is used only when all of it is equal. */
struct IconKey
{
    /** The target (a path or a URI) the icon stands for. */
    QString path;
    /** The target's last change (seconds and nanoseconds, with its size and inode folded in);
        -1 for a URI or a missing file. */
    qint64 changed = -1;
    qint64 changedNanoseconds = -1;
    qint64 size = -1;
    qint64 inode = -1;
    /** The icon theme and the fallback theme the icon was looked up in. */
    QString theme;
    /** Logical size and device pixel ratio it was drawn at. */
    int pixels = 0;
    qreal scale = 1.0;

    bool operator==(const IconKey&) const = default;
    /** Every field in one text: equal texts, equal keys. */
    QString Text() const;
};

class IconDiskCache final
{
public:
    /** The file is read at the first Find and written by Save; nothing happens before. */
    explicit IconDiskCache(QString file);

    IconDiskCache(const IconDiskCache&) = delete;
    IconDiskCache& operator=(const IconDiskCache&) = delete;

    /** $XDG_CACHE_HOME/pellavo/icons (~/.cache when the variable is unset). */
    static QString DefaultFile();

    /** The image stored under exactly this key; null on a miss. A damaged or foreign file
        counts as empty (one log line). */
    QImage Find(const IconKey& key);
    /** Keeps the image under the key, to be written by the next Save. */
    void Put(const IconKey& key, const QImage& image);
    /** Replaces the file with the icons found or put in this run (and, within a bound, the
        others it held) when any was put since it was read. Answers whether the file is now
        up to date. */
    bool Save();

    const QString& File() const { return mFile; }

private:
    struct Entry
    {
        IconKey key;
        QImage image;
        bool used = false;
    };

    void Load();
    static QString HashOf(const IconKey& key);

    QString mFile;
    bool mLoaded = false;
    bool mChanged = false;
    QHash<QString, Entry> mEntries;
};

} // namespace Pellavo::Platform
