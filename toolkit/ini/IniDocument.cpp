#include "toolkit/ini/IniDocument.h"

#include "toolkit/common/RegularFile.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include <dirent.h>

namespace Corvex::Common {

using Logging::LogErr;
using Logging::LogInf;

namespace {

constexpr const char* kLoadName = "IniDocument::Load";

QString Fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

/** Fold for a section's name: a list is read or written one key after another, thousands of
    times, often from two sections in turn (a name and a flag per item), and the folded names
    of the last few sections are kept instead of made anew each time. */
QString FoldSection(const QString& name)
{
    struct Folded
    {
        QString name;
        QString folded;
    };
    constexpr std::size_t kKept = 4;
    thread_local std::array<Folded, kKept> kept;
    thread_local std::size_t next = 0;
    for (const Folded& entry : kept) {
        if (!entry.name.isNull() && entry.name == name)
            return entry.folded;
    }
    Folded& entry = kept[next];
    next = (next + 1) % kKept;
    entry.folded = Fold(name);
    entry.name = name;
    return entry.folded;
}

bool IsAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A line that is not ASCII. Lines of a file written by an 8-bit Windows program are not UTF-8;
// Latin-1 keeps their text.
QString Decode(const QByteArray& raw, bool& invalid)
{
    // A mark inside the text is text: only the file's first bytes can be its byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(raw);
    if (!decoder.hasError())
        return text;
    invalid = true;
    return QString::fromLatin1(raw);
}

bool HasLineBreakOrNul(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\0')
            return true;
    }
    return false;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

/** Reads a line's kind, name and value; the text is Latin-1 (ASCII) or UTF-16. */
template <typename TextView> void IniDocument::Classify(TextView text, Line& line)
{
    text = text.trimmed();
    const qsizetype close = text.lastIndexOf(u']');
    const qsizetype equals = text.indexOf(u'=');
    if (text.startsWith(u'[') && close > 0) {
        line.kind = Kind::Header;
        line.name = text.mid(1, close - 1).trimmed().toString();
        return;
    }
    if (equals <= 0)
        return;
    const TextView name = text.left(equals).trimmed();
    if (name.isEmpty())
        return;
    line.kind = Kind::Entry;
    line.name = name.toString();
    line.value = text.mid(equals + 1).trimmed().toString();
}

bool IniDocument::ParseInteger(const QString& text, int& value)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    if (i >= trimmed.size())
        return false;
    const bool hex = trimmed.size() - i > 2 && trimmed[i] == u'0' &&
                     (trimmed[i + 1] == u'x' || trimmed[i + 1] == u'X');
    if (hex) {
        // Hexadecimal is a 32-bit pattern, as the platform's INI class reads it: 0xFFFFFFFF is -1.
        quint64 bits = 0;
        for (i += 2; i < trimmed.size(); ++i) {
            const int digit = HexDigit(trimmed[i].unicode());
            if (digit < 0)
                return false;
            bits = bits * 16 + static_cast<quint64>(digit);
            if (bits > 0xFFFFFFFFull)
                return false;
        }
        const auto pattern = static_cast<qint32>(static_cast<quint32>(bits));
        value = negative ? static_cast<int>(0u - static_cast<quint32>(pattern)) : pattern;
        return true;
    }
    qint64 magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const qint64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

IniDocument IniDocument::Parse(const QByteArray& input)
{
    IniDocument document;
    document.mSections.emplace_back();

    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        // A Unicode profile file written on Windows: UTF-16 little-endian.
        const auto* units = reinterpret_cast<const char16_t*>(bytes.constData() + 2);
        bytes = QString::fromUtf16(units, (bytes.size() - 2) / 2).toUtf8();
    }

    bool invalid = false;
    qsizetype start = 0;
    // Read through a const pointer: indexing the array itself would check for a detach at
    // every byte.
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        Line line;
        line.raw = QByteArray(data + start, end - start);
        // CR LF, LF and a lone CR each end a line.
        start = end + 1;
        if (end < size && data[end] == '\r' && start < size && data[start] == '\n')
            ++start;

