// Reading an INI file back the way the tests compare it.

#include "tests/e2e/support/IniText.h"

#include <QFile>

namespace Pellavo::Testing {

IniText IniText::Read(const QString& path)
{
    IniText ini;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ini;
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).toLower();
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0) {
            ini.mValues[section][line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
        }
    }
    ini.mExists = true;
    return ini;
}

std::optional<QString> IniText::Value(const QString& section, const QString& key) const
{
    const auto s = mValues.find(section.toLower());
    if (s == mValues.end())
        return std::nullopt;
    const auto k = s->second.find(key.toLower());
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

QStringList IniText::List(const QString& section) const
{
    QStringList items;
    const int count = Value(section, QStringLiteral("Count")).value_or("0").toInt();
    for (int i = 0; i < count; ++i)
        items.append(Value(section, QString::number(i)).value_or(QString()));
    return items;
}

} // namespace Pellavo::Testing
