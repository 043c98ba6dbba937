#include "platform/shell/DesktopEntry.h"

#include "toolkit/common/RegularFile.h"
#include "toolkit/logging/Log.h"

#include <QLocale>
#include <QStringList>

namespace Pellavo::Platform {

namespace {

constexpr qint64 kMaxDesktopFileSize = 512 * 1024;

/** The locale keys to try, most specific first, as the Desktop Entry rules order them. */
QStringList LocaleCandidates(const QString& localeName)
{
    QString name = localeName;
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding takes no part in matching.
    QString modifier;
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = name.mid(at + 1);
        name.truncate(at);
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    QString lang = name;
    QString country;
    const qsizetype underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        lang = name.left(underscore);
        country = name.mid(underscore + 1);
    }
    QStringList candidates;
    if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
        return candidates;
    if (!country.isEmpty() && !modifier.isEmpty())
        candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    if (!country.isEmpty())
        candidates << lang + QLatin1Char('_') + country;
    if (!modifier.isEmpty())
        candidates << lang + QLatin1Char('@') + modifier;
    candidates << lang;
    return candidates;
}

/** A key whose value may come in several languages, and the best one found so far. */
struct Localised
{
    QString value;
    QString untranslated;
    qsizetype rank = -1; // index into the candidates; their count for the plain key
};

enum LocalisedKey
{
    kName,
    kGenericName,
    kKeywords,
    kLocalisedKeyCount
};

const QLatin1String kLocalisedKeys[kLocalisedKeyCount] = {
    QLatin1String("Name"), QLatin1String("GenericName"), QLatin1String("Keywords")};

/** Takes key=value when it is one of the localised keys, plain or Key[locale], and ranks
    better than what was taken before. */
void TakeLocalised(const QString& key, const QString& value, const QStringList& candidates,
                   Localised* localised)
{
    for (int k = 0; k < kLocalisedKeyCount; ++k) {
        const QLatin1String name = kLocalisedKeys[k];
        Localised& slot = localised[k];
        if (key == name) {
            if (slot.untranslated.isNull())
                slot.untranslated = value;
            if (slot.rank < 0) {
                slot.value = value;
                slot.rank = candidates.size();
            }
            return;
        }
        if (key.size() > name.size() + 2 && key.startsWith(name) &&
            key.at(name.size()) == QLatin1Char('[') && key.endsWith(QLatin1Char(']'))) {
            const QString locale = key.mid(name.size() + 1, key.size() - name.size() - 2);
            const qsizetype rank = candidates.indexOf(locale);
            if (rank >= 0 && (slot.rank < 0 || rank < slot.rank)) {
                slot.value = value;
                slot.rank = rank;
            }
            return;
        }
    }
}

/** A string list value: split at unescaped ';', empty parts dropped. */
QStringList SplitList(const QString& value)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(';')) {
            part.append(QLatin1Char(';'));
            ++i;
        } else if (c == QLatin1Char(';')) {
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
            part.clear();
        } else {
            part.append(c);
        }
    }
    if (!part.trimmed().isEmpty())
        parts << part.trimmed();
    return parts;
}

bool IsTrue(const QString& value)
{
    return value == QLatin1String("true") || value == QLatin1String("1");
}

} // namespace

QString DesktopEntry::UnescapeValue(const QString& value)
{
    // Most values hold no escape: they are shared as they are, not rebuilt a character at a
    // time (every localised line of every entry passes here).
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
        case 's':
            result.append(QLatin1Char(' '));
            break;
        case 'n':
            result.append(QLatin1Char('\n'));
            break;
        case 't':
            result.append(QLatin1Char('\t'));
            break;
        case 'r':
            result.append(QLatin1Char('\r'));
            break;
        case '\\':
            result.append(QLatin1Char('\\'));
            break;
        default:
            // Not a string escape: left for the next level (the Exec quoting rules).
            result.append(c);
            result.append(next);
            break;
        }
        ++i;
    }
    return result;
}

std::optional<DesktopEntry> DesktopEntry::Read(const QString& path, const QString& localeName)
{
    using Corvex::Common::RegularFile;
    // Only a regular file is read: a shortcut may name a pipe, whose opening would wait for
    // a writer forever, or a device.
    QByteArray bytes;
    const RegularFile::Status status = RegularFile::Read(path, kMaxDesktopFileSize, bytes);
    if (status != RegularFile::Status::Opened) {
        if (status != RegularFile::Status::Missing)
            Corvex::Common::Logging::LogErr("DesktopEntry::Read", "skipped ", path, ": ",
                                            RegularFile::Describe(status));
        return std::nullopt;
    }
    return Parse(bytes, localeName.isEmpty() ? QLocale::system().name() : localeName);
}

std::optional<DesktopEntry> DesktopEntry::Parse(const QByteArray& bytes, const QString& localeName)
{
    const QStringList candidates = LocaleCandidates(localeName);
    DesktopEntry entry;
    bool inGroup = false;
    bool found = false;
    Localised localised[kLocalisedKeyCount];
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (inGroup)
                break; // only the first [Desktop Entry] group counts
            inGroup = line == QLatin1String("[Desktop Entry]");
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = UnescapeValue(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Type")) {
            entry.type = value;
        } else if (key == QLatin1String("Icon")) {
            entry.icon = value;
        } else if (key == QLatin1String("Exec")) {
            entry.exec = value;
        } else if (key == QLatin1String("Path")) {
            entry.path = value;
        } else if (key == QLatin1String("URL")) {
            entry.url = value;
        } else if (key == QLatin1String("Hidden")) {
            entry.hidden = IsTrue(value);
        } else if (key == QLatin1String("NoDisplay")) {
            entry.noDisplay = IsTrue(value);
        } else if (key == QLatin1String("X-GNOME-Autostart-enabled")) {
            // Unset or unreadable means on, as the session that reads the key takes it.
            entry.autostartEnabled = value != QLatin1String("false") && value != QLatin1String("0");
        } else {
            TakeLocalised(key, value, candidates, localised);
        }
    }
    if (!found)
        return std::nullopt;
    entry.name = localised[kName].value;
    entry.genericName = localised[kGenericName].value;
    entry.keywords = SplitList(localised[kKeywords].value);
    entry.untranslatedName = localised[kName].untranslated;
    entry.untranslatedGenericName = localised[kGenericName].untranslated;
    entry.untranslatedKeywords = SplitList(localised[kKeywords].untranslated);
    return entry;
}

} // namespace Pellavo::Platform
