#include "platform/system/TextResource.h"

#include <QDir>
#include <QFile>

namespace Pellavo::Platform {

namespace {

constexpr char16_t kNul = 0;
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

bool EndsLine(char16_t c)
{
    return c == kNul || c == kCr || c == kLf;
}

} // namespace

QStringList SplitTextResource(const QByteArray& bytes)
{
    qsizetype offset = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        offset = 2;

    const qsizetype count = (bytes.size() - offset) / 2;
    QString text(count, Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < count; ++i) {
        const auto low = static_cast<unsigned char>(bytes[offset + 2 * i]);
        const auto high = static_cast<unsigned char>(bytes[offset + 2 * i + 1]);
        units[i] = static_cast<char16_t>(low | (high << 8));
    }

    QStringList lines;
    qsizetype i = 0;
    while (i < count && units[i] != kNul) {
        const qsizetype start = i;
        while (i < count && !EndsLine(units[i]))
            ++i;
        lines.append(text.mid(start, i - start));
        if (i < count && units[i] == kCr)
            ++i;
        if (i < count && units[i] == kLf)
            ++i;
    }
    return lines;
}

QString FindTextResource(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QDir root(QString::fromLatin1(kTextResourceRoot));
    const QStringList entries = root.entryList(QDir::Files, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return root.filePath(entry);
    }
    return {};
}

std::optional<QStringList> LoadTextResource(const QString& name)
{
    const QString path = FindTextResource(name);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SplitTextResource(file.readAll());
}

} // namespace Pellavo::Platform