        if (std::memchr(line.raw.constData(), '\0', static_cast<std::size_t>(line.raw.size()))) {
            invalid = true;
        } else if (IsAscii(line.raw)) {
            // Most lines: read in place, with only the name and the value made into strings.
            Classify(QLatin1StringView(line.raw), line);
        } else {
            Classify(QStringView(Decode(line.raw, invalid)), line);
        }
        document.AddLine(std::move(line));
    }
    document.mDamaged = invalid;
    return document;
}

void IniDocument::AddLine(Line line)
{
    if (line.kind == Kind::Header) {
        const QString folded = line.name.toCaseFolded();
        mSections.emplace_back();
        if (!folded.isEmpty() && !mSectionIndex.contains(folded))
            mSectionIndex.insert(folded, static_cast<int>(mSections.size() - 1));
    }
    Section& section = mSections.back();
    if (line.kind == Kind::Entry && mSections.size() > 1) {
        const QString folded = line.name.toCaseFolded();
        if (!section.keys.contains(folded))
            section.keys.insert(folded, static_cast<int>(section.lines.size()));
    }
    section.lines.push_back(std::move(line));
}

void IniDocument::RebuildSectionIndex()
{
    mSectionIndex.clear();
    for (std::size_t i = 1; i < mSections.size(); ++i) {
        const QString folded = mSections[i].lines.front().name.toCaseFolded();
        if (!folded.isEmpty() && !mSectionIndex.contains(folded))
            mSectionIndex.insert(folded, static_cast<int>(i));
    }
}

IniDocument IniDocument::Load(const QString& path)
{
    // Only a regular file is read: a folder, a device or a pipe (which could block the read
    // forever) stands where a file should be, and is neither read nor replaced. The read is
    // sized by the file, not by the limit.
    QByteArray bytes;
    const RegularFile::Status status = RegularFile::Read(path, kMaxFileSize + 1, bytes);
    if (status == RegularFile::Status::Missing && !QFileInfo(path).isSymLink())
        return Parse({});
    if (status != RegularFile::Status::Opened) {
        LogErr(kLoadName, "cannot read the file, defaults used and writes refused: ", path);
        IniDocument document = Parse({});
        document.mWritable = false;
        return document;
    }
    if (bytes.size() > kMaxFileSize) {
        LogErr(kLoadName, "file too large or unreadable, defaults used and writes refused: ", path);
        IniDocument document = Parse({});
        document.mWritable = false;
        return document;
    }
    IniDocument document = Parse(bytes);
    if (document.mDamaged)
        LogInf(kLoadName,
               "damaged file (NUL bytes or invalid UTF-8), read what could be parsed: ", path);
    return document;
}

