#include "model/StoredList.h"

#include "platform/shell/FileStamp.h"

#include "toolkit/ini/IniDocument.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Pellavo::Model {

QList<int> StoredList::Positions(const Corvex::Common::IniDocument& document,
                                 const QString& section, int count)
{
    QList<int> positions;
    if (count <= 0)
        return positions;
    // Looking up a missing key costs little; listing the section's keys costs more than the
    // lookups of a list of usual length, so only a count beyond that length pays for it.
    constexpr int kPlainLookups = 4096;
    const QStringList keys = count <= kPlainLookups ? QStringList() : document.ReadSection(section);
    if (count <= kPlainLookups || count <= keys.size()) {
        positions.reserve(count);
        for (int i = 0; i < count; ++i)
            positions.append(i);
        return positions;
    }
    // Only a key spelled as the decimal number itself is found by the lookup of that number.
    for (const QString& key : keys) {
        bool ok = false;
        const int position = key.toInt(&ok);
        if (ok && position >= 0 && position < count && key == QString::number(position))
            positions.append(position);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

QList<int> StoredList::Positions(const Corvex::Common::IniDocument& document,
                                 const QString& section, bool& countDamaged)
{
    static const QString kCount = QStringLiteral("Count");
    countDamaged = false;
    int count = 0;
    if (!document.ValueExists(section, kCount))
        return {};
    if (Corvex::Common::IniDocument::ParseInteger(document.ReadString(section, kCount, QString()),
                                                  count) &&
        count >= 0)
        return Positions(document, section, count);

    countDamaged = true;
    QList<int> positions;
    for (int i = 0; document.ValueExists(section, QString::number(i)); ++i)
        positions.append(i);
    return positions;
}

void StoredList::Write(Corvex::Common::IniDocument& document, const QString& section,
                       const QStringList& values, bool counted)
{
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(static_cast<std::size_t>(values.size()) + 1);
    if (counted)
        entries.emplace_back(QStringLiteral("Count"), QString::number(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        entries.emplace_back(QString::number(i), values[i]);
    document.WriteSection(section, entries);
}

QStringList StoredList::OldestFirst(const QString& folder, const QStringList& names)
{
    std::vector<std::pair<qint64, QString>> byAge;
    for (const QString& name : names)
        byAge.emplace_back(
            Platform::FileStamp::CreatedMilliseconds(folder + QLatin1Char('/') + name), name);
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList ordered;
    for (auto& [age, name] : byAge)
        ordered.append(name);
    return ordered;
}

} // namespace Pellavo::Model