QByteArray IniDocument::Serialize() const
{
    QByteArray bytes;
    qsizetype total = 0;
    for (const Section& section : mSections) {
        for (const Line& line : section.lines)
            total += line.raw.size() + 1;
    }
    bytes.reserve(total + 3);
    for (const Section& section : mSections) {
        for (const Line& line : section.lines) {
            bytes += line.raw;
            bytes += '\n';
        }
    }
    // A first line that begins like a byte-order mark keeps those bytes as text only behind
    // a real one; otherwise the next read would take them for the mark.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE"))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool IniDocument::Save(const QString& path, const WriteRoot& root) const
{
    RegularFile::ReplaceGuard unguarded;
    RegularFile::Status status = RegularFile::Status::Opened;
    return Save(path, root, unguarded, status);
}

bool IniDocument::Save(const QString& path, const WriteRoot& root, RegularFile::ReplaceGuard& guard,
                       RegularFile::Status& status) const
{
    static constexpr const char* kName = "IniDocument::Save";
    status = RegularFile::Status::Failed;
    if (!mWritable)
        return false;
    // The replacement is written beside the name and renamed over it, which would follow a
    // link in the file's folder wherever it leads; the root refuses that.
    status = RegularFile::Replace(path, Serialize(), root, guard);
    if (status == RegularFile::Status::Refused || status == RegularFile::Status::NotRegular)
        LogErr(kName, "refused to write ", path, ": ", RegularFile::Describe(status));
    else if (status == RegularFile::Status::Overtaken)
        LogInf(kName, "not written yet ", path, ": ", RegularFile::Describe(status));
    else if (status != RegularFile::Status::Opened)
        LogErr(kName, "could not write ", path, ": ", RegularFile::Describe(status));
    return status == RegularFile::Status::Opened;
}

int IniDocument::RemoveStaleSaves(const QString& path, const WriteRoot& root)
{
    const QFileInfo info(path);
    return RemoveStaleSaves(info.absolutePath(), {info.fileName()}, root);
}

int IniDocument::RemoveStaleSaves(const QString& folderPath, const QStringList& fileNames,
                                  const WriteRoot& root)
{
    std::vector<QByteArray> prefixes;
    for (const QString& fileName : fileNames)
        prefixes.push_back(QFile::encodeName(fileName) + '.');
    const auto isSaveName = [&prefixes](const char* name) {
        const std::size_t length = std::strlen(name);
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const QByteArray& prefix) {
            const auto size = static_cast<std::size_t>(prefix.size());
            return length == size + 6 && std::memcmp(name, prefix.constData(), size) == 0 &&
                   std::all_of(name + size, name + length, [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9');
                   });
        });
    };
    // The folder is read by name only: it is read for every list loaded at start-up, and a
    // status call for each of a group's hundreds of shortcut files cost more than the loading.
    const QDir folder(folderPath);
    QStringList candidates;
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> entries(
            opendir(QFile::encodeName(folder.path()).constData()), &closedir);
        if (!entries)
            return 0;
        while (const dirent* entry = readdir(entries.get())) {
            if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) &&
                isSaveName(entry->d_name))
                candidates.append(folder.filePath(QFile::decodeName(entry->d_name)));
        }
    }
    int removed = 0;
    for (const QString& stale : candidates) {
        const QFileInfo candidate(stale);
        if (!candidate.isFile() || candidate.isSymLink() || !root.Admits(stale))
            continue;
        if (QFile::remove(stale)) {
            LogInf("IniDocument::RemoveStaleSaves", "removed an interrupted save: ", stale);
            ++removed;
        }
    }
    return removed;
}

const IniDocument::Section* IniDocument::FindSection(const QString& section) const
{
    const auto found = mSectionIndex.constFind(FoldSection(section));
    return found == mSectionIndex.constEnd() ? nullptr : &mSections[*found];
}

const IniDocument::Line* IniDocument::FindEntry(const QString& section, const QString& key) const
{
    const Section* found = FindSection(section);
    if (found == nullptr)
        return nullptr;
    const auto entry = found->keys.constFind(Fold(key));
    return entry == found->keys.constEnd() ? nullptr : &found->lines[*entry];
}

QString IniDocument::ReadString(const QString& section, const QString& key,
                                const QString& def) const
{
    const Line* entry = FindEntry(section, key);
    return entry == nullptr ? def : entry->value;
}

int IniDocument::ReadInteger(const QString& section, const QString& key, int def) const
{
    const Line* entry = FindEntry(section, key);
    int value = 0;
    if (entry == nullptr || !ParseInteger(entry->value, value))
        return def;
    return value;
}

bool IniDocument::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniDocument::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool IniDocument::ValueExists(const QString& section, const QString& key) const
{
    return FindEntry(section, key) != nullptr;
}

QStringList IniDocument::ReadSections() const
{
    QStringList names;
    // File order: walk the sections, keeping the first spelling of each name.
    for (std::size_t i = 1; i < mSections.size(); ++i) {
        const Line& header = mSections[i].lines.front();
        const auto found = mSectionIndex.constFind(header.name.toCaseFolded());
        if (found != mSectionIndex.constEnd() && *found == static_cast<int>(i))
            names.append(header.name);
    }
    return names;
}

QStringList IniDocument::ReadSection(const QString& section) const
{
    QStringList keys;
    const Section* found = FindSection(section);
    if (found == nullptr)
        return keys;
    for (std::size_t i = 0; i < found->lines.size(); ++i) {
        const Line& line = found->lines[i];
        if (line.kind != Kind::Entry)
            continue;
        if (found->keys.value(line.name.toCaseFolded(), -1) == static_cast<int>(i))
            keys.append(line.name);
    }
    return keys;
}

bool IniDocument::IsWritableEntry(const QString& keyName, const QString& value)
{
    return !keyName.isEmpty() && !HasLineBreakOrNul(keyName) && !HasLineBreakOrNul(value) &&
           !keyName.contains(u'=') && !keyName.startsWith(u'[');
}

IniDocument::Line IniDocument::EntryLine(const QString& keyName, const QString& value)
{
    Line entry;
    entry.kind = Kind::Entry;
    entry.name = keyName;
    entry.value = value.trimmed();
    entry.raw = (keyName + u'=' + value).toUtf8();
    return entry;
}

bool IniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || HasLineBreakOrNul(sectionName) || !IsWritableEntry(keyName, value))
        return false;

    const QString foldedSection = FoldSection(sectionName);
    const QString foldedKey = keyName.toCaseFolded();
    auto found = mSectionIndex.constFind(foldedSection);
    if (found == mSectionIndex.constEnd()) {
        Line header;
        header.kind = Kind::Header;
        header.name = sectionName;
        header.raw = (u'[' + sectionName + u']').toUtf8();
        AddLine(std::move(header));
        found = mSectionIndex.constFind(foldedSection);
    }
    Section& target = mSections[*found];

    const auto existing = target.keys.constFind(foldedKey);
    if (existing != target.keys.constEnd()) {
        Line& line = target.lines[*existing];
        line.value = value.trimmed();
        line.raw = (line.name + u'=' + value).toUtf8();
        return true;
    }

    Line entry = EntryLine(keyName, value);
    // At the end of the section, before the blank lines that separate it from the next one.
    std::size_t position = target.lines.size();
    while (position > 1 && target.lines[position - 1].kind == Kind::Other &&
           target.lines[position - 1].raw.trimmed().isEmpty())
        --position;
    target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(position),
                        std::move(entry));
    target.keys.insert(foldedKey, static_cast<int>(position));
    return true;
}

bool IniDocument::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniDocument::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDocument::EraseSection(const QString& section)
{
    const QString folded = Fold(section);
    if (folded.isEmpty() || !mSectionIndex.contains(folded))
        return;
    // The leading part (index 0) has no header and is never a section.
    const auto removed =
        std::remove_if(mSections.begin() + 1, mSections.end(), [&](const Section& candidate) {
            return candidate.lines.front().name.toCaseFolded() == folded;
        });
    mSections.erase(removed, mSections.end());
    RebuildSectionIndex();
}

bool IniDocument::WriteSection(const QString& section,
                               const std::vector<std::pair<QString, QString>>& entries)
{
    const QString sectionName = section.trimmed();
    if (sectionName.isEmpty() || HasLineBreakOrNul(sectionName))
        return false;
    EraseSection(sectionName);

    Section written;
    written.lines.reserve(entries.size() + 1);
    written.keys.reserve(static_cast<qsizetype>(entries.size()));
    Line header;
    header.kind = Kind::Header;
    header.name = sectionName;
    header.raw = (u'[' + sectionName + u']').toUtf8();
    written.lines.push_back(std::move(header));
    bool complete = true;
    for (const auto& [key, value] : entries) {
        const QString keyName = key.trimmed();
        if (!IsWritableEntry(keyName, value)) {
            complete = false;
            continue;
        }
        // A key given twice keeps its first place and takes the later value.
        QString folded = keyName.toCaseFolded();
        if (const auto at = written.keys.constFind(folded); at != written.keys.constEnd()) {
            Line& first = written.lines[static_cast<std::size_t>(*at)];
            first = EntryLine(first.name, value);
            continue;
        }
        written.keys.insert(std::move(folded), static_cast<int>(written.lines.size()));
        written.lines.push_back(EntryLine(keyName, value));
    }
    mSections.push_back(std::move(written));
    mSectionIndex.insert(sectionName.toCaseFolded(), static_cast<int>(mSections.size() - 1));
    return complete;
}

} // namespace Corvex::Common
